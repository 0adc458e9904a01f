// Fitting the English recogniser's distance map.

#include "tools/dictbuild/english_map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/base/pending_file.h"
#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/distance_map.h"
#include "platform/ferrisk/english_codes.h"
#include "platform/ferrisk/tess_reader.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/seeded_random.h"
#include "tools/dictbuild/text_render.h"
#include "platform/base/cp932.h"

namespace quvel::dictbuild {
namespace {

using ferrisk::DistanceMap;
using ferrisk::DistancePoint;

// Debian's licence texts: English prose with the project's words.
constexpr const char* kLicences[] = {"GPL-3", "GPL-2", "LGPL-2.1", "Apache-2.0", "Artistic", "BSD", "MPL-2.0"};

struct LatinFace {
  const char* key;
  const char* path;
  bool fitted;  // false: kept for measuring the map
};
constexpr LatinFace kFaces[] = {
    {"dejavu-sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
    {"liberation-serif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", true},
    {"dejavu-sans-mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", true},
    {"dejavu-serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", false},
    {"liberation-sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", false},
};

// Distances the map puts at its anchors.
constexpr std::uint16_t kSureDistance = 100;     // confidence 100
constexpr std::uint16_t kRightDistance = 700;    // most right letters at or above this confidence
constexpr std::uint16_t kWrongDistance = 1200;   // most wrong letters at or below this confidence
constexpr std::uint16_t kNothingDistance = 2000; // confidence 0
constexpr double kRightShare = 0.90;
constexpr double kWrongShare = 0.90;

std::vector<std::string> licenceWords(const std::filesystem::path& folder) {
  std::set<std::string> seen;
  std::vector<std::string> words;
  for (const char* name : kLicences) {
    std::ifstream in(folder / name);
    std::string token;
    char c;
    auto flush = [&] {
      const bool fits = token.size() >= 2 && token.size() <= 12;
      if (fits && seen.insert(token).second) words.push_back(token);
      token.clear();
    };
    while (in.get(c)) {
      if (std::isalnum(static_cast<unsigned char>(c)) != 0)
        token += c;
      else
        flush();
    }
    flush();
  }
  return words;
}

// Japanese text the reader meets where a run reaches over Japanese
// characters: every letter it reads there is wrong. A training face.
constexpr const char* kJapaneseFace = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";

struct Samples {
  std::vector<float> right;  // confidences of alternatives that are the drawn letter
  std::vector<float> wrong;  // of those that are not, and of letters read from Japanese text
  std::vector<float> wrongFirst;  // the wrong ones that a letter was read as (first alternatives)
  int words = 0;
  int wordsRead = 0;   // as many letters as drawn
  int lettersRight = 0;
  int letters = 0;
  int japanese = 0;  // Japanese runs read
};

// Draws a word, reads it and sorts the alternatives of its letters.
void sampleWord(FontFace& face, ferrisk::TessReader& reader, const std::string& word, double emPx,
                const Degradation& degradation, Samples& s) {
  std::vector<std::uint16_t> codes(word.begin(), word.end());
  LineStyle style;
  style.emPx = emPx;
  RenderedText drawn = renderLine(face, codes, style, 12, degradation, false);
  Rect ink{};
  bool any = false;
  for (const CharTruth& c : drawn.chars) {
    if (!c.ink) continue;
    ink = any ? Rect{std::min(ink.x1, c.ink->x1), std::min(ink.y1, c.ink->y1), std::max(ink.x2, c.ink->x2),
                     std::max(ink.y2, c.ink->y2)}
              : *c.ink;
    any = true;
  }
  if (!any) return;
  const CPICT_INFO page = bitPicture(drawn.bits);
  const ferrisk::BoxPicture picture = ferrisk::cutBoxPicture(page, ink, false);
  std::vector<ferrisk::ReadLetter> letters;
  for (const ferrisk::ReadWord& w : reader.read(picture, ferrisk::PictureLayout::Line))
    letters.insert(letters.end(), w.letters.begin(), w.letters.end());
  ++s.words;
  s.letters += static_cast<int>(word.size());
  // Letters are compared position by position only when as many were read.
  if (letters.size() != word.size()) return;
  ++s.wordsRead;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const std::uint32_t truth = static_cast<unsigned char>(word[i]);
    const auto& choices = letters[i].choices;
    if (!choices.empty() && choices.front().code == truth) ++s.lettersRight;
    if (!choices.empty() && choices.front().code != truth) s.wrongFirst.push_back(choices.front().confidence);
    for (const ferrisk::LetterChoice& c : choices) (c.code == truth ? s.right : s.wrong).push_back(c.confidence);
  }
}

// A run of 3 to 6 random kana and level-1 kanji.
std::vector<std::uint16_t> japaneseRun(SeededRandom& random) {
  std::vector<std::uint16_t> codes;
  const int n = 3 + static_cast<int>(random.below(4));
  while (static_cast<int>(codes.size()) < n) {
    const bool kana = random.chance(0.5);
    const char32_t u = kana ? 0x3042 + random.below(0x50) : 0x4E00 + random.below(0x5000);
    const std::uint16_t code = unicodeToSjisCode(u);
    if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x889F && code <= 0x9872)) codes.push_back(code);
  }
  return codes;
}

// Draws Japanese text upright or (as a vertical line's run is read) on its
// side, reads it and counts every letter's alternatives as wrong.
void sampleJapanese(FontFace& face, ferrisk::TessReader& reader, SeededRandom& random, Samples& s) {
  const std::vector<std::uint16_t> codes = japaneseRun(random);
  LineStyle style;
  style.emPx = 18 + random.below(30);
  style.vertical = random.chance(0.5);
  RenderedText drawn = renderLine(face, codes, style, 12, Degradation{}, false);
  const CPICT_INFO page = bitPicture(drawn.bits);
  const Rect all{0, 0, drawn.bits.width - 1, drawn.bits.height - 1};
  const ferrisk::BoxPicture picture = ferrisk::cutBoxPicture(page, all, style.vertical);
  for (const ferrisk::ReadWord& w : reader.read(picture, ferrisk::PictureLayout::Line))
    for (const ferrisk::ReadLetter& l : w.letters) {
      for (const ferrisk::LetterChoice& c : l.choices) s.wrong.push_back(c.confidence);
      if (!l.choices.empty()) s.wrongFirst.push_back(l.choices.front().confidence);
    }
  ++s.japanese;
}

float quantile(std::vector<float> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
  return v[at];
}

DistanceMap fitMap(const Samples& fit) {
  // Confidence (tenths of a percent) above which most right letters lie,
  // and below which most wrong readings do: the letters read wrong (the
  // first alternatives), since the later alternatives of a letter lie near
  // 0 and would say nothing about the readings that compete.
  int right = static_cast<int>(quantile(fit.right, 1.0 - kRightShare) * 10);
  int wrong = static_cast<int>(quantile(fit.wrongFirst.empty() ? fit.wrong : fit.wrongFirst, kWrongShare) * 10);
  right = std::clamp(right, 2, 999);
  wrong = std::clamp(wrong, 1, 998);
  if (wrong >= right) {
    // Overlapping confidences: split at the middle.
    const int middle = std::clamp((wrong + right) / 2, 1, 998);
    wrong = middle;
    right = middle + 1;
  }
  return DistanceMap{{"eng"},
                     {{0, kNothingDistance},
                      {static_cast<std::uint16_t>(wrong), kWrongDistance},
                      {static_cast<std::uint16_t>(right), kRightDistance},
                      {1000, kSureDistance}}};
}

std::string share(std::size_t part, std::size_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0.0);
  return text;
}

void describe(std::ostringstream& out, const char* title, const Samples& s, const DistanceMap& map) {
  std::size_t rightBelow = 0, wrongAbove = 0, wrongFirstAbove = 0;
  for (float c : s.right) rightBelow += ferrisk::distanceOfConfidence(map, c) < 800;
  for (float c : s.wrong) wrongAbove += ferrisk::distanceOfConfidence(map, c) > 1100;
  for (float c : s.wrongFirst) wrongFirstAbove += ferrisk::distanceOfConfidence(map, c) > 1100;
  out << title << ": " << s.words << " words, " << s.japanese << " Japanese runs, " << s.wordsRead << " read with as many letters; first letters right "
      << s.lettersRight << " of " << s.letters << " (" << share(s.lettersRight, s.letters) << ")\n"
      << "  right alternatives " << s.right.size() << ", below 800: " << share(rightBelow, s.right.size()) << "\n"
      << "  wrong alternatives " << s.wrong.size() << ", above 1100: " << share(wrongAbove, s.wrong.size()) << "\n"
      << "  letters read wrong " << s.wrongFirst.size() << ", above 1100: " << share(wrongFirstAbove, s.wrongFirst.size())
      << "\n";
  // Distance histogram in steps of 200.
  int rightBins[11] = {}, wrongBins[11] = {};
  for (float c : s.right) ++rightBins[std::min(10, ferrisk::distanceOfConfidence(map, c) / 200)];
  for (float c : s.wrong) ++wrongBins[std::min(10, ferrisk::distanceOfConfidence(map, c) / 200)];
  out << "  distance   right  wrong\n";
  for (int b = 0; b <= 10; ++b) {
    char row[64];
    std::snprintf(row, sizeof row, "  %4d%s %7d %6d\n", b * 200, b == 10 ? "+   " : "-    ", rightBins[b], wrongBins[b]);
    out << row;
  }
}

// The folder of Tesseract's language data, looked for as the recogniser does.
std::string tessdataFolder(const std::filesystem::path& given) {
  if (!given.empty()) return given.string();
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && env[0] != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

}  // namespace

bool buildEnglishMap(const EnglishMapOptions& o, std::string& report, std::string* error) {
  const std::vector<std::string> words = licenceWords(o.licenceDir);
  if (words.size() < 20) {
    *error = "too few words in the licence texts of " + o.licenceDir.string();
    return false;
  }
  const std::string tessdata = tessdataFolder(o.tessdataDir);
  ferrisk::TessReader reader;
  if (!reader.open(tessdata, "eng")) {
    *error = "no English language data (eng.traineddata) in " + tessdata;
    return false;
  }
  SeededRandom random(0x454E47);
  Samples fit, measured;
  int faces = 0;
  for (const LatinFace& f : kFaces) {
    std::string faceError;
    auto face = FontFace::open(FontFile{f.key, f.key, f.path, 0}, &faceError);
    if (face == nullptr) continue;
    ++faces;
    std::fprintf(stderr, "dictbuild english: %s\n", f.key);
    for (int i = 0; i < o.words; ++i) {
      // Fitted faces draw the even words, measured faces the odd ones.
      const std::size_t pick = (random.below(static_cast<std::uint32_t>(words.size() / 2)) * 2) + (f.fitted ? 0 : 1);
      const std::string& word = words[std::min(pick, words.size() - 1)];
      Degradation d;
      d.blurTenths = static_cast<int>(random.below(8));
      d.threshold = 110 + static_cast<int>(random.below(40));
      d.seed = random.next();
      const double em = 18 + random.below(30);
      sampleWord(*face, reader, word, em, d, f.fitted ? fit : measured);
    }
  }
  // Japanese runs: half fitted, half measured.
  std::string japaneseError;
  if (auto face = FontFace::open(FontFile{"ipaex-gothic", "ipaex-gothic", kJapaneseFace, 0}, &japaneseError); face != nullptr) {
    std::fprintf(stderr, "dictbuild english: Japanese runs\n");
    for (int i = 0; i < o.words; ++i) sampleJapanese(*face, reader, random, i % 2 == 0 ? fit : measured);
  }
  if (faces == 0 || fit.right.empty()) {
    *error = "no Latin training face could be drawn (fonts-dejavu-core, fonts-liberation2)";
    return false;
  }
  const DistanceMap map = fitMap(fit);
  const std::filesystem::path out = o.outputDir / "brevik10english.lin";
  std::string writeError;
  if (!replaceFile(out.string(), serializeDistanceMap(map), &writeError)) {
    *error = writeError.empty() ? out.string() : writeError;
    return false;
  }
  std::ostringstream r;
  r << "English distance map " << out.string() << ": " << words.size() << " licence words, " << faces << " faces\n"
    << "  confidence -> distance:";
  for (const DistancePoint& p : map.points) r << " " << p.confidence / 10.0 << "% -> " << p.distance << ";";
  r << "\n";
  describe(r, "fitted faces, even words", fit, map);
  describe(r, "measured faces (not fitted), odd words", measured, map);
  report = r.str();
  return true;
}

}  // namespace quvel::dictbuild
