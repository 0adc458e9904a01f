/*
 * Measures how well the recogniser reads stored samples with a given dictionary set. The samples
 * are collected once from the store, then for engine modes 1, 2 and 3 the set is opened, every
 * sample set is read through recognizeChar, and the set is closed again. Each reading pass fills
 * one RecognizerFigures. When the store has reading tests there is one per face, and these are
 * then summed into held-out and validation rows. The text functions and the choice of mode work
 * only on those finished figures and need no open set.
 */
#include "tools/dictbuild/recog/recognizer_evaluation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "records/records.h"
#include "platform/base/cp932.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/box_context.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/recog/alike_glyphs.h"
#include "tools/dictbuild/recog/evaluation.h"
#include "tools/dictbuild/recog/training_samples.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild::recog {

namespace {

constexpr int kPageMargin = 4;
constexpr std::size_t kDegradedStep = 5;
// Kept in ascending order: chooseEngineMode replaces its best only on a strictly greater share, so
// the lower mode wins a tie only because it comes first here.
constexpr int kModes[] = {1, 2, 3};

std::string folderWithSlash(const std::filesystem::path& folder) {
  std::string f = folder.string();
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

std::string cp932Utf8(std::uint16_t code) {
  // The high byte goes first, so 0x889F becomes the bytes 88 9F.
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  return quvel::cp932ToUtf8(std::string_view(bytes, 2), quvel::Unconvertible::Replace).value_or("?");
}

// An empty denominator gives 0, so callers may pass groups or sets without samples.
double percent(std::size_t a, std::size_t b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0; }

// Most frequent first, the 20 most frequent kept.
void sortConfusions(Confusions& confusions) {
  // Equal counts fall back to the order of the (truth, read) pair, which makes both the order and
  // the cut at 20 the same on every run.
  std::sort(confusions.begin(), confusions.end(),
            [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  if (confusions.size() > 20) confusions.resize(20);
}

// The samples to read: the held-out and validation faces', or the clean
// training ones when the store has none.
bool collectSamples(const std::filesystem::path& store, int maxVariant, std::size_t every,
                    std::vector<SampleRecord>& out, std::vector<StoreFont>& storeFonts, bool& anyReadingTests,
                    std::string* error) {
  SampleStoreReader reader;
  if (!reader.open(store, error)) return false;
  const auto& fonts = reader.fonts();
  storeFonts = fonts;
  anyReadingTests = false;
  // A single reading-test face in the store is enough to switch the whole collection to reading
  // tests; the clean training samples are then left out.
  for (const auto& f : fonts) anyReadingTests |= isReadingTestRole(f.role);
  SampleBlock block;
  // Every `every`-th sample of each reading test: a face has one sample of
  // each per class and orientation, so one count over all of them would
  // keep one test's samples of a class and leave the others out.
  std::array<std::size_t, std::size(kSampleSets)> kept{};
  while (reader.next(block, error)) {
    for (SampleRecord& s : block.samples) {
      // The font index is checked here because the next line, and later readSamples, index the
      // font list with it.
      if (s.variant > maxVariant || s.font >= fonts.size()) continue;
      if (!(anyReadingTests ? isReadingTestRole(fonts[s.font].role) : s.variant == 0)) continue;
      // The counter is raised only for samples that passed the filters above. With `every` 3, the
      // samples numbered 0, 3 and 6 of a set are kept. `every` must not be 0, which the caller
      // ensures.
      if (kept[static_cast<std::size_t>(sampleSetOf(s.flags, s.variant))]++ % every == 0) out.push_back(std::move(s));
    }
  }
  return error == nullptr || error->empty();
}

bool isDegradedSet(SampleSet set) { return set == SampleSet::Degraded || set == SampleSet::TextDegraded; }

// Reads the samples of one set and face (any face when `font` is negative).
void readSamples(const std::vector<SampleRecord>& samples, const std::vector<StoreFont>& fonts, SampleSet set, int font,
                 AlikeGlyphs& alike, RecognizerFigures& f) {
  const auto& bounds = histogramBounds();
  f.rightHistogram.assign(bounds.size(), 0);
  f.wrongHistogram.assign(bounds.size(), 0);
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> confused;
  std::size_t inSet = 0;
  for (const SampleRecord& s : samples) {
    if (sampleSetOf(s.flags, s.variant) != set || (font >= 0 && s.font != font)) continue;
    // The training faces' degraded samples are many: of them, every fifth
    // is read.
    if (set == SampleSet::Degraded && inSet++ % kDegradedStep != 0) continue;
    PictureRecord page;
    Rect box;
    // A sample whose picture cannot be made is dropped before it is counted, so it does not lower
    // the accuracy.
    if (samplePicture(s, kPageMargin, *page.get(), box) != kImgOk) continue;
    TextLine line{};
    setLineStandardSize(fonts[s.font], s.emPx, line);
    Recg r{};
    r.x1 = box.x1;
    r.y1 = box.y1;
    r.x2 = box.x2;
    r.y2 = box.y2;
    const bool vertical = (s.flags & kSampleVertical) != 0;
    const std::int32_t direction = vertical ? kestrun::kDirectionMaskVertical : kestrun::kDirectionMaskHorizontal;
    // Counted before the recogniser runs: a sample it gives no result for stays in the
    // denominators as a miss. Such a sample enters neither histogram nor the misreads, so the
    // histograms can add up to less than `samples`.
    ++f.samples;
    const auto group = static_cast<std::size_t>(characterGroupOf(s.code));
    ++f.groupSamples[group];
    f.verticalSamples += vertical;
    if (recognizeChar(page.get(), &r, &line, direction) != 1) continue;
    const bool right = sameCharacter(s.code, r.codes[0]);
    f.top1 += right;
    f.groupTop1[group] += right;
    f.verticalTop1 += vertical && right;
    // Stops at the first match, so a sample counts once even if several candidates match. The
    // first candidate is included, which keeps top7 at least as high as top1.
    for (int i = 0; i < 7; ++i) {
      if (sameCharacter(s.code, r.codes[i])) {
        ++f.top7;
        break;
      }
    }
    // lower_bound finds the first bound not below the distance, so a distance equal to a bound
    // falls in that bound's bin. With bounds 10, 20, 30, a distance of 20 goes to bin 1, and 35
    // gives index 3, which is brought back to the last bin, 2.
    const std::size_t bin = static_cast<std::size_t>(
        std::lower_bound(bounds.begin(), bounds.end(), static_cast<double>(r.distances[0])) - bounds.begin());
    (right ? f.rightHistogram : f.wrongHistogram)[std::min(bin, bounds.size() - 1)]++;
    f.top1Alike += right;
    if (!right) {
      ++confused[{s.code, r.codes[0]}];
      // For degraded sets the comparison is not made at all, so top1Alike equals top1 there.
      const bool drawnAlike = !isDegradedSet(set) && alike.alike(s, r.codes[0]);
      f.top1Alike += drawnAlike;
      f.misreads.push_back({s.code, r.codes[0], r.distances[0], s.emPx, vertical, drawnAlike});
    }
  }
  for (const auto& [pair, n] : confused) f.confusions.push_back({pair, n});
  sortConfusions(f.confusions);
}

// The figures of several faces summed (the confusions merged).
RecognizerFigures sumFigures(const std::vector<const RecognizerFigures*>& parts, const std::string& faces,
                             SampleSet set, int mode) {
  RecognizerFigures sum;
  sum.faces = faces;
  sum.set = set;
  sum.name = faces + " " + sampleSetName(set);
  sum.engineMode = mode;
  sum.rightHistogram.assign(histogramBounds().size(), 0);
  sum.wrongHistogram.assign(histogramBounds().size(), 0);
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> confused;
  // Adding counts rather than averaging percentages weighs each face by its samples: 90 of 100 and
  // 10 of 50 give 100 of 150, or 66.67 %.
  for (const RecognizerFigures* p : parts) {
    sum.samples += p->samples;
    sum.top1 += p->top1;
    sum.top7 += p->top7;
    sum.top1Alike += p->top1Alike;
    sum.verticalSamples += p->verticalSamples;
    sum.verticalTop1 += p->verticalTop1;
    for (int g = 0; g < kCharacterGroups; ++g) {
      sum.groupSamples[g] += p->groupSamples[g];
      sum.groupTop1[g] += p->groupTop1[g];
    }
    for (std::size_t b = 0; b < sum.rightHistogram.size(); ++b) {
      sum.rightHistogram[b] += p->rightHistogram[b];
      sum.wrongHistogram[b] += p->wrongHistogram[b];
    }
    // Counted from the full misreads, because each part's confusions are already cut to 20 and a
    // pair just below the cut in several faces would be lost. The sum's own misreads stay empty.
    for (const Misread& m : p->misreads) ++confused[{m.truth, m.read}];
  }
  for (const auto& [pair, n] : confused) sum.confusions.push_back({pair, n});
  sortConfusions(sum.confusions);
  return sum;
}

}  // namespace

// Tests only that these three files exist; opening the set can still fail.
bool recognizerCanOpen(const std::filesystem::path& folder) {
  return std::filesystem::exists(folder / "brevik10gold_ce.lin") && std::filesystem::exists(folder / "ceNSB.dic") &&
         std::filesystem::exists(folder / "ceCharTbl.dat");
}

bool evaluateWithRecognizer(const std::filesystem::path& folder, const std::filesystem::path& store, int maxVariant,
                            std::vector<RecognizerFigures>& out, std::string* error, std::size_t every) {
  std::vector<SampleRecord> samples;
  std::vector<StoreFont> fonts;
  bool readingTests = false;
  if (!collectSamples(store, maxVariant, std::max<std::size_t>(every, 1), samples, fonts, readingTests, error)) {
    return false;
  }
  AlikeGlyphs alike(fonts);
  const kestrun::DictionarySetPaths paths(folderWithSlash(folder));
  for (int mode : kModes) {
    // On failure the function returns at once, and `out` keeps the figures of the modes already
    // finished.
    if (kestrun::openDictionarySet(paths, static_cast<std::int16_t>(mode)) != 1) {
      if (error) *error = std::string("the set does not open: ") + getRecogDicMessage();
      (void)closeRecogDic();
      return false;
    }
    for (SampleSet set : kSampleSets) {
      if (!readingTests) {
        RecognizerFigures f;
        f.faces = "training";
        f.set = set;
        f.name = f.faces + " " + sampleSetName(set);
        f.engineMode = mode;
        readSamples(samples, fonts, set, -1, alike, f);
        if (f.samples) out.push_back(std::move(f));
        continue;
      }
      std::vector<const RecognizerFigures*> heldOut, validation;
      // Marks where this mode and set begin in `out`, so the sums below do not take in rows of
      // earlier modes or sets.
      const std::size_t first = out.size();
      for (std::size_t font = 0; font < fonts.size(); ++font) {
        if (!isReadingTestRole(fonts[font].role)) continue;
        RecognizerFigures f;
        f.faces = fonts[font].key;
        f.set = set;
        f.name = f.faces + " " + sampleSetName(set);
        f.engineMode = mode;
        readSamples(samples, fonts, set, static_cast<int>(font), alike, f);
        if (f.samples) out.push_back(std::move(f));
      }
      for (std::size_t i = first; i < out.size(); ++i) {
        const bool held = std::any_of(fonts.begin(), fonts.end(), [&](const StoreFont& f) {
          return f.key == out[i].faces && f.role == FontRole::HeldOut;
        });
        (held ? heldOut : validation).push_back(&out[i]);
      }
      // The sums are gathered apart because heldOut and validation point into `out`: appending
      // there could move its elements and leave the pointers dangling. Both sums must be finished
      // before the first is appended.
      std::vector<RecognizerFigures> sums;
      if (!heldOut.empty()) sums.push_back(sumFigures(heldOut, "held-out", set, mode));
      if (!validation.empty()) sums.push_back(sumFigures(validation, "validation", set, mode));
      for (RecognizerFigures& f : sums) out.push_back(std::move(f));
    }
    (void)closeRecogDic();
  }
  return true;
}

int chooseEngineMode(const std::vector<RecognizerFigures>& figures) {
  int best = 0;
  // Starts below any real share, so a mode with samples but no right read can still be chosen over
  // the 0 that means no figures.
  double bestShare = -1;
  for (int mode : kModes) {
    std::size_t right = 0, samples = 0;
    for (const auto& f : figures) {
      // Only the summed validation rows match, so the single faces are not counted a second time.
      if (f.faces != "validation" || f.engineMode != mode) continue;
      if (f.set != SampleSet::TextSize && f.set != SampleSet::TextDegraded) continue;
      // The two sets are pooled before dividing: 90 of 100 clean and 120 of 200 degraded give 210
      // of 300, a share of 0.7, not the mean of 0.9 and 0.6.
      right += f.top1;
      samples += f.samples;
    }
    if (samples == 0) continue;
    const double share = static_cast<double>(right) / static_cast<double>(samples);
    if (share > bestShare) best = mode, bestShare = share;
  }
  return best;
}

std::string recognizerFiguresText(const std::vector<RecognizerFigures>& figures) {
  std::string out;
  char line[512];
  for (const auto& f : figures) {
    std::snprintf(line, sizeof line, "%-32s samples %6zu  mode %d  top1 %6.2f %%  top7 %6.2f %% |", f.name.c_str(),
                  f.samples, f.engineMode, percent(f.top1, f.samples), percent(f.top7, f.samples));
    out += line;
    // Indexed by character group, so the order must follow the values of CharacterGroup.
    static constexpr const char* kShort[kCharacterGroups] = {"kanji1", "kanji2", "kana", "latin", "greek", "symbols"};
    for (int g = 0; g < kCharacterGroups; ++g) {
      if (f.groupSamples[g] == 0) continue;
      std::snprintf(line, sizeof line, " %s %6.2f", kShort[g], percent(f.groupTop1[g], f.groupSamples[g]));
      out += line;
    }
    if (f.verticalSamples) {
      std::snprintf(line, sizeof line, " vertical %6.2f", percent(f.verticalTop1, f.verticalSamples));
      out += line;
    }
    // Shown only when drawn-alike misreads add something to top1.
    if (f.top1Alike > f.top1) {
      std::snprintf(line, sizeof line, " | alike as one %6.2f", percent(f.top1Alike, f.samples));
      out += line;
    }
    out += '\n';
  }
  // Mode 0 means there were no validation figures, and the line is left out.
  if (const int mode = chooseEngineMode(figures)) {
    std::snprintf(line, sizeof line, "engine mode chosen on the validation faces (text sizes, clean and degraded): %d\n",
                  mode);
    out += line;
  }
  return out;
}

std::string recognizerReportText(const std::vector<RecognizerFigures>& figures) {
  std::string out = "Accuracy of the recogniser (recognizeChar) with the set\n\n" + recognizerFiguresText(figures);
  for (const auto& f : figures) {
    out += '\n';
    out += f.name + ", mode " + std::to_string(f.engineMode) + ": top-1 by character group\n";
    char line[160];
    // Groups without samples are listed too, as 0 of 0.00 %, unlike in the short figures text.
    for (int g = 0; g < kCharacterGroups; ++g) {
      std::snprintf(line, sizeof line, "  %-26s %6zu  %6.2f %%\n", characterGroupName(static_cast<CharacterGroup>(g)),
                    f.groupSamples[g], percent(f.groupTop1[g], f.groupSamples[g]));
      out += line;
    }
    std::snprintf(line, sizeof line, "  %-26s %6zu  %6.2f %%\n", "vertical forms", f.verticalSamples,
                  percent(f.verticalTop1, f.verticalSamples));
    out += line;
    out += "first candidate's distance (right / wrong)\n";
    out += histogramText(f.rightHistogram, f.wrongHistogram) + confusionText(f.confusions);
  }
  return out;
}

// Rows follow the order of the figures, and within one figure the order in which the samples were
// read. Codes are written as four hex digits, each followed by its character.
std::string misreadsText(const std::vector<RecognizerFigures>& figures) {
  std::string out = "# set\tmode\ttruth\tread\tdistance\tem\tvertical\tdrawn alike\n";
  char line[160];
  for (const auto& f : figures) {
    if (f.faces == "held-out" || f.faces == "validation") continue;  // sums: their faces list the reads
    for (const Misread& m : f.misreads) {
      std::snprintf(line, sizeof line, "%s\t%d\t%04X\t%s\t%04X\t%s\t%d\t%u\t%d\t%d\n", f.name.c_str(), f.engineMode,
                    m.truth, cp932Utf8(m.truth).c_str(), m.read, cp932Utf8(m.read).c_str(), m.distance, m.emPx,
                    m.vertical ? 1 : 0, m.alike ? 1 : 0);
      out += line;
    }
  }
  return out;
}

}  // namespace quvel::dictbuild::recog
