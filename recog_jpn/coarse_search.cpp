#include "recog_jpn/coarse_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "records/records.h"
#include "platform/brennick/brennick.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/level_list.h"

namespace quvel::kestrun {

namespace {

std::int32_t distanceTo(ByteDistanceKernel kernel, const std::uint8_t* feature, const std::uint8_t* other,
                        std::int32_t bound) {
  const std::uint32_t d =
      kernel(feature, other, static_cast<std::int32_t>(kFeatureBytes), static_cast<std::uint32_t>(bound));
  return static_cast<std::int32_t>(std::min<std::uint32_t>(d, static_cast<std::uint32_t>(kFarDistance)));
}

std::int32_t distanceTo(const BoxContext& ctx, const std::uint8_t* feature, const std::uint8_t* other,
                        std::int32_t bound) {
  return distanceTo(ctx.byteDistance, feature, other, bound);
}

// The truncated 1.5 x best distance, within the i32 range.
std::int32_t bestCap(const LevelList& level) {
  const double cap = std::trunc(static_cast<double>(level.best()) * kLevelCutFactor);
  return cap >= kFarDistance ? kFarDistance : static_cast<std::int32_t>(cap);
}

// How far ahead the searches fetch the scattered templates they will read.
constexpr std::uint32_t kLinksAhead = 12;

// Fetches the lines of a template ahead of its use: its header, and its
// feature too when the walk measures most templates it takes.
template <bool kWithFeature>
void prefetchTemplate(const CharTemplate* t) {
  const auto* bytes = reinterpret_cast<const char*>(t);
  if constexpr (kWithFeature) {
    for (std::size_t offset = 0; offset < sizeof(CharTemplate); offset += 64) __builtin_prefetch(bytes + offset);
  } else {
    __builtin_prefetch(bytes);
  }
}

// Marks the classes of the codes reached in one walk (the search's
// ClassMarks, begun before it), with the dictionary's arrays held in
// members: the byte stores would otherwise have them read again after each
// one. The classes a walk leaves marked are those of the codes it flagged,
// exactly: the search number is new to the walk, so no mark of an earlier
// search reads as reached, and every flagged code's run is stamped whole.
class ClassFlagger {
 public:
  explicit ClassFlagger(FineDictionary& fine)
      : index_(fine.classCodeIndex.empty() ? nullptr : fine.classCodeIndex.data()),
        stamps_(fine.reachedClasses.stamps()),
        size_(fine.reachedClasses.size()),
        current_(fine.reachedClasses.current()),
        currentBytes_(0x0101010101010101ull * current_) {}
  ClassFlagger(const ClassFlagger&) = delete;
  ClassFlagger& operator=(const ClassFlagger&) = delete;

  // Whether the dictionary has classes to flag.
  bool active() const { return index_ != nullptr; }

  // Marks the classes of a code (its run in the code index), once (a run
  // whose first class is marked is marked whole already), as markClassRun
  // does; a run of at most eight within one word of the stamps by a mask
  // of its bytes. Only when active().
  void flag(std::uint16_t code) {
    const ClassCodeEntry entry = index_[code];
    if (entry.count == 0 || entry.first >= size_ || stamps_[entry.first] == current_) return;
    if (entry.count <= kRunWord && std::size_t{entry.first} + kRunWord <= size_) {
      std::uint8_t* at = stamps_ + entry.first;
      const std::uint64_t run = kRunBytes[entry.count];
      std::uint64_t word;
      std::memcpy(&word, at, kRunWord);
      word = (word & ~run) | (run & currentBytes_);
      std::memcpy(at, &word, kRunWord);
      return;
    }
    markClassRun(stamps_, size_, current_, entry.first, entry.count);
  }

 private:
  static constexpr std::size_t kRunWord = 8;
  // The low `count` bytes of a word, for runs of 0..8 classes.
  static constexpr std::array<std::uint64_t, kRunWord + 1> kRunBytes = [] {
    std::array<std::uint64_t, kRunWord + 1> bytes{};
    for (std::size_t count = 1; count <= kRunWord; ++count) bytes[count] = ~std::uint64_t{0} >> (8 * (kRunWord - count));
    return bytes;
  }();
  static_assert(std::endian::native == std::endian::little, "a run's bytes are the word's low bytes");

  const ClassCodeEntry* index_;
  std::uint8_t* stamps_;
  std::size_t size_;
  std::uint8_t current_;
  std::uint64_t currentBytes_;  // current_ in every byte
};

// Where the links of parent `id` end in a run sorted by parent: the first
// link of the next parent that has links (every link before it is id's,
// as the links lie sorted and each parent in range is indexed), or kNoLink
// when no later parent has links (the links after id's may then be of
// parents out of the index's range, so its end is found by its parent) or
// the index does not place it between id's first link and the run's end.
std::uint32_t nextParentsFirstLink(std::span<const std::uint32_t> parentIndex, std::uint32_t id, std::uint32_t first,
                                   std::size_t count) {
  for (std::size_t q = std::size_t{id} + 1; q < parentIndex.size(); ++q) {
    if (parentIndex[q] == kNoLink) continue;
    return parentIndex[q] > first && parentIndex[q] <= count ? parentIndex[q] : kNoLink;
  }
  return kNoLink;
}

// The templates under the surviving green clusters, each taken once in the
// order first reached. A system template that fits the box's shape,
// direction and size is offered to the list as it is taken (the same
// order, so the same list, as a pass over them all after the walk);
// the search's marks tell which are taken. measure(index, t, bound, d)
// sets the distance d it offers, or returns false when it offers none.
// Learned templates get their selection flag. `log`, when given, is told
// the templates the list took and those refused for their direction alone,
// in order. `learnedReached` tells whether a learned template was selected,
// `bound` is the list's bound after the system templates. kFetchFeatures:
// measure reads the features of most templates it is given, so they are
// fetched ahead with the headers.
template <bool kFetchFeatures, typename Measure>
void reachTemplates(DictionarySet& set, const LevelList& green, const BoxContext& ctx, CandidateList& list,
                    std::int32_t& bound, bool& learnedReached, OfferLog* log, Measure measure) {
  const auto runs = set.greenLinks.runs();
  ClassFlagger flagger(set.fine);
  const bool flagClasses = ctx.engineMode >= kEngineCoarseFine && flagger.active();
  // Held in locals for the same reason as the flagger's members.
  const BoxContext box = ctx;
  const CharTemplate* templates = set.templates.data();
  const std::size_t templateCount = set.templates.size();
  set.templateMarks.beginSearch();
  std::uint16_t* stamps = set.templateMarks.stamps();
  const std::uint16_t now = set.templateMarks.current();
  learnedReached = false;
  for (const LevelEntry& entry : green) {
    const std::uint32_t id = entry.centroid->id;
    // The system links of the cluster, then the learned ones.
    for (const GreenLinkRun& run : runs) {
      const ClusterLink* links = run.links.data();
      const std::size_t count = run.links.size();
      if (id + 1 >= run.parentIndex.size()) continue;
      const std::uint32_t first = run.parentIndex[id];
      if (first == kNoLink) continue;
      // kFetchAhead: link j + kLinksAhead lies in the run. Inlined in both
      // loops below: as a call the walk costs more than the test it spares.
      const auto visit = [&](std::uint32_t j, auto fetchAhead) __attribute__((always_inline)) {
        const ClusterLink& link = links[j];
        // The templates lie scattered: their marks and lines are fetched a
        // few links ahead (a learned link's child too: a fetch of a line
        // that goes unused is harmless).
        if constexpr (decltype(fetchAhead)::value) {
          const std::uint32_t ahead = links[j + kLinksAhead].child;
          if (ahead < templateCount) {
            __builtin_prefetch(&stamps[ahead]);
            prefetchTemplate<kFetchFeatures>(&templates[ahead]);
          }
        }
        if ((link.flags & kLinkLearned) == 0) {
          const CharTemplate& t = templates[link.child];
          if (stamps[link.child] == now || !box.allows(t.code)) return;
          stamps[link.child] = now;
          if (flagClasses) flagger.flag(t.code);
          if (!box.shapeFits(t.shapeMask, t.code)) {
            if (log != nullptr && box.refusesForDirectionOnly(t.shapeMask, t.code)) log->heldTemplate(link.child);
            return;
          }
          std::int32_t d = 0;
          if (!measure(link.child, t, bound, d)) return;
          if (d <= bound) {
            bound = insertCoarseCandidate(list, t, d);
            if (log != nullptr) log->took(link.child, d);
          }
          return;
        }
        constexpr std::uint32_t kUnusable = kTemplateDisabled | kTemplateDeleted;
        const CharTemplate& t = set.learning.templates[link.child];
        if ((link.flags & kUnusable) != 0 || (t.flags & kUnusable) != 0) return;
        set.learning.selection[link.child] = 1;
        learnedReached = true;
        if (flagClasses && box.allows(t.code)) flagger.flag(t.code);
      };
      const std::uint32_t end = nextParentsFirstLink(run.parentIndex, id, first, count);
      if (end != kNoLink) {
        // The links whose fetch ahead lies in the run, then the last ones.
        const std::uint32_t fetched =
            count > kLinksAhead ? std::clamp<std::uint32_t>(static_cast<std::uint32_t>(count - kLinksAhead), first, end)
                                : first;
        std::uint32_t j = first;
        for (; j < fetched; ++j) visit(j, std::true_type{});
        for (; j < end; ++j) visit(j, std::false_type{});
      } else {
        for (std::uint32_t j = first; j < count && links[j].parent == id; ++j) {
          if (j + kLinksAhead < count)
            visit(j, std::true_type{});
          else
            visit(j, std::false_type{});
        }
      }
    }
  }
}

}  // namespace

void searchAllCentroids(const alloc::AllocArray<CentroidRecord>& centroids, const std::uint8_t* feature,
                        ByteDistanceKernel kernel, LevelList& out) {
  out.reset();
  std::int32_t bound = kFarDistance;
  for (const CentroidRecord& c : centroids) {
    const std::int32_t d = distanceTo(kernel, feature, c.feature, bound);
    if (d > bound) continue;
    out.insert(&c, d);
    bound = out.worst();
  }
}

void searchLevel(const LevelList& parents, const LinkTable& links, const alloc::AllocArray<CentroidRecord>& children,
                 const std::uint8_t* feature, ByteDistanceKernel kernel, bool capAtBest, LevelList& out) {
  out.reset();
  std::int32_t bound = kFarDistance;
  for (const LevelEntry& parent : parents) {
    const std::uint32_t id = parent.centroid->id;
    if (id + 1 >= links.parentIndex.size()) continue;
    for (std::uint32_t j = links.parentIndex[id]; j != kNoLink && j < links.count && links.links[j].parent == id; ++j) {
      const CentroidRecord& child = children[links.links[j].child];
      const std::int32_t d = distanceTo(kernel, feature, child.feature, bound);
      if (d > bound) continue;
      out.insert(&child, d);
      bound = out.worst();
      if (capAtBest) bound = std::min(bound, bestCap(out));
    }
  }
}

std::int32_t insertCoarseCandidate(CandidateList& list, const CharTemplate& t, std::int32_t d) {
  return insertRankedCandidate(list, CandidateEntry{t.code, t.flags, t.codeFlags, &t, d, 0.0f});
}

namespace {

// The green level of the cluster tree for `feature`, descended through the
// red and yellow levels.
void descendClusterTree(DictionarySet& set, const std::uint8_t* feature, ByteDistanceKernel kernel, LevelList& green) {
  FeatureTables& tables = set.features;
  LevelList red(tables.levelLists[0].data(), kLevelListEntries[0] - 1);
  LevelList yellow(tables.levelLists[1].data(), kLevelListEntries[1] - 1);
  searchAllCentroids(set.red, feature, kernel, red);
  red.cut();
  searchLevel(red, set.redLinks, set.yellow, feature, kernel, false, yellow);
  yellow.cut();
  searchLevel(yellow, set.yellowLinks, set.green, feature, kernel, true, green);
  green.cut();
}

}  // namespace

namespace {

// Follows the coarse offers a reading in a narrower context kept
// (listOffersGuide) through a search in a wider one: the walk reaches the
// same templates in the same order, so each kept offer is met where it was
// made.
class CoarseGuide {
 public:
  CoarseGuide(const ListOffers& kept, const BoxContext& ctx, std::span<const CharTemplate> templates,
              const std::uint8_t* feature)
      : offers_(kept.coarse), kept_(kept.context), ctx_(ctx), templates_(templates), feature_(feature) {
    passRefusedForms();
  }

  // What template `index` (`t`, which the search's context admits) offers
  // at the list's bound `bound`: its kept distance; its distance measured
  // when the kept reading refused it for its shape, direction or size, or
  // held it; nothing (false) when the kept reading measured it and kept no
  // offer, since then it cannot enter the list (list_offers.h).
  bool offer(std::uint32_t index, const CharTemplate& t, std::int32_t bound, std::int32_t& d) {
    if (next_ < offers_.size() && offers_[next_].templateIndex == index) {
      d = offers_[next_++].distance;
      passRefusedForms();
      if (d != kHeldCoarseForm) return true;
    } else if (kept_.shapeFits(t.shapeMask, t.code)) {
      return false;
    }
    d = distanceTo(ctx_, feature_, t.feature, bound);
    return true;
  }
  // Whether the walk met every kept offer.
  bool followed() const { return next_ == offers_.size(); }

 private:
  // Held forms this search refuses too are never offered to it: passed, at
  // the start and after each offer met, so that the next offer is always
  // one the walk will meet.
  void passRefusedForms() {
    for (; next_ < offers_.size() && offers_[next_].distance == kHeldCoarseForm; ++next_) {
      const std::uint32_t index = offers_[next_].templateIndex;
      if (index < templates_.size() && ctx_.shapeFits(templates_[index].shapeMask, templates_[index].code)) break;
    }
  }

  std::span<const CoarseOffer> offers_;
  const BoxContext kept_;  // a copy: the walk's stores would otherwise have it read again
  const BoxContext& ctx_;
  std::span<const CharTemplate> templates_;
  const std::uint8_t* feature_;
  std::size_t next_ = 0;
};

// searchClusterTree with the system templates offered by `measure` (as
// reachTemplates); false from followed() after the walk leaves the list
// unfinished and returns kCoarseClear.
template <bool kFetchFeatures, typename Measure, typename Followed>
std::int16_t searchTemplates(DictionarySet& set, BoxWorkRecord& box, CandidateList& list, const BoxContext& ctx,
                             OfferLog* log, KeptLevel* descent, Measure measure, Followed followed) {
  const std::uint8_t* feature = box.feature;
  LevelList green(set.features.levelLists[2].data(), kLevelListEntries[2] - 1);
  if (descent != nullptr && descent->made) {
    green.restore(*descent);
  } else {
    descendClusterTree(set, feature, ctx.byteDistance, green);
    if (descent != nullptr) green.keepInto(*descent);
  }

  set.fine.reachedClasses.beginSearch();
  if (set.learning.attached && !set.learning.selection.empty())
    std::memset(set.learning.selection.data(), 0, set.learning.selection.size());

  // System templates that fit the box's shape, direction and size, as
  // they are reached.
  bool learnedReached = false;
  std::int32_t bound = kFarDistance;
  reachTemplates<kFetchFeatures>(set, green, ctx, list, bound, learnedReached, log, measure);
  if (!followed()) return kCoarseClear;

  // Learned templates: every selected one the kind map allows.
  if (learnedReached) {
    for (std::size_t i = 0; i < set.learning.templates.size(); ++i) {
      const CharTemplate& t = set.learning.templates[i];
      if (set.learning.selection[i] == 0 || !ctx.allows(t.code)) continue;
      const std::int32_t d = distanceTo(ctx, feature, t.feature, bound);
      if (d <= bound) bound = insertCoarseCandidate(list, t, d);
    }
  }
  return finishCoarseList(set.fine, box, list);
}

}  // namespace

std::int16_t searchClusterTree(DictionarySet& set, BoxWorkRecord& box, CandidateList& list, const BoxContext& ctx,
                               OfferLog* log, KeptLevel* descent) {
  const std::uint8_t* feature = box.feature;
  const ByteDistanceKernel kernel = ctx.byteDistance;
  const auto measure = [kernel, feature](std::uint32_t, const CharTemplate& t, std::int32_t bound, std::int32_t& d) {
    d = distanceTo(kernel, feature, t.feature, bound);
    return true;
  };
  return searchTemplates<true>(set, box, list, ctx, log, descent, measure, [] { return true; });
}

std::optional<std::int16_t> searchClusterTreeGuided(DictionarySet& set, BoxWorkRecord& box, CandidateList& list,
                                                    const BoxContext& ctx, const ListOffers& kept,
                                                    KeptLevel* descent) {
  CoarseGuide guide(kept, ctx, {set.templates.data(), set.templates.size()}, box.feature);
  bool followed = true;
  const auto measure = [&guide](std::uint32_t index, const CharTemplate& t, std::int32_t bound, std::int32_t& d) {
    return guide.offer(index, t, bound, d);
  };
  // The guide measures only the few forms the kept reading refused.
  const std::int16_t result = searchTemplates<false>(set, box, list, ctx, nullptr, descent, measure, [&] {
    followed = guide.followed();
    return followed;
  });
  if (!followed) return std::nullopt;
  return result;
}

std::int16_t replayCoarseOffers(const DictionarySet& set, BoxWorkRecord& box, CandidateList& list,
                                const BoxContext& ctx, std::span<const CoarseOffer> offers) {
  std::int32_t bound = kFarDistance;
  for (const CoarseOffer& offer : offers) {
    if (offer.templateIndex >= set.templates.size()) continue;
    const CharTemplate& t = set.templates[offer.templateIndex];
    std::int32_t d = offer.distance;
    if (d == kHeldCoarseForm) {
      if (!ctx.shapeFits(t.shapeMask, t.code)) continue;
      d = distanceTo(ctx, box.feature, t.feature, bound);
    }
    if (d <= bound) bound = insertCoarseCandidate(list, t, d);
  }
  return finishCoarseList(set.fine, box, list);
}

std::int16_t finishCoarseList(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list) {
  const std::int16_t result =
      isEmptyCandidate(list[0]) ? kCoarseNoCandidate : isCoarseAmbiguous(list, fine.sizeModel);
  box.candidateCount = scaleCoarseDistances(list, box);
  return result;
}

std::int16_t isCoarseAmbiguous(const CandidateList& list, const std::array<float, 8>& m) {
  const auto [a1, b1, t1, a2, b2, t2, a3, b3] = m;
  const std::int64_t d0 = list[0].distance;
  const std::int64_t d1 = list[1].distance;
  const float x = static_cast<float>(0.7 * static_cast<double>(d1 - d0));
  float y;
  if (x < t1)
    y = static_cast<float>(static_cast<double>(a1) * x + b1);
  else if (x <= t2)
    y = static_cast<float>(static_cast<double>(a3) * x + b3);
  else
    y = static_cast<float>(static_cast<double>(a2) * x + b2);
  return y < static_cast<float>(d0) ? kCoarseAmbiguous : kCoarseClear;
}

std::int16_t scaleCoarseDistances(CandidateList& list, BoxWorkRecord& box) {
  if (list[0].source == nullptr) {
    for (std::size_t k = 0; k < kUsableCandidates; ++k) list[k].scaledDistance = kNoCandidateScaledDistance;
    return static_cast<std::int16_t>(kUsableCandidates);
  }
  const CharTemplate& best = *list[0].source;
  long double norm = best.norm;
  if (norm == 0.0L) norm = std::sqrt(static_cast<long double>(innerproductC(kFeatureBytes, best.feature, best.feature)));
  // A blank template has norm 0; it counts as the smallest norm a feature
  // with ink can have, so that no distance divides by zero.
  if (!(norm >= 1.0L)) norm = 1.0L;
  const long double normalised = std::trunc(static_cast<long double>(list[0].distance) / norm);
  box.normalisedBestDistance =
      normalised < 1.0L ? 1 : static_cast<std::int32_t>(std::min<long double>(normalised, kFarDistance));
  for (std::size_t k = 0; k < kUsableCandidates; ++k) {
    const long double d = list[k].distance;
    list[k].scaledDistance = static_cast<float>(d / norm + d / 1000.0L);
  }
  std::size_t count = 0;
  while (count < kUsableCandidates && !isEmptyCandidate(list[count])) ++count;
  if (count == 0) {
    list[0].code = kEmptyCandidateCode;
    list[0].scaledDistance = kNoCandidateScaledDistance;
    count = 1;
  }
  return static_cast<std::int16_t>(count);
}

}  // namespace quvel::kestrun
