/*
 * Runs the builder's search over labelled samples and turns the outcomes into accuracy figures and
 * report text. evaluateSamples builds one tree model, lets the workers read the samples in blocks
 * through readSample, and then tallies the outcomes on the calling thread. readSample gets the
 * coarse candidates first and passes them to fineDecision, which ranks the fine classes of the
 * reached codes and chooses between the two lists. The histograms describe the coarse answer,
 * while the confusions come from the fine decision.
 */
#include "tools/dictbuild/recog/evaluation.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/base/cp932.h"
#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/recog/coarse_model.h"
#include "tools/dictbuild/recog/fine_builder.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild::recog {

namespace {

double percent(std::size_t a, std::size_t b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0; }

// The fine classification's list over the classes of the reached codes, and
// the rule that keeps the coarse list or takes the fine one.
std::uint16_t fineDecision(const kestrun::FineDictionaryImage& fine, const CoarseResult& r, const TreeModel& tree,
                           const TrainingSample& s) {
  if (r.candidates.empty()) return 0x8140;
  std::vector<std::uint16_t> codes;
  for (std::uint32_t t : r.reached) codes.push_back(tree.templates[t].code);
  // Codes come from every reached template, not just the seven candidates, so the fine answer may
  // be one the coarse list lacks. Both unique and the binary_search below need them sorted.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  const std::vector<float> p = projectSample(fine, s);
  const std::uint8_t exclusion = directionExclusion(sampleDirection(s));
  std::map<std::uint16_t, float> best;
  for (const auto& c : fine.classes) {
    if (!std::binary_search(codes.begin(), codes.end(), c.code)) continue;
    if (!templateQualifies(c.classByte, s.shapeMask, exclusion)) continue;
    const float d = projectedDistance(p.data(), c.mean.data(), fine.n);
    auto it = best.find(c.code);
    // A code may have several classes; its nearest one stands for it.
    if (it == best.end() || d < it->second) best[c.code] = d;
  }
  if (best.empty()) return r.candidates[0].code;
  std::vector<std::pair<float, std::uint16_t>> list;
  for (auto [code, d] : best) list.push_back({d, code});
  std::sort(list.begin(), list.end());
  auto scaled = [&](float d) {
    // Makes a fine distance comparable with the coarse ones: d = e1 gives 0.9 * d1, and each e2
    // above it adds 0.81 * d2. The lower clamp of 1 keeps b0 from being a zero divisor below.
    const float v = (d - fine.e1) / fine.e2 * 0.9f;
    return std::clamp(v * fine.d2 * 0.9f + fine.d1 * 0.9f, 1.0f, 32767.0f);
  };
  const float a0 = r.candidates[0].scaled;
  // A list of one has no rival, so its second distance is set to the top of the range and the lead
  // looks large.
  const float a1 = r.candidates.size() > 1 ? r.candidates[1].scaled : 32767.0f;
  const float b0 = scaled(list[0].first);
  const float b1 = list.size() > 1 ? scaled(list[1].first) : 32767.0f;
  // Ambiguity of the coarse list first: a clear coarse list is kept.
  const double x = 0.7 * (r.candidates.size() > 1 ? r.candidates[1].distance - r.candidates[0].distance : 0);
  const auto& m = fine.sizeModel;
  // A line in three pieces: below m[2], from there to m[5] inclusive, and above. Coarse distances
  // of 1000 and 1100 give x = 0.7 * 100 = 70.
  const double y = x < m[2] ? m[0] * x + m[1] : (x <= m[5] ? m[6] * x + m[7] : m[3] * x + m[4]);
  if (!(y < r.candidates[0].distance)) return r.candidates[0].code;
  bool takeFine;
  // b0 loses its fraction first, so 300.8 still beats an a0 of 300.5.
  if (a0 > 960.0f || static_cast<int>(b0) < a0) {
    takeFine = true;
  } else {
    // Compares the relative lead of each first entry over its second. With a0 = 200, a1 = 260, b0
    // = 220 and b1 = 242 the leads are 0.3 and 0.1; 2.3 * 0.1 = 0.23 does not exceed 0.3, so the
    // coarse answer stays. In between, the fine one wins only for an a0 above 300.
    const float rA = (a1 - a0) / a0, rB = (b1 - b0) / b0;
    takeFine = rB > rA ? true : (2.3f * rB <= rA ? false : a0 > 300.0f);
  }
  return takeFine ? list[0].second : r.candidates[0].code;
}

}  // namespace

SampleSet sampleSetOf(std::uint8_t flags, std::uint8_t variant) {
  // Tested first: small print is one set whatever its variant or other flags.
  if (flags & kSampleSmallPrint) return SampleSet::SmallPrint;
  if (flags & kSampleTextSize) return variant == 0 ? SampleSet::TextSize : SampleSet::TextDegraded;
  return variant == 0 ? SampleSet::Clean : SampleSet::Degraded;
}

const char* sampleSetName(SampleSet set) {
  switch (set) {
    case SampleSet::Clean: return "clean";
    case SampleSet::Degraded: return "degraded";
    case SampleSet::TextSize: return "text sizes";
    case SampleSet::TextDegraded: return "text degraded";
    case SampleSet::SmallPrint: return "small print";
  }
  return "";
}

CharacterGroup characterGroupOf(std::uint16_t code) {
  // Tested from the top down, so each kanji test needs only its lower end. Whatever falls between
  // the ranges further down, single-byte codes included, ends as Symbols.
  if (code >= 0x989F) return CharacterGroup::KanjiLevel2;
  if (code >= 0x889F) return CharacterGroup::KanjiLevel1;
  if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396)) return CharacterGroup::Kana;
  if (code >= 0x824F && code <= 0x829A) return CharacterGroup::LatinDigits;
  if (code >= 0x839F && code <= 0x8491) return CharacterGroup::GreekCyrillic;
  return CharacterGroup::Symbols;
}

const char* characterGroupName(CharacterGroup group) {
  switch (group) {
    case CharacterGroup::KanjiLevel1: return "kanji level 1";
    case CharacterGroup::KanjiLevel2: return "kanji level 2";
    case CharacterGroup::Kana: return "kana";
    case CharacterGroup::LatinDigits: return "Latin letters and digits";
    case CharacterGroup::GreekCyrillic: return "Greek and Cyrillic";
    case CharacterGroup::Symbols: return "punctuation and symbols";
  }
  return "";
}

bool sameCharacter(std::uint16_t truth, std::uint16_t read) {
  if (truth == read) return true;
  // CP932 holds some characters under two codes, which count as one here. A 0 is no match, or two
  // codes that both give 0 would be taken for the same character.
  const char32_t u = sjisCodeToUnicode(truth);
  return u != 0 && u == sjisCodeToUnicode(read);
}

const std::vector<double>& histogramBounds() {
  // Inclusive upper ends of the bins; the last is so large that the bin is in effect open, and
  // histogramText knows it by that size.
  static const std::vector<double> bounds{240, 300, 480, 550, 670, 960, 1100, 1150, 1500, 1700, 2000, 1e30};
  return bounds;
}

namespace {

// What the search model made of one sample.
struct SampleOutcome {
  bool reached = false;
  bool listed = false;  // the coarse list is not empty
  bool right = false, top7 = false, fineRight = false;
  std::size_t bin = 0;
  std::uint16_t fineCode = 0;
};

SampleOutcome readSample(const TreeModel& tree, const kestrun::FineDictionaryImage& fine, const TrainingSample& s) {
  const auto& bounds = histogramBounds();
  SampleOutcome o;
  const CoarseResult r = coarseSearch(tree, s.directional.data(), s.shapeMask, sampleDirection(s));
  const std::uint8_t exclusion = directionExclusion(sampleDirection(s));
  for (std::uint32_t t : r.reached) {
    const auto& tp = tree.templates[t];
    // Recall asks for the exact code on a qualifying template, unlike the checks below, which
    // accept a second code of the same character.
    if (tp.code == s.code && templateQualifies(tp.shapeMask, s.shapeMask, exclusion)) {
      o.reached = true;
      break;
    }
  }
  if (r.candidates.empty()) return o;
  o.listed = true;
  o.right = sameCharacter(s.code, r.candidates[0].code);
  o.top7 = std::any_of(r.candidates.begin(), r.candidates.end(),
                       [&](const CoarseCandidate& c) { return sameCharacter(s.code, c.code); });
  // A scaled distance of 300 falls in bin 1, 300.5 in bin 2; the cap keeps a value beyond the last
  // bound inside the histogram.
  o.bin = std::min(static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(),
                                                             static_cast<double>(r.candidates[0].scaled)) -
                                            bounds.begin()),
                   bounds.size() - 1);
  o.fineCode = fineDecision(fine, r, tree, s);
  o.fineRight = sameCharacter(s.code, o.fineCode);
  return o;
}

}  // namespace

SampleSetFigures evaluateSamples(const std::string& name, const CoarseSet& coarse,
                                 const kestrun::FineDictionaryImage& fine, std::span<const TrainingSample> samples) {
  const TreeModel tree = makeTreeModel(coarse.red, coarse.yellow, coarse.green, coarse.templates, coarse.redLinks,
                                       coarse.yellowLinks, coarse.greenLinks);
  std::vector<SampleOutcome> outcomes(samples.size());
  constexpr std::size_t kBlock = 512;
  // 1000 samples make (1000 + 511) / 512 = 2 blocks, the second ending at index 999. Each sample
  // writes only its own outcome, so the workers need no lock.
  runOnWorkers(static_cast<std::size_t>(workerCount(0)), (samples.size() + kBlock - 1) / kBlock,
               [&](std::size_t, std::size_t b) {
                 for (std::size_t i = b * kBlock; i < std::min(samples.size(), (b + 1) * kBlock); ++i)
                   outcomes[i] = readSample(tree, fine, samples[i]);
               });
  SampleSetFigures f;
  f.name = name;
  f.rightHistogram.assign(histogramBounds().size(), 0);
  f.wrongHistogram.assign(histogramBounds().size(), 0);
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> confused;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const SampleOutcome& o = outcomes[i];
    ++f.samples;
    f.reached += o.reached;
    // An empty list counts as a miss in the accuracy rates, since samples has already grown, but
    // has no place in the histograms or confusions.
    if (!o.listed) continue;
    f.top1Coarse += o.right;
    f.top7Coarse += o.top7;
    (o.right ? f.rightHistogram : f.wrongHistogram)[o.bin]++;
    f.top1Fine += o.fineRight;
    if (!o.fineRight) ++confused[{samples[i].code, o.fineCode}];
  }
  for (const auto& [pair, n] : confused) f.confusions.push_back({pair, n});
  // Ties go by the code pair, so the cut to 20 gives the same list on each run.
  std::sort(f.confusions.begin(), f.confusions.end(),
            [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  if (f.confusions.size() > 20) f.confusions.resize(20);
  return f;
}

std::string histogramText(const std::vector<std::size_t>& right, const std::vector<std::size_t>& wrong) {
  const auto& bounds = histogramBounds();
  std::string out;
  char line[128];
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    // The open bin has no upper end worth printing, so it shows the bound before it: > 2000.
    if (bounds[i] < 1e29) {
      std::snprintf(line, sizeof line, "  <= %6.0f  %8zu  %8zu\n", bounds[i], right[i], wrong[i]);
    } else {
      std::snprintf(line, sizeof line, "   > %6.0f  %8zu  %8zu\n", bounds[i - 1], right[i], wrong[i]);
    }
    out += line;
  }
  return out;
}

std::string confusionText(const Confusions& confusions) {
  std::string out = "  most confused (truth -> read, count):";
  char entry[48];
  for (const auto& [pair, n] : confusions) {
    std::snprintf(entry, sizeof entry, " %04X->%04X:%zu", pair.first, pair.second, n);
    out += entry;
  }
  return out + "\n";
}

std::string EvaluationReport::figures() const {
  std::string out;
  char line[256];
  for (const auto& s : sets) {
    // Each rate is over all samples of the set. Mode1 is the coarse answer, mode2 the one
    // fineDecision settles on.
    std::snprintf(line, sizeof line,
                  "%-22s samples %7zu  top1 mode1 %6.2f %%  top7 mode1 %6.2f %%  top1 mode2 %6.2f %%  recall %6.2f %%\n",
                  s.name.c_str(), s.samples, percent(s.top1Coarse, s.samples), percent(s.top7Coarse, s.samples),
                  percent(s.top1Fine, s.samples), percent(s.reached, s.samples));
    out += line;
  }
  return out;
}

std::string EvaluationReport::text() const {
  std::string out = "Accuracy of the recognition dictionary set (builder's search model)\n\n";
  out += figures();
  for (const auto& s : sets) {
    out += '\n';
    out += s.name + ": scaled distance of the first candidate (right / wrong)\n";
    out += histogramText(s.rightHistogram, s.wrongHistogram);
    out += confusionText(s.confusions);
  }
  return out;
}

}  // namespace quvel::dictbuild::recog
