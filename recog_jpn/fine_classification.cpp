#include "recog_jpn/fine_classification.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/brennick/brennick.h"
#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/fine_mean_levels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quvel::kestrun {

namespace {

// Distance of an empty fine entry and the first bound.
constexpr float kFineFarDistance = 3.4028233e30f;
// Entries at or beyond this distance were never filled.
constexpr float kFineUnfilled = 3.40282347e20f;
// Distance of the entries behind the fine count.
constexpr float kFineDroppedDistance = 2147483648.0f;
constexpr double kFineDamping = 0.9;
// Bytes of a class mean fetched ahead of its distance, and how many groups
// of classes ahead.
constexpr std::size_t kPrefetchedMeanBytes = 384;
constexpr std::size_t kPrefetchGroups = 1;

int compareFineDistance(const void* a, const void* b) {
  return static_cast<const FineEntry*>(a)->distance > static_cast<const FineEntry*>(b)->distance ? 1 : -1;
}

// Maps fine distances onto the coarse scale; returns the number of entries
// that hold a class.
std::size_t scaleFineDistances(const FineDictionary& fine, FineList& list) {
  std::size_t count = 0;
  for (; count < kUsableCandidates && list[count].distance < kFineUnfilled; ++count)
    list[count].scaledDistance = scaledFineDistance(fine, list[count].distance);
  for (std::size_t k = count; k < kUsableCandidates; ++k) {
    list[k].distance = kFineDroppedDistance;
    list[k].code = kEmptyCandidateCode;
    list[k].scaledDistance = kMaxScaledDistance;
  }
  return count;
}

// Reached classes listed before their records are read, and how far ahead
// of its turn a listed class's record is fetched: the records lie far
// apart from one another.
constexpr std::size_t kListedClasses = 256;
constexpr std::size_t kClassesAhead = 8;
// Classes whose bounds are taken at once.
constexpr std::size_t kBoundGroup = 8;
// Bytes of a row of levels fetched a group ahead of its test: the first
// 128 levels, after which most groups of eight are ruled out.
constexpr std::size_t kPrefetchedLevelBytes = 256;

// Whether a class byte shares a shape class with the box and is not a form
// of the direction(s) it excludes: the marks BoxContext::shapeFits tests
// before the code's attributes.
bool classMarksFit(std::uint8_t classByte, const BoxContext& ctx) {
  return (classByte & ctx.shapeMask) != 0 && (classByte & ctx.exclusionMask) != ctx.exclusionMask;
}

#if defined(__SSE2__)
// classMarksFit of sixteen class bytes at a time for one context, its two
// masks spread over the lanes once for a whole pass over the classes.
class ClassMarksFitSixteen {
 public:
  explicit ClassMarksFitSixteen(const BoxContext& ctx)
      : shape_(_mm_set1_epi8(static_cast<char>(ctx.shapeMask))),
        exclusion_(_mm_set1_epi8(static_cast<char>(ctx.exclusionMask))) {}
  // Bit k for bytes[k].
  std::uint32_t operator()(const std::uint8_t* bytes) const {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i noShape = _mm_cmpeq_epi8(_mm_and_si128(b, shape_), _mm_setzero_si128());
    const __m128i excluded = _mm_cmpeq_epi8(_mm_and_si128(b, exclusion_), exclusion_);
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(noShape, excluded))) & 0xFFFFu;
  }

 private:
  __m128i shape_, exclusion_;
};
#endif

// Lists the classes the coarse search reached whose marks fit the box
// (classMarksFit; all reached classes when the dictionary holds no class
// bytes), in ascending order, and hands them to take(listed, count, last)
// in batches; take returns how many of the batch it leaves for the next
// (kept at the list's front), and must leave none when `last`. The flags
// and marks are read 32 at a time (eight without SSE2): the coarse search
// reaches few of the classes, and a class whose marks do not fit
// is never measured, so its bound is not taken either.
template <typename Take>
void forEachReachedBatch(const FineDictionary& fine, const BoxContext& ctx, Take take) {
  const std::size_t classCount = std::min(fine.classCount(), fine.reachedClasses.size());
  const std::uint8_t* stamps = fine.reachedClasses.stamps();
  const std::uint8_t current = fine.reachedClasses.current();
  const std::uint8_t* marks = fine.classBytes.size() >= classCount ? fine.classBytes.data() : nullptr;
  std::size_t listed[kListedClasses];
  std::size_t count = 0;
  auto flush = [&](bool last) {
    const std::size_t left = take(listed, count, last);
    std::copy(listed + count - left, listed + count, listed);
    count = left;
  };
  // Lists the reached classes of one window of at most 32 from `base`; the
  // list is handed on first when the window might not fit.
  auto listReached = [&](std::size_t base, std::uint32_t reached) {
    if (reached == 0) return;
    if (count + 32 > kListedClasses) flush(false);
    std::size_t* out = listed + count;
    for (; reached != 0; reached &= reached - 1) *out++ = base + static_cast<std::size_t>(std::countr_zero(reached));
    count = static_cast<std::size_t>(out - listed);
  };
  std::size_t base = 0;
#if defined(__SSE2__)
  const __m128i currentStamps = _mm_set1_epi8(static_cast<char>(current));
  const ClassMarksFitSixteen marksFit(ctx);
  // Windows of 32: most hold no reached class, and one test passes them.
  auto reachedSixteen = [&](std::size_t from) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stamps + from));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, currentStamps)));
  };
  for (; base + 32 <= classCount; base += 32) {
    std::uint32_t reached = reachedSixteen(base) | reachedSixteen(base + 16) << 16;
    if (reached == 0) continue;
    if (marks != nullptr) reached &= marksFit(marks + base) | marksFit(marks + base + 16) << 16;
    listReached(base, reached);
  }
  for (; base + 16 <= classCount; base += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stamps + base));
    std::uint32_t reached = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, currentStamps)));
    if (reached != 0 && marks != nullptr) reached &= marksFit(marks + base);
    listReached(base, reached);
  }
#endif
  for (; base < classCount; base += 8) {
    std::uint32_t reached = 0;
    for (std::size_t k = 0; k < 8 && base + k < classCount; ++k)
      if (stamps[base + k] == current && (marks == nullptr || classMarksFit(marks[base + k], ctx)))
        reached |= 1u << k;
    listReached(base, reached);
  }
  flush(true);
}

// Calls visit(c) for each class c the coarse search reached whose shape
// fits the box, in ascending order; the records of the listed classes are
// read with those a few places ahead fetched.
template <typename Visit>
void forEachFittingClass(const FineDictionary& fine, const BoxContext& ctx, Visit visit) {
  forEachReachedBatch(fine, ctx, [&](const std::size_t* listed, std::size_t count, bool) {
    for (std::size_t k = 0; k < count; ++k) {
      if (k + kClassesAhead < count) __builtin_prefetch(&fine.classes[listed[k + kClassesAhead]]);
      const FineClass& cls = fine.classes[listed[k]];
      if (ctx.shapeFits(cls.classByte, cls.code)) visit(listed[k]);
    }
    return std::size_t{0};
  });
}

// Calls admit(c) for each class forEachFittingClass visits whose bound does
// not rule it out against `bound` (the list's bound, read as it falls), in
// the same order. The bounds of the reached classes are taken eight at a
// time before their records are read: most classes are ruled out, and only
// the others' records are read for their shapes. A class passed over
// whatever its shape could not have entered the list, so the list ends as
// it would without the bounds.
template <typename Admit>
void forEachClassWithinBound(const FineDictionary& fine, const BoxContext& ctx, const ClassDistanceBounds& bounds,
                             const float& bound, Admit admit) {
  if (!bounds.usable()) {
    forEachFittingClass(fine, ctx, admit);
    return;
  }
  auto admitFitting = [&](std::size_t c) {
    const FineClass& cls = fine.classes[c];
    if (ctx.shapeFits(cls.classByte, cls.code)) admit(c);
  };
  float limitBound = bound;
  std::uint32_t limit = bounds.gapLimit(bound);
  forEachReachedBatch(fine, ctx, [&](const std::size_t* listed, std::size_t count, bool last) {
    std::size_t k = 0;
    bounds.prefetchRows(listed, std::min(count, kBoundGroup), kPrefetchedLevelBytes);
    for (; k + kBoundGroup <= count; k += kBoundGroup) {
      if (k + 2 * kBoundGroup <= count) bounds.prefetchRows(listed + k + kBoundGroup, kBoundGroup, kPrefetchedLevelBytes);
      // The limit follows the bound, which falls only when a class enters.
      if (bound != limitBound) {
        limitBound = bound;
        limit = bounds.gapLimit(bound);
      }
      for (unsigned within = ~bounds.exceedEight(listed + k, limit) & 0xFFu; within != 0; within &= within - 1)
        admitFitting(listed[k + static_cast<std::size_t>(std::countr_zero(within))]);
    }
    if (!last) return count - k;
    for (; k < count; ++k)
      if (!bounds.exceeds(listed[k], bound)) admitFitting(listed[k]);
    return std::size_t{0};
  });
}

}  // namespace

float scaledFineDistance(const FineDictionary& fine, float d) {
  const float v = static_cast<float>((static_cast<double>(d) - fine.e1) / fine.e2 * kFineDamping);
  const float scaled = static_cast<float>(static_cast<double>(v) * fine.d2 + fine.d1);
  // NaN (a zero divisor) fails both tests: it counts as the far end.
  if (!(scaled <= kMaxScaledDistance)) return kMaxScaledDistance;
  return scaled < 1.0f ? 1.0f : scaled;
}

float fineDistanceAt(const FineDictionary& fine, float scaled) {
  if (!(fine.e2 > 0.0f) || !(fine.d2 > 0.0f)) return std::numeric_limits<float>::max();
  const double v = (static_cast<double>(scaled) - fine.d1) / fine.d2;
  const double d = v / kFineDamping * fine.e2 + fine.e1;
  if (!(d < static_cast<double>(std::numeric_limits<float>::max()))) return std::numeric_limits<float>::max();
  return static_cast<float>(d);
}

namespace {

// The scaled distance a finished fine list gives an entry at fine distance
// d: entries at or beyond kFineUnfilled count as the far end.
float listedScaledDistance(const FineDictionary& fine, float d) {
  return d < kFineUnfilled ? scaledFineDistance(fine, d) : kMaxScaledDistance;
}

}  // namespace

std::optional<float> fineDistanceCap(const FineDictionary& fine, std::int32_t bar) {
  // Every step of the scale is monotonic (each rounding too) when both
  // factors are positive; then so is listedScaledDistance over the
  // distances, which are never negative.
  if (!(fine.e2 > 0.0f && fine.d2 > 0.0f && std::isfinite(fine.e1) && std::isfinite(fine.d1))) return std::nullopt;
  const auto below = [&](std::uint32_t bits) {
    return listedScaledDistance(fine, std::bit_cast<float>(bits)) < static_cast<float>(bar);
  };
  if (!below(0)) return -1.0f;
  // Non-negative floats ascend with their bits: the last one below the bar,
  // by halving [lo, hi) with below(lo) and not below(hi).
  std::uint32_t lo = 0, hi = std::bit_cast<std::uint32_t>(kFineUnfilled);
  if (below(hi)) return std::nullopt;  // a bar above the far end: every distance
  while (hi - lo > 1) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    (below(mid) ? lo : hi) = mid;
  }
  return std::bit_cast<float>(lo);
}

namespace {

// The parts of a row of levels a capped search tests before the whole: a
// cap lies below every class distance of a box it turns away, and the first
// levels already rule out most classes (on a degraded page nine in ten by
// the first 64, nearly all by the first 128). One part: the whole test of
// the classes left ends by itself after their first 128 levels when all
// eight exceed there (levelGaps256x8), which serves as the second part
// without reading the first 128 levels twice for the few that go on. The
// first part's length weighs the levels every group reads against the
// groups left to the second. Since levelGaps256x8 tests eight rows after
// 64 levels itself, 96 levels cost least on a degraded 200 dpi page (64,
// 80, 112 and 128 more; 80 did before that test).
constexpr std::size_t kCappedLevelParts[] = {96};
constexpr std::size_t kCappedLevelStages = std::size(kCappedLevelParts) + 1;

// Classes tested against one gap limit over ever longer parts of their rows,
// eight at a time: a class goes on to the next part only when the shorter
// one did not exceed the limit, and reaches `admit` when its whole row did
// not either. Every test is a lower bound of the whole one, so the classes
// admitted are those the whole test alone admits (in another order).
template <typename Admit>
class LevelGapCascade {
 public:
  LevelGapCascade(const ClassDistanceBounds& bounds, std::uint32_t limit, Admit& admit)
      : bounds_(bounds), limit_(limit), admit_(admit) {
    for (const std::size_t part : kCappedLevelParts)
      if (part < bounds.stride()) counts_[stages_++] = part;
    counts_[stages_++] = bounds.stride();
  }
  // Eight classes at once, or one at a time (tested once eight wait).
  void testEight(const std::size_t* cls) { test(0, cls, 0xFFu); }
  void push(std::size_t c) { pushTo(0, c); }
  // Tests the classes still waiting at every stage.
  void finish() {
    for (std::size_t stage = 0; stage < stages_; ++stage) {
      Waiting& w = waiting_[stage];
      if (w.count == 0) continue;
      const unsigned valid = (1u << w.count) - 1;
      std::fill(w.cls + w.count, w.cls + 8, w.cls[0]);  // the kernel reads eight
      w.count = 0;
      test(stage, w.cls, valid);
    }
  }

 private:
  struct Waiting {
    std::size_t cls[8];
    std::size_t count = 0;
  };
  void pushTo(std::size_t stage, std::size_t c) {
    Waiting& w = waiting_[stage];
    w.cls[w.count++] = c;
    if (w.count < 8) return;
    w.count = 0;
    test(stage, w.cls, 0xFFu);  // passes classes on to later stages only
  }
  void test(std::size_t stage, const std::size_t* cls, unsigned valid) {
    for (unsigned in = ~bounds_.exceedEightOver(cls, limit_, counts_[stage]) & valid; in != 0; in &= in - 1) {
      const std::size_t c = cls[std::countr_zero(in)];
      if (stage + 1 == stages_)
        admit_(c);
      else
        pushTo(stage + 1, c);
    }
  }

  const ClassDistanceBounds& bounds_;
  const std::uint32_t limit_;
  Admit& admit_;
  std::size_t counts_[kCappedLevelStages] = {};
  std::size_t stages_ = 0;
  Waiting waiting_[kCappedLevelStages];
};

}  // namespace

bool fineClassWithin(const FineDictionary& fine, const BoxWorkRecord& box, const BoxContext& ctx, float cap) {
  if (!(cap >= 0.0f)) return false;  // distances are never negative
  bool found = false;
  auto measure = [&](std::size_t c) {
    const FineClass& cls = fine.classes[c];
    if (!found && ctx.shapeFits(cls.classByte, cls.code) &&
        ctx.floatDistance(box.projection, fine.mean(c), fine.n, cap) <= cap)
      found = true;
  };
  const ClassDistanceBounds bounds(fine.meanLevels, box.projection, distanceKernels(),
                                   fine.meanLevels.madeFrom(fine.means, fine.classCount()));
  if (!bounds.usable()) {
    forEachReachedBatch(fine, ctx, [&](const std::size_t* listed, std::size_t count, bool) {
      for (std::size_t k = 0; k < count && !found; ++k) measure(listed[k]);
      return std::size_t{0};
    });
    return found;
  }
  // The classes forEachClassWithinBound would hand classifyFine with a
  // bound of `cap`; once one is found the rest of the listing is passed by.
  LevelGapCascade cascade(bounds, bounds.gapLimit(cap), measure);
  forEachReachedBatch(fine, ctx, [&](const std::size_t* listed, std::size_t count, bool last) {
    std::size_t k = 0;
    for (; k + 8 <= count && !found; k += 8) {
      // The first part's levels of the next eight, fetched ahead as in
      // forEachClassWithinBound.
      if (k + 16 <= count) bounds.prefetchRows(listed + k + 8, 8, kCappedLevelParts[0] * sizeof(std::int16_t));
      cascade.testEight(listed + k);
    }
    if (!last && !found) return count - k;
    for (; k < count && !found; ++k) cascade.push(listed[k]);
    return std::size_t{0};
  });
  if (!found) cascade.finish();
  return found;
}

bool fineOfferWithin(const FineDictionary& fine, const BoxWorkRecord& box, const BoxContext& ctx,
                     std::span<const FineOffer> offers, float cap) {
  for (const FineOffer& offer : offers) {
    if (offer.classIndex >= fine.classCount()) continue;
    const FineClass& cls = fine.classes[offer.classIndex];
    if (ctx.shapeFits(cls.classByte, cls.code) &&
        ctx.floatDistance(box.projection, fine.mean(offer.classIndex), fine.n, cap) <= cap)
      return true;
  }
  return false;
}

float insertFineCandidate(FineList& list, const FineClass& cls, float d) {
  return insertRankedCandidate(list, FineEntry{cls.code, 0, 0, &cls, d, 0.0f});
}

std::int16_t chooseCoarseOrFine(const CandidateList& coarse, const FineList& fine) {
  const float a0 = coarse[0].scaledDistance, a1 = coarse[1].scaledDistance;
  const float b0 = fine[0].scaledDistance, b1 = fine[1].scaledDistance;
  if (a0 > kGoodScaledDistance) return kTakeFineList;
  if (static_cast<float>(static_cast<std::int32_t>(b0)) < a0) return kTakeFineList;
  const float ra = (a1 - a0) / a0;
  const float rb = (b1 - b0) / b0;
  if (rb > ra) return kTakeFineList;
  if (static_cast<float>(2.3 * static_cast<double>(rb)) <= ra) return kKeepCoarseList;
  return a0 <= 300.0f ? kKeepCoarseList : kTakeFineList;
}

namespace {

// Whether the listing of classifyFine hands class c on: the coarse search
// reached it, and its marks and shape fit the box.
bool fineClassListed(const FineDictionary& fine, const BoxContext& ctx, std::size_t c) {
  if (c >= std::min(fine.classCount(), fine.reachedClasses.size()) || !fine.reachedClasses.reached(c)) return false;
  const FineClass& cls = fine.classes[c];
  if (fine.classBytes.size() >= fine.classCount() && !classMarksFit(fine.classBytes[c], ctx)) return false;
  return ctx.shapeFits(cls.classByte, cls.code);
}

// A bound the fine list's final bound cannot exceed, from the classes of
// the coarse list's codes that the listing hands on: the largest of the
// nearest distances of kUsableCandidates such codes (the final bound is the
// same rank among the nearest distances of every listed code). None when
// fewer codes have a listed class. The coarse list's codes are those the
// fine list mostly ends with, so the bound lies near the final one from the
// first class on, where the list's own bound falls only as it fills with
// the classes met first; classes beyond it are passed over unmeasured.
std::optional<float> coarseCodesFineBound(const FineDictionary& fine, const BoxWorkRecord& box,
                                          const CandidateList& coarse, const BoxContext& ctx) {
  if (fine.classCodeIndex.size() != 65536) return std::nullopt;
  std::uint16_t seen[kUsableCandidates];
  std::size_t codes = 0;
  float largest = 0.0f;
  for (std::size_t k = 0; k < kUsableCandidates && codes < kUsableCandidates; ++k) {
    const std::uint16_t code = coarse[k].code;
    if (std::find(seen, seen + codes, code) != seen + codes) continue;
    const ClassCodeEntry entry = fine.classCodeIndex[code];
    float nearest = kFineFarDistance;
    bool listed = false;
    for (std::size_t c = entry.first; c < std::size_t{entry.first} + entry.count; ++c) {
      if (!fineClassListed(fine, ctx, c)) continue;
      // At the far bound the distance is whole: the listing's kernels give
      // the same one for a class within their bound.
      const float d = ctx.floatDistance(box.projection, fine.mean(c), fine.n, kFineFarDistance);
      if (d <= nearest) {  // false for NaN, which no list takes
        nearest = d;
        listed = true;
      }
    }
    if (!listed) continue;
    seen[codes++] = code;
    largest = std::max(largest, nearest);
  }
  if (codes < kUsableCandidates) return std::nullopt;
  return largest;
}

}  // namespace

std::int16_t classifyFine(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list, const BoxContext& ctx,
                          OfferLog* log) {
  FineList found;
  resetRankedList(found, kFineFarDistance, kMaxScaledDistance);
  float bound = kFineFarDistance;
  bool inserted = false;
  const std::int32_t n = fine.n;
  // A class whose bound lies above the list's bound of the moment never
  // enters the list: the bound only falls. It is passed over unmeasured.
  const ClassDistanceBounds bounds(fine.meanLevels, box.projection, distanceKernels(),
                                   fine.meanLevels.madeFrom(fine.means, fine.classCount()));
  // The listing measures against `limit`: the list's bound, or the coarse
  // codes' bound when that is smaller. A class beyond that lies beyond the
  // final bound, and such classes never change the final list (list_offers.h
  // says why); the offers the log keeps are those within the final bound.
  const float coarseBound = coarseCodesFineBound(fine, box, list, ctx).value_or(kFineFarDistance);
  float limit = std::min(bound, coarseBound);
  auto offer = [&](std::size_t c, float d) {
    if (d <= limit) {
      bound = insertFineCandidate(found, fine.classes[c], d);
      limit = std::min(bound, coarseBound);
      inserted = true;
      if (log != nullptr) log->tookClass(static_cast<std::uint32_t>(c), d);
    }
  };
  if (ctx.floatDistance != floatDistance128) {
    forEachClassWithinBound(fine, ctx, bounds, limit,
                            [&](std::size_t c) { offer(c, ctx.floatDistance(box.projection, fine.mean(c), n, limit)); });
  } else {
    // Eight classes at a time, measured against the bound before the
    // eight. The list takes them in order with its bound of the moment, and
    // that bound only falls: a distance the kernel stopped lies above it as
    // well, and one it did not stop is the full distance; so the list ends
    // as one class at a time would leave it. The classes are gathered a few
    // groups at a time, so that the first lines of the means of the groups
    // ahead can be fetched while a group is measured: the means lie far apart in
    // memory, and most distances stop within their first lines.
    const FloatDistance8Kernel eight = distanceKernels().floatDistance8;
    constexpr std::size_t kGroup = 8;
    constexpr std::size_t kGathered = 8 * kGroup;
    std::size_t gathered[kGathered];
    std::size_t count = 0;
    auto prefetchGroup = [&](std::size_t from) {
      for (std::size_t k = from; k < std::min(from + kGroup, count); ++k) {
        const auto* mean = reinterpret_cast<const char*>(fine.mean(gathered[k]));
        for (std::size_t line = 0; line < kPrefetchedMeanBytes; line += 64) __builtin_prefetch(mean + line);
      }
    };
    // Measures the whole groups gathered; returns how many classes it measured.
    auto measureGroups = [&] {
      std::size_t k = 0;
      for (; k + kGroup <= count; k += kGroup) {
        prefetchGroup(k + kPrefetchGroups * kGroup);
        const float* means[kGroup];
        for (std::size_t j = 0; j < kGroup; ++j) means[j] = fine.mean(gathered[k + j]);
        float d[kGroup];
        eight(box.projection, means, n, limit, d);
        for (std::size_t j = 0; j < kGroup; ++j) offer(gathered[k + j], d[j]);
      }
      return k;
    };
    forEachClassWithinBound(fine, ctx, bounds, limit, [&](std::size_t c) {
      gathered[count++] = c;
      __builtin_prefetch(fine.mean(c));  // the first line as soon as the class is known
      if (count % kGroup == 0 && count <= kPrefetchGroups * kGroup) prefetchGroup(count - kGroup);
      if (count < kGathered) return;
      (void)measureGroups();
      count = 0;
    });
    std::size_t k = measureGroups();
    // The rest: four side by side where there are as many, then one by one.
    if (k + 4 <= count) {
      const float* means[4] = {fine.mean(gathered[k]), fine.mean(gathered[k + 1]), fine.mean(gathered[k + 2]),
                               fine.mean(gathered[k + 3])};
      float d[4];
      floatDistance128x4(box.projection, means, n, limit, d);
      for (std::size_t j = 0; j < 4; ++j) offer(gathered[k + j], d[j]);
      k += 4;
    }
    for (; k < count; ++k) offer(gathered[k], floatDistance128(box.projection, fine.mean(gathered[k]), n, limit));
  }
  if (log != nullptr) log->closeFine(bound);
  return finishFineList(fine, box, list, found, inserted);
}

std::int16_t replayFineOffers(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list,
                              const BoxContext& ctx, std::span<const FineOffer> offers) {
  FineList found;
  resetRankedList(found, kFineFarDistance, kMaxScaledDistance);
  float bound = kFineFarDistance;
  bool inserted = false;
  for (const FineOffer& offer : offers) {
    if (offer.classIndex >= fine.classCount()) continue;
    const FineClass& cls = fine.classes[offer.classIndex];
    float d = offer.distance;
    if (d == kHeldFineForm) {
      if (!ctx.shapeFits(cls.classByte, cls.code)) continue;
      // The eight-class kernels give floatDistance128's results bit for bit.
      d = ctx.floatDistance(box.projection, fine.mean(offer.classIndex), fine.n, bound);
    }
    if (d <= bound) {
      bound = insertFineCandidate(found, cls, d);
      inserted = true;
    }
  }
  return finishFineList(fine, box, list, found, inserted);
}

namespace {

// The classes of a guided classification worth a look in windows of
// sixteen (bit k for class base + k): those the coarse search reached whose
// marks fit the box, and among them those the kept classification did not
// admit, told from the class bytes and the small-mark classes without
// reading the classes' records.
struct GuideWindow {
  std::uint32_t listed = 0;  // reached, marks fit the box (the classes classifyFine lists)
  std::uint32_t refused = 0; // of those, refused by the kept classification
};

class GuideWindows {
 public:
  GuideWindows(const FineDictionary& fine, const BoxContext& ctx, const BoxContext& kept,
               std::span<const std::uint8_t> smallMarks)
      : stamps_(fine.reachedClasses.stamps()),
        current_(fine.reachedClasses.current()),
        marks_(fine.classBytes.data()),
        small_(kept.smallBox || kept.attributeFlags == nullptr ? nullptr : smallMarks.data()),
        ctx_(ctx),
        kept_(kept)
#if defined(__SSE2__)
        ,
        currentStamps_(_mm_set1_epi8(static_cast<char>(current_))),
        listedFit_(ctx),
        admittedFit_(kept)
#endif
  {
  }

  GuideWindow at(std::size_t base, std::size_t width) const {
#if defined(__SSE2__)
    if (width == 16) {
      const __m128i stamps = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stamps_ + base));
      const auto reached = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(stamps, currentStamps_)));
      GuideWindow w;
      if (reached == 0) return w;
      w.listed = reached & listedFit_(marks_ + base);
      std::uint32_t admitted = admittedFit_(marks_ + base);
      if (small_ != nullptr) {
        const __m128i small = _mm_loadu_si128(reinterpret_cast<const __m128i*>(small_ + base));
        admitted &= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(small, _mm_setzero_si128())));
      }
      w.refused = w.listed & ~admitted;
      return w;
    }
#endif
    GuideWindow w;
    for (std::size_t k = 0; k < width; ++k) {
      const std::size_t c = base + k;
      if (stamps_[c] != current_ || !classMarksFit(marks_[c], ctx_)) continue;
      w.listed |= 1u << k;
      if (!classMarksFit(marks_[c], kept_) || (small_ != nullptr && small_[c] != 0)) w.refused |= 1u << k;
    }
    return w;
  }

  // Whether a class of the window from `base` (`width` wide) fits the box
  // by its marks but the kept classification refused it, reached or not.
  bool refusesAny(std::size_t base, std::size_t width) const {
    for (std::size_t c = base; c < base + width; ++c)
      if (classMarksFit(marks_[c], ctx_) && (!classMarksFit(marks_[c], kept_) || (small_ != nullptr && small_[c] != 0)))
        return true;
    return false;
  }

 private:
  const std::uint8_t* stamps_;
  std::uint8_t current_;
  const std::uint8_t* marks_;
  const std::uint8_t* small_;  // none when the kept reading's size admitted every class
  const BoxContext& ctx_;
  const BoxContext& kept_;
#if defined(__SSE2__)
  __m128i currentStamps_;
  ClassMarksFitSixteen listedFit_, admittedFit_;
#endif
};

}  // namespace

std::optional<std::int16_t> classifyFineGuided(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list,
                                               const BoxContext& ctx, const ListOffers& kept,
                                               std::span<const std::uint8_t> smallMarks,
                                               GuideWindowLists* lists) {
  const BoxContext& narrow = kept.context;
  const bool sizeAdmits = narrow.smallBox || narrow.attributeFlags == nullptr;
  const std::size_t classCount = std::min(fine.classCount(), fine.reachedClasses.size());
  // Without class bytes, or the small-mark classes a line-sized reading
  // refused, the classification is made afresh.
  if (fine.classBytes.size() < classCount || (!sizeAdmits && smallMarks.size() < classCount)) return std::nullopt;
  FineList found;
  resetRankedList(found, kFineFarDistance, kMaxScaledDistance);
  float bound = kFineFarDistance;
  bool inserted = false;
  const ClassDistanceBounds bounds(fine.meanLevels, box.projection, distanceKernels(),
                                   fine.meanLevels.madeFrom(fine.means, fine.classCount()));
  // The kept offers ascend by class, as the listing does.
  const std::span<const FineOffer> offers = kept.fine;
  std::size_t next = 0;
  bool followed = true;
  // Passes the offers of classes below c: held forms this box refuses, or
  // classes taken by a classification that is not this one's.
  const auto passOffersBelow = [&](std::size_t c) {
    for (; next < offers.size() && offers[next].classIndex < c; ++next)
      if (offers[next].distance != kHeldFineForm) followed = false;
  };
  // A class refused before, or held, is measured; its bound may rule it out.
  const auto measure = [&](std::size_t c, float& d) {
    if (bounds.usable() && bounds.exceeds(c, bound)) return false;
    d = ctx.floatDistance(box.projection, fine.mean(c), fine.n, bound);
    return true;
  };
  // Each listed class, in ascending order, that the kept classification
  // refused or kept an offer of; the others it measured, and they cannot
  // enter without an offer kept.
  const auto look = [&](std::size_t c) {
    passOffersBelow(c);
    const bool metOffer = next < offers.size() && offers[next].classIndex == c;
    const FineClass& cls = fine.classes[c];
    if (!ctx.shapeFits(cls.classByte, cls.code)) return;
    float d = 0.0f;
    if (metOffer) {
      d = offers[next++].distance;
      if (d == kHeldFineForm && !measure(c, d)) return;
    } else if (!measure(c, d)) {
      return;
    }
    if (d <= bound) {
      bound = insertFineCandidate(found, cls, d);
      inserted = true;
    }
  };
  const GuideWindows windows(fine, ctx, narrow, smallMarks);
  const auto lookWindow = [&](std::size_t base) {
    const std::size_t width = std::min<std::size_t>(16, classCount - base);
    const GuideWindow w = windows.at(base, width);
    passOffersBelow(base);
    std::uint32_t offered = 0;
    for (std::size_t o = next; o < offers.size() && offers[o].classIndex < base + width; ++o)
      offered |= 1u << (offers[o].classIndex - base);
    for (std::uint32_t bits = (w.refused | offered) & w.listed; bits != 0; bits &= bits - 1)
      look(base + static_cast<std::size_t>(std::countr_zero(bits)));
  };
  if (lists == nullptr) {
    for (std::size_t base = 0; base < classCount && followed; base += 16) lookWindow(base);
  } else {
    // Only the windows that may hold a refused class, and those of the
    // offers not yet met: in any other nothing is looked at.
    const std::span<const std::uint32_t> refusing =
        lists->of(fine, ctx, narrow, smallMarks);
    std::size_t r = 0;
    for (std::size_t from = 0; from < classCount;) {
      passOffersBelow(from);
      if (!followed) break;
      while (r < refusing.size() && refusing[r] < from) ++r;
      std::size_t base = r < refusing.size() ? refusing[r] : classCount;
      if (next < offers.size()) base = std::min<std::size_t>(base, offers[next].classIndex / 16 * 16);
      if (base >= classCount) break;
      lookWindow(base);
      from = base + 16;
    }
  }
  passOffersBelow(fine.classCount());
  if (!followed) return std::nullopt;
  return finishFineList(fine, box, list, found, inserted);
}

std::optional<bool> fineClassWithinGuided(const FineDictionary& fine, const BoxWorkRecord& box, const BoxContext& ctx,
                                          const ListOffers& kept, float cap, std::span<const std::uint8_t> smallMarks,
                                          GuideWindowLists* lists) {
  if (!kept.fineKept || kept.fineCap == kWholeFineOffers || !(cap <= kept.fineCap)) return std::nullopt;
  const BoxContext& narrow = kept.context;
  const bool sizeAdmits = narrow.smallBox || narrow.attributeFlags == nullptr;
  const std::size_t classCount = std::min(fine.classCount(), fine.reachedClasses.size());
  if (fine.classBytes.size() < classCount || (!sizeAdmits && smallMarks.size() < classCount)) return std::nullopt;
  if (!(cap >= 0.0f)) return false;  // distances are never negative
  // Only a class the kept reading refused can lie within the cap.
  const auto within = [&](std::size_t c) {
    const FineClass& cls = fine.classes[c];
    if (!ctx.shapeFits(cls.classByte, cls.code)) return false;
    return ctx.floatDistance(box.projection, fine.mean(c), fine.n, cap) <= cap;
  };
  const GuideWindows windows(fine, ctx, narrow, smallMarks);
  const auto windowHolds = [&](std::size_t base) {
    const GuideWindow w = windows.at(base, std::min<std::size_t>(16, classCount - base));
    for (std::uint32_t bits = w.refused; bits != 0; bits &= bits - 1)
      if (within(base + static_cast<std::size_t>(std::countr_zero(bits)))) return true;
    return false;
  };
  if (lists == nullptr) {
    for (std::size_t base = 0; base < classCount; base += 16)
      if (windowHolds(base)) return true;
    return false;
  }
  for (const std::uint32_t base : lists->of(fine, ctx, narrow, smallMarks))
    if (base < classCount && windowHolds(base)) return true;
  return false;
}

std::span<const std::uint32_t> GuideWindowLists::of(const FineDictionary& fine, const BoxContext& ctx,
                                                    const BoxContext& kept, std::span<const std::uint8_t> smallMarks) {
  const bool sizeAdmits = kept.smallBox || kept.attributeFlags == nullptr;
  const Key key{fine.classBytes.data(),
                fine.classes.data(),
                std::min(fine.classCount(), fine.reachedClasses.size()),
                sizeAdmits ? nullptr : smallMarks.data(),
                sizeAdmits ? nullptr : ctx.attributeFlags,
                sizeAdmits ? nullptr : kept.attributeFlags,
                ctx.shapeMask,
                ctx.exclusionMask,
                kept.shapeMask,
                kept.exclusionMask};
  const bool marksKnown = fine.classBytes.size() >= key.classCount && (sizeAdmits || smallMarks.size() >= key.classCount);
  for (const List& l : lists_)
    if (l.key == key) return l.bases;
  if (lists_.size() >= kMaxLists) lists_.clear();
  List made{key, {}};
  const GuideWindows windows(fine, ctx, kept, smallMarks);
  for (std::size_t base = 0; base < key.classCount; base += 16)
    if (!marksKnown || windows.refusesAny(base, std::min<std::size_t>(16, key.classCount - base)))
      made.bases.push_back(static_cast<std::uint32_t>(base));
  lists_.push_back(std::move(made));
  return lists_.back().bases;
}

std::int16_t finishFineList(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list, FineList& found,
                            bool inserted) {
  qSort(found.data(), static_cast<std::int32_t>(kUsableCandidates), sizeof(FineEntry), compareFineDistance);
  if (!inserted || found[0].source == nullptr) return kFineNotGood;

  const std::size_t fineCount = scaleFineDistances(fine, found);
  if (chooseCoarseOrFine(list, found) == kTakeFineList) {
    for (std::size_t k = 0; k < kUsableCandidates; ++k) {
      list[k].code = found[k].code;
      list[k].templateFlags = found[k].templateFlags;
      list[k].flagByte = found[k].flagByte;
      list[k].scaledDistance = found[k].scaledDistance;
    }
    box.candidateCount = static_cast<std::int16_t>(fineCount);
  }
  return list[0].scaledDistance <= kGoodScaledDistance ? kFineGood : kFineNotGood;
}

}  // namespace quvel::kestrun
