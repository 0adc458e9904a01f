#include "tools/dictbuild/classifier/evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "classify/wendrill.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/confidence.h"
#include "tools/dictbuild/picture_output.h"

namespace quvel::dictbuild {

namespace {

constexpr int kSampleMargin = 2;
constexpr int kConfidentLevel = 5;
// Distances at or above this end a list.
constexpr std::int32_t kListEnd = 32767;

// Closes the library when the evaluation ends, whatever happens.
struct OpenDictionaries {
  ~OpenDictionaries() { CloseKwDicCE(); }
};

// The recogniser's own confidence model, which the calibration aims at.
int levelOf(const ClassifiedSample& s) {
  if (s.count <= 0) return 0;
  return kestrun::confidenceOfLists(s.count, {s.dist[1].data(), s.codes[2].data(), s.dist[2].data()});
}

}  // namespace

bool classifySamples(const std::filesystem::path& folder, std::span<const HeldOutSample* const> samples,
                     std::span<const ClassSlot> slots, std::vector<ClassifiedSample>& out, std::string* error) {
  const std::string prefix = folder.string() + "/";
  SetKwDicPathCE(prefix.c_str());
  OpenDictionaries guard;
  if (const std::int16_t r = OpenKwDicCE(); r != 1) {
    if (error) *error = "the classifier cannot open its dictionaries in " + folder.string() + " (" + std::to_string(r) + ")";
    return false;
  }
  out.assign(samples.size(), ClassifiedSample{});
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const HeldOutSample& h = *samples[i];
    ClassifiedSample& c = out[i];
    c.code = h.sample.code;
    PictureRecord page;
    Rect box;
    if (samplePicture(h.sample, kSampleMargin, *page.get(), box) != kImgOk) {
      c.count = -1;
      continue;
    }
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
    if (s.count < 2) ++a.shortLists;
    for (int l = 0; l < 3; ++l) a.top1[l] += s.codes[l][0] == s.code;
    for (int k = 0; k < s.count; ++k)
      if (s.codes[0][k] == s.code) {
        ++a.top10;
        break;
      }
    const int level = levelOf(s);
    ++a.levelCount[level];
    a.levelRight[level] += s.codes[2][0] == s.code;
  }
  return a;
}

ClassifiedSample rescaleSubspace(const ClassifiedSample& s, double factor) {
  ClassifiedSample r = s;
  if (s.count <= 0) return r;
  struct Entry {
    std::uint16_t code;
    std::int64_t combined;
    std::int32_t subspace;
  };
  std::vector<Entry> entries;
  for (int k = 0; k < s.count; ++k) {
    const std::int32_t scaled = static_cast<std::int32_t>(std::min<double>(std::trunc(s.dist[1][k] * factor), 2e9));
    r.dist[1][k] = scaled;
    std::int64_t fine = 0;
    for (int j = 0; j < s.count; ++j)
      if (s.codes[0][j] == s.codes[1][k]) fine = s.dist[0][j] / 250;
    entries.push_back({s.codes[1][k], fine + scaled, scaled});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.combined < b.combined; });
  int kept = 0;
  while (kept < s.count && r.dist[1][kept] < kListEnd && entries[std::size_t(kept)].combined < kListEnd) ++kept;
  for (int k = 0; k < s.count; ++k) {
    r.codes[2][k] = entries[std::size_t(k)].code;
    r.dist[2][k] = static_cast<std::int32_t>(std::min<std::int64_t>(entries[std::size_t(k)].combined, INT32_MAX));
  }
  r.count = kept;
  return r;
}

CalibrationPoint calibrateSubspaceScale(std::span<const ClassifiedSample> samples, double precision,
                                        std::vector<CalibrationPoint>* tried) {
  CalibrationPoint best;
  bool found = false;
  CalibrationPoint mostPrecise;
  for (double factor = 1.0 / 64; factor <= 64.0; factor *= std::sqrt(2.0)) {
    CalibrationPoint p;
    p.factor = factor;
    for (const ClassifiedSample& s : samples) {
      const ClassifiedSample r = rescaleSubspace(s, factor);
      if (r.count <= 0 || levelOf(r) < kConfidentLevel) continue;
      ++p.confident;
      p.confidentRight += r.codes[2][0] == r.code;
    }
    if (tried) tried->push_back(p);
    if (p.precision() > mostPrecise.precision() || (p.precision() == mostPrecise.precision() && p.confident > mostPrecise.confident))
      mostPrecise = p;
    if (p.precision() >= precision && p.confident > best.confident) {
      best = p;
      found = true;
    }
  }
  return found ? best : mostPrecise;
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
