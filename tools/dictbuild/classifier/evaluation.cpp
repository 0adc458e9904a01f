/*
 * Measures how well a set of dictionaries classifies samples and searches for the subspace scale
 * that suits the recogniser best. The library classifies the samples once; its three lists per
 * sample then feed either the accuracy summary and its text report, or the calibration. The
 * calibration recomputes lists 2 and 3 for a grid of factors and offsets instead of calling the
 * classifier again. The library is opened and closed inside the classification step, so the other
 * steps work on plain data.
 */
#include "tools/dictbuild/classifier/evaluation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "classify/wendrill.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/confidence.h"
#include "recog_jpn/second_opinion.h"
#include "tools/dictbuild/picture_output.h"

namespace quvel::dictbuild {

namespace {

// The training features are computed with the same margin in sample_features.cpp; change both
// together, or training and evaluation see differently framed pictures.
constexpr int kSampleMargin = 2;
constexpr int kConfidentLevel = 5;
// Distances at or above this end a list.
constexpr std::int32_t kListEnd = 32767;
// Offsets tried by the calibration, in list distance units.
constexpr std::int32_t kLargestOffset = 8000;
constexpr std::int32_t kOffsetStep = 20;

// Closes the library when the evaluation ends, whatever happens.
struct OpenDictionaries {
  ~OpenDictionaries() { CloseKwDicCE(); }
};

// The recogniser's own confidence model, which the calibration aims at.
int levelOf(const ClassifiedSample& s) {
  // A refused sample has no first code or distances to judge, so it gets the lowest level.
  if (s.count <= 0) return 0;
  return kestrun::confidenceOfLists(s.count, {s.dist[1].data(), s.codes[2].data(), s.dist[2].data()});
}

}  // namespace

bool classifySamples(const std::filesystem::path& folder, std::span<const HeldOutSample* const> samples,
                     std::span<const ClassSlot> slots, std::vector<ClassifiedSample>& out, std::string* error) {
  const std::string prefix = folder.string() + "/";
  SetKwDicPathCE(prefix.c_str());
  // Declared before the open call, so the library is closed on the failure return as well.
  OpenDictionaries guard;
  if (const std::int16_t r = OpenKwDicCE(); r != 1) {
    if (error) *error = "the classifier cannot open its dictionaries in " + folder.string() + " (" + std::to_string(r) + ")";
    return false;
  }
  // One entry per sample in the same order, so callers can match results to samples by index.
  out.assign(samples.size(), ClassifiedSample{});
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const HeldOutSample& h = *samples[i];
    ClassifiedSample& c = out[i];
    c.code = h.sample.code;
    PictureRecord page;
    Rect box;
    // A picture that cannot be made is recorded as a negative count, which the summary treats like
    // a refusal by the classifier.
    if (samplePicture(h.sample, kSampleMargin, *page.get(), box) != kImgOk) {
      c.count = -1;
      continue;
    }
    // The sample's slot must come from this same slot list and must not be negative, as it is used
    // as an index unchecked.
    const int mask = slots[static_cast<std::size_t>(h.slot)].vertical ? 2 : 1;
    c.count = CharClassificationCE(page.get(), box.x1, box.y1, box.x2, box.y2, nullptr, mask, c.codes[0].data(),
                                   c.dist[0].data(), c.codes[1].data(), c.dist[1].data(), c.codes[2].data(),
                                   c.dist[2].data());
  }
  return true;
}

AccuracySummary summariseAccuracy(std::span<const ClassifiedSample> samples) {
  AccuracySummary a;
  for (const ClassifiedSample& s : samples) {
    ++a.samples;
    if (s.count <= 0) {
      ++a.refused;
      continue;
    }
    // Refused samples have already left the loop, so this counts exactly the samples with one
    // candidate.
    if (s.count < 2) ++a.shortLists;
    for (int l = 0; l < 3; ++l) a.top1[l] += s.codes[l][0] == s.code;
    for (int k = 0; k < s.count; ++k)
      if (s.codes[0][k] == s.code) {
        ++a.top10;
        break;
      }
    // The count is tested first because a single candidate has no second distance to compare.
    if (s.count == 1 || kestrun::secondOpinionIsSure(s.dist[2][0], s.dist[2][1])) {
      ++a.sure;
      a.sureRight += s.codes[2][0] == s.code;
    }
    const int level = levelOf(s);
    ++a.levelCount[level];
    a.levelRight[level] += s.codes[2][0] == s.code;
  }
  return a;
}

ClassifiedSample rescaleSubspace(const ClassifiedSample& s, double factor, double offset) {
  ClassifiedSample r = s;
  if (s.count <= 0) return r;
  struct Entry {
    std::uint16_t code;
    std::int64_t combined;
  };
  std::array<Entry, wendrill::kRankListSize> entries{};
  for (int k = 0; k < s.count; ++k) {
    // The cap keeps the conversion to 32 bits in range for large factors.
    const std::int32_t scaled = static_cast<std::int32_t>(std::min<double>(std::trunc(s.dist[1][k] * factor + offset), 2e9));
    r.dist[1][k] = scaled;
    // Stays 0 when the code from list 2 does not occur in list 1.
    std::int64_t fine = 0;
    for (int j = 0; j < s.count; ++j)
      if (s.codes[0][j] == s.codes[1][k]) fine = s.dist[0][j] / 250;
    entries[std::size_t(k)] = {s.codes[1][k], fine + scaled};
  }
  // Stable, so candidates with equal sums keep their list 2 order.
  std::stable_sort(entries.begin(), entries.begin() + s.count,
                   [](const Entry& a, const Entry& b) { return a.combined < b.combined; });
  // Lists 2 and 3 are checked rank by rank, and the first rank where either reaches the list end
  // cuts both.
  int kept = 0;
  while (kept < s.count && r.dist[1][kept] < kListEnd && entries[std::size_t(kept)].combined < kListEnd) ++kept;
  // Entries past the cut are filled in too; only the count says which ones are valid.
  for (int k = 0; k < s.count; ++k) {
    r.codes[2][k] = entries[std::size_t(k)].code;
    r.dist[2][k] = static_cast<std::int32_t>(std::min<std::int64_t>(entries[std::size_t(k)].combined, INT32_MAX));
  }
  r.count = kept;
  return r;
}

namespace {

// Adds what the recogniser makes of `r` (lists at offset 0) moved by
// `offset` to `p`; `count` is the sample's count at scale 1.
void addOutcome(const ClassifiedSample& r, int count, std::int32_t offset, CalibrationPoint& p) {
  // Counted before the refusal check, so refused samples enlarge the base of the cut share but not
  // that of the precisions.
  ++p.samples;
  if (r.count <= 0) return;
  std::array<std::int32_t, wendrill::kRankListSize> list2{}, list3{};
  int kept = 0;
  // The same offset is added to each distance, so the order of the candidates cannot change and no
  // new sort is needed.
  for (int k = 0; k < r.count; ++k) {
    list2[std::size_t(k)] = r.dist[1][k] + offset;
    list3[std::size_t(k)] = r.dist[2][k] + offset;
    if (kept == k && list2[std::size_t(k)] < kListEnd && list3[std::size_t(k)] < kListEnd) ++kept;
  }
  // The comparison is with the count at scale 1, so candidates already lost to the factor count as
  // a cut here as well.
  p.cut += kept < count;
  if (kept <= 0) return;
  const bool right = r.codes[2][0] == r.code;
  // A list cut down to one candidate also counts as sure, so cutting lists can raise this number;
  // the cut share tested in meets() bounds that.
  if (kept == 1 || kestrun::secondOpinionIsSure(list3[0], list3[1])) {
    ++p.sure;
    p.sureRight += right;
  }
  if (kestrun::confidenceOfLists(kept, {list2.data(), r.codes[2].data(), list3.data()}) >= kConfidentLevel) {
    ++p.confident;
    p.confidentRight += right;
  }
}

// The precisions are 1.0 when nothing was sure or confident, so such a point can pass, but it
// loses to a passing point that answers more. The cut test multiplies instead of dividing and so
// works with no samples.
bool meets(const CalibrationPoint& p, const CalibrationTargets& t) {
  return p.surePrecision() >= t.surePrecision && p.precision() >= t.confidentPrecision &&
         double(p.cut) <= t.largestCutShare * double(p.samples);
}

}  // namespace

CalibrationPoint calibrateSubspaceScale(std::span<const ClassifiedSample> samples, const CalibrationTargets& targets,
                                        std::vector<CalibrationPoint>* tried, int threads) {
  std::vector<double> factors;
  // Nineteen factors from 0.125 to 64 in steps of the square root of 2; k = 0 gives exactly 1.
  for (int k = -6; k <= 12; ++k) factors.push_back(std::pow(2.0, k / 2.0));
  std::vector<std::int32_t> offsets;
  for (std::int32_t c = 0; c <= kLargestOffset; c += kOffsetStep) offsets.push_back(c);

  // One row of offsets per factor. A worker claims a whole factor and writes only to its row, so
  // the counts need no lock.
  std::vector<CalibrationPoint> points(factors.size() * offsets.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t f; (f = next.fetch_add(1)) < factors.size();) {
      CalibrationPoint* row = &points[f * offsets.size()];
      for (std::size_t o = 0; o < offsets.size(); ++o) {
        row[o].factor = factors[f];
        row[o].offset = offsets[o];
      }
      for (const ClassifiedSample& s : samples) {
        // The costly rescaling and sort run once per factor, and the 401 offsets reuse the result.
        const ClassifiedSample r = rescaleSubspace(s, factors[f], 0);
        for (std::size_t o = 0; o < offsets.size(); ++o) addOutcome(r, s.count, offsets[o], row[o]);
      }
    }
  };
  std::vector<std::thread> pool;
  // The processor count may be reported as 0, which becomes one worker.
  const int workers = threads > 0 ? threads : static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  for (int t = 1; t < workers; ++t) pool.emplace_back(worker);
  // The calling thread works too, which is why the pool starts one thread fewer.
  worker();
  for (auto& t : pool) t.join();

  const CalibrationPoint* best = nullptr;
  const CalibrationPoint* mostPrecise = &points.front();
  for (const CalibrationPoint& p : points) {
    // A point is only as good as the weaker of its two precisions.
    const double precision = std::min(p.surePrecision(), p.precision());
    if (precision > std::min(mostPrecise->surePrecision(), mostPrecise->precision())) mostPrecise = &p;
    // A sample that is both sure and confident counts twice. On a tie the earlier point stays,
    // which means the smaller factor and then the smaller offset.
    if (meets(p, targets) && (!best || p.sure + p.confident > best->sure + best->confident)) best = &p;
  }
  // Copied before the vector is handed over, since both pointers point into it.
  const CalibrationPoint chosen = best ? *best : *mostPrecise;
  if (tried) *tried = std::move(points);
  return chosen;
}

std::string accuracyReport(const std::string& title, const AccuracySummary& a) {
  auto pct = [](std::size_t part, std::size_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0.0; };
  char line[256];
  std::string out = title + "\n";
  std::snprintf(line, sizeof line, "  samples %zu, refused %zu, fewer than two candidates %zu\n", a.samples, a.refused,
                a.shortLists);
  out += line;
  std::snprintf(line, sizeof line, "  top-1: list 1 %.2f %%, list 2 %.2f %%, list 3 %.2f %%; top-10 (list 1) %.2f %%\n",
                pct(a.top1[0], a.samples), pct(a.top1[1], a.samples), pct(a.top1[2], a.samples), pct(a.top10, a.samples));
  out += line;
  out += "  confidence level: samples, right (list 3 first)\n";
  for (int l = 0; l < 10; ++l) {
    std::snprintf(line, sizeof line, "    %d  %8zu  %6.2f %%\n", l, a.levelCount[l], pct(a.levelRight[l], a.levelCount[l]));
    out += line;
  }
  // The second percentage is a share of the sure answers, not of all samples.
  std::snprintf(line, sizeof line, "  taken outright by the merge (sure or single): %.2f %% of the samples, %.2f %% of them right\n",
                pct(a.sure, a.samples), pct(a.sureRight, a.sure));
  out += line;
  std::size_t confident = 0, right = 0;
  for (int l = kConfidentLevel; l < 10; ++l) {
    confident += a.levelCount[l];
    right += a.levelRight[l];
  }
  std::snprintf(line, sizeof line, "  level >= 5: %.2f %% of the samples, %.2f %% of them right\n", pct(confident, a.samples),
                pct(right, confident));
  out += line;
  return out;
}

}  // namespace quvel::dictbuild
