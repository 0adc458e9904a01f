#include "tools/dictbuild/recog/recognizer_evaluation.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/records/records.h"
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
constexpr int kModes[] = {1, 2, 3};

std::string folderWithSlash(const std::filesystem::path& folder) {
  std::string f = folder.string();
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

std::string cp932Utf8(std::uint16_t code) {
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  return quvel::cp932ToUtf8(std::string_view(bytes, 2), quvel::Unconvertible::Replace).value_or("?");
}

double percent(std::size_t a, std::size_t b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0; }

// The samples to read: the held-out faces', or the clean training ones.
bool collectSamples(const std::filesystem::path& store, int maxVariant, std::vector<SampleRecord>& out,
                    std::vector<StoreFont>& storeFonts, bool& anyHeldOut, std::string* error) {
  SampleStoreReader reader;
  if (!reader.open(store, error)) return false;
  const auto& fonts = reader.fonts();
  storeFonts = fonts;
  anyHeldOut = false;
  for (const auto& f : fonts) anyHeldOut |= f.role == FontRole::HeldOut;
  SampleBlock block;
  while (reader.next(block, error)) {
    for (SampleRecord& s : block.samples) {
      if (s.variant > maxVariant) continue;
      const bool heldOut = s.font < fonts.size() && fonts[s.font].role == FontRole::HeldOut;
      if (anyHeldOut ? heldOut : s.variant == 0) out.push_back(std::move(s));
    }
  }
  return error == nullptr || error->empty();
}

void readSamples(const std::vector<SampleRecord>& samples, SampleSet set, AlikeGlyphs& alike, RecognizerFigures& f) {
  const auto& bounds = histogramBounds();
  f.rightHistogram.assign(bounds.size(), 0);
  f.wrongHistogram.assign(bounds.size(), 0);
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> confused;
  std::size_t inSet = 0;
  for (const SampleRecord& s : samples) {
    if (sampleSetOf(s.flags, s.variant) != set) continue;
    // The recogniser reads one box at a time: of the degraded samples, every
    // fifth is read.
    if (set == SampleSet::Degraded && inSet++ % kDegradedStep != 0) continue;
    PictureRecord page;
    Rect box;
    if (samplePicture(s, kPageMargin, *page.get(), box) != kImgOk) continue;
    TextLine line{};
    const int side = lineStandardSide(s.emPx);
    line.stdWidth = static_cast<std::int16_t>(side);
    line.stdHeight = static_cast<std::int16_t>(side);
    Recg r{};
    r.x1 = box.x1;
    r.y1 = box.y1;
    r.x2 = box.x2;
    r.y2 = box.y2;
    const std::int32_t direction =
        (s.flags & kSampleVertical) ? kestrun::kDirectionMaskVertical : kestrun::kDirectionMaskHorizontal;
    ++f.samples;
    if (recognizeChar(page.get(), &r, &line, direction) != 1) continue;
    const bool right = sameCharacter(s.code, r.codes[0]);
    f.top1 += right;
    const auto group = static_cast<std::size_t>(characterGroupOf(s.code));
    ++f.groupSamples[group];
    f.groupTop1[group] += right;
    for (int i = 0; i < 7; ++i) {
      if (sameCharacter(s.code, r.codes[i])) {
        ++f.top7;
        break;
      }
    }
    const std::size_t bin = static_cast<std::size_t>(
        std::lower_bound(bounds.begin(), bounds.end(), static_cast<double>(r.distances[0])) - bounds.begin());
    (right ? f.rightHistogram : f.wrongHistogram)[std::min(bin, bounds.size() - 1)]++;
    f.top1Alike += right;
    if (!right) {
      ++confused[{s.code, r.codes[0]}];
      const bool drawnAlike = set != SampleSet::Degraded && alike.alike(s, r.codes[0]);
      f.top1Alike += drawnAlike;
      f.misreads.push_back({s.code, r.codes[0], r.distances[0], s.emPx, (s.flags & kSampleVertical) != 0, drawnAlike});
    }
  }
  for (const auto& [pair, n] : confused) f.confusions.push_back({pair, n});
  std::sort(f.confusions.begin(), f.confusions.end(),
            [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  if (f.confusions.size() > 20) f.confusions.resize(20);
}

}  // namespace

bool recognizerCanOpen(const std::filesystem::path& folder) {
  return std::filesystem::exists(folder / "brevik10gold_ce.lin") && std::filesystem::exists(folder / "ceNSB.dic") &&
         std::filesystem::exists(folder / "ceCharTbl.dat");
}

bool evaluateWithRecognizer(const std::filesystem::path& folder, const std::filesystem::path& store, int maxVariant,
                            std::vector<RecognizerFigures>& out, std::string* error) {
  std::vector<SampleRecord> samples;
  std::vector<StoreFont> fonts;
  bool heldOut = false;
  if (!collectSamples(store, maxVariant, samples, fonts, heldOut, error)) return false;
  AlikeGlyphs alike(fonts);
  const std::string who = heldOut ? "held-out" : "training";
  const kestrun::DictionarySetPaths paths(folderWithSlash(folder));
  for (int mode : kModes) {
    if (kestrun::openDictionarySet(paths, static_cast<std::int16_t>(mode)) != 1) {
      if (error) *error = std::string("the set does not open: ") + getRecogDicMessage();
      (void)closeRecogDic();
      return false;
    }
    for (SampleSet set : kSampleSets) {
      RecognizerFigures f;
      f.name = who + " " + sampleSetName(set);
      f.engineMode = mode;
      readSamples(samples, set, alike, f);
      if (f.samples) out.push_back(std::move(f));
    }
    (void)closeRecogDic();
  }
  return true;
}

std::string recognizerFiguresText(const std::vector<RecognizerFigures>& figures) {
  std::string out;
  char line[256];
  for (const auto& f : figures) {
    std::snprintf(line, sizeof line, "%-22s samples %7zu  recognizeChar mode %d  top1 %6.2f %%  top7 %6.2f %%",
                  f.name.c_str(), f.samples, f.engineMode, percent(f.top1, f.samples), percent(f.top7, f.samples));
    out += line;
    if (f.top1Alike > f.top1) {
      std::snprintf(line, sizeof line, "  top1 with codes drawn alike as one %6.2f %%", percent(f.top1Alike, f.samples));
      out += line;
    }
    out += '\n';
  }
  return out;
}

std::string recognizerReportText(const std::vector<RecognizerFigures>& figures) {
  std::string out = "Accuracy of the recogniser (recognizeChar) with the set\n\n" + recognizerFiguresText(figures);
  for (const auto& f : figures) {
    out += '\n';
    out += f.name + ", mode " + std::to_string(f.engineMode) + ": top-1 by character group\n";
    char line[160];
    for (int g = 0; g < kCharacterGroups; ++g) {
      std::snprintf(line, sizeof line, "  %-26s %6zu  %6.2f %%\n", characterGroupName(static_cast<CharacterGroup>(g)),
                    f.groupSamples[g], percent(f.groupTop1[g], f.groupSamples[g]));
      out += line;
    }
    out += "first candidate's distance (right / wrong)\n";
    out += histogramText(f.rightHistogram, f.wrongHistogram) + confusionText(f.confusions);
  }
  return out;
}

std::string misreadsText(const std::vector<RecognizerFigures>& figures) {
  std::string out = "# set\tmode\ttruth\tread\tdistance\tem\tvertical\tdrawn alike\n";
  char line[160];
  for (const auto& f : figures) {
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
