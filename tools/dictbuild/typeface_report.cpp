/*
 * Draws lines of prose in faces of known class and weight, lets the font classifier read them and
 * writes a table of how often it was right. For each face that opens, buildTypefaceReport calls
 * measureFace twice, clean and degraded. That renders line after line and passes each to
 * scoreLine, which gets the classifier's answers from classifyDrawnLine and adds them to a Tally.
 * faceRow prints one Tally as a row, and the group totals sum the counts.
 */
#include "tools/dictbuild/typeface_report.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/ostrel/font_classes.h"
#include "platform/ostrel/ostrel.h"
#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/evaluation_pages.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/recog/reject_corpus.h"
#include "tools/dictbuild/seeded_random.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild {
namespace {

using ostrel::kTypefaceGothic;
using ostrel::kTypefaceMincho;

// What is known beforehand about a face: `typeface` and `bold` are the answers scoreLine expects,
// `tuning` picks the group and with it the prose, and `note` is only printed at the end of the
// row.
struct KnownFace {
  const char* postscriptName;
  std::uint8_t typeface;
  bool bold;
  bool tuning;
  const char* note;
};

// Each weight has to fall on one of two sides: light and medium count as regular, black as bold.
// Within a group the rows of the report keep this order.
constexpr KnownFace kFaces[] = {
    {"IPAMincho", kTypefaceMincho, false, true, ""},
    {"IPAGothic", kTypefaceGothic, false, true, ""},
    {"NotoSerifCJKjp-Regular", kTypefaceMincho, false, true, ""},
    {"NotoSerifCJKjp-Bold", kTypefaceMincho, true, true, ""},
    {"NotoSansCJKjp-Regular", kTypefaceGothic, false, true, ""},
    {"NotoSansCJKjp-Bold", kTypefaceGothic, true, true, ""},
    {"NotoSerifCJKjp-Light", kTypefaceMincho, false, true, ""},
    {"NotoSerifCJKjp-Medium", kTypefaceMincho, false, true, "medium counts as regular"},
    {"NotoSansCJKjp-Light", kTypefaceGothic, false, true, ""},
    {"NotoSansCJKjp-Medium", kTypefaceGothic, false, true, "medium counts as regular"},
    {"IPAexMincho", kTypefaceMincho, false, false, "IPA's design, wider kana"},
    {"Ume-Mincho", kTypefaceMincho, false, false, "held out of recognition training"},
    {"SawarabiMincho-Medium", kTypefaceMincho, false, false, "partial"},
    {"NotoSerifCJKjp-Black", kTypefaceMincho, true, false, "heavier weight of a tuning design"},
    {"IPAexGothic", kTypefaceGothic, false, false, "IPA's design, wider kana"},
    {"VL-Gothic-Regular", kTypefaceGothic, false, false, ""},
    {"Ume-Gothic", kTypefaceGothic, false, false, ""},
    {"MPLUS1-Regular", kTypefaceGothic, false, false, "partial"},
    {"MPLUS1-Bold", kTypefaceGothic, true, false, "partial"},
    {"MPLUS2-Bold", kTypefaceGothic, true, false, "partial"},
    {"NotoSansCJKjp-Black", kTypefaceGothic, true, false, "heavier weight of a tuning design"},
};

// The report's heading spells out these sizes and the resolution as fixed words, so a change here
// needs one there too.
constexpr double kPointSizes[] = {9, 10.5, 12};
constexpr int kDpi = 300;
constexpr int kMargin = 24;

// Results of one face in one condition, or the counts of a group. `chars` divides every percentage
// and holds only characters that classifyDrawnLine returned, so blanks, missing glyphs and
// unclassified lines count neither as right nor as wrong.
struct Tally {
  long chars = 0;
  long classRight = 0;
  long weightRight = 0;
  long bothRight = 0;
  std::vector<double> contrasts;   // per line: mean stem / mean bar thickness
  std::vector<double> widthShares; // stroke width / box size

  // Sums the counts only. The samples are not merged, so a group total serves for percentages but
  // not for quantiles.
  void add(const Tally& o) {
    chars += o.chars;
    classRight += o.classRight;
    weightRight += o.weightRight;
    bothRight += o.bothRight;
  }
};

// A field of one line whose chosen boxes are the ink boxes of the drawn
// characters, freed with the list.
struct LineField {
  Fld* list = nullptr;
  ~LineField() { freeFldList(&list); }
};

// False when a record cannot be created; what was built by then stays in `out`, whose destructor
// frees it.
bool fieldOfLine(const RenderedText& text, LineField& out) {
  Fld* field = createFld(&out.list);
  if (field == nullptr) return false;
  field->column = -1;
  TextLine* line = createTextLine(&field->lines);
  if (line == nullptr) return false;
  for (const CharTruth& c : text.chars) {
    // A blank has no box to give, and a character the face lacks tells nothing about the face.
    if (!c.ink || c.missing) continue;
    Recg* box = createRecg(&line->chosen);
    if (box == nullptr) return false;
    box->x1 = c.ink->x1, box->y1 = c.ink->y1, box->x2 = c.ink->x2, box->y2 = c.ink->y2;
    // The true code rather than a recognised one, so reading errors play no part;
    // classifyDrawnLine copies it back out.
    box->codes[0] = c.code;
  }
  return true;
}

void scoreLine(const RenderedText& text, const KnownFace& known, Tally& tally) {
  double barSum = 0, stemSum = 0;
  long bars = 0, stems = 0;
  for (const DrawnCharFont& c : classifyDrawnLine(text)) {
    ++tally.chars;
    const bool classRight = c.typeface == known.typeface;
    const bool weightRight = c.bold == known.bold;
    tally.classRight += classRight;
    tally.weightRight += weightRight;
    tally.bothRight += classRight && weightRight;
    const ostrel::CharEvidence& e = c.evidence;
    // A share of the box instead of pixels, so that samples of different point sizes can be
    // pooled: 3 pixels in a box of 40 give 0.075.
    tally.widthShares.push_back(e.width / e.size);
    // Each thickness is weighted by its number of runs. Characters with 10 bar runs of 2 pixels
    // and 30 of 4 give (20 + 120) / 40 = 3.5, not the plain mean 3.
    bars += e.strokes.barRuns, barSum += e.strokes.barRuns * e.strokes.barThickness;
    stems += e.strokes.stemRuns, stemSum += e.strokes.stemRuns * e.strokes.stemThickness;
  }
  // A line without measured bars or stems gives no sample; a zero in its place would pull the
  // quantiles down, and the tests also keep the divisors from being zero.
  if (bars > 0 && stems > 0 && barSum > 0) tally.contrasts.push_back((stemSum / stems) / (barSum / bars));
}

// Takes a copy because nth_element reorders it. The rank is rounded down without interpolation: 36
// samples at q = 0.1 give 3.5, so k = 3, the fourth smallest. No samples give 0.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// Pads to a fixed width so the columns line up, and shows 0.0 when nothing was counted.
std::string percent(long part, long whole) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5.1f %%", whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0.0);
  return buf;
}

// Codes of the next line of a text, `count` characters that the face draws
// as ink, taken round the text from `cursor`.
std::vector<std::uint16_t> nextLine(const std::vector<std::uint16_t>& text, std::size_t& cursor, int count) {
  std::vector<std::uint16_t> line;
  // The modulo makes the text a ring, and the next call goes on where this one stopped. The face
  // is not consulted: a code it lacks still takes one of the `count` places and is dropped later
  // by fieldOfLine.
  while (static_cast<int>(line.size()) < count && !text.empty()) {
    // The lower bound drops single-byte codes as well as the full-width space 0x8140. In the band
    // above, 0x8260 is left out, while 0x829F is past it and stays.
    const std::uint16_t c = text[cursor++ % text.size()];
    // Japanese characters and signs: no blanks, no Latin letters or digits.
    if (c > 0x8140 && (c < 0x824F || c > 0x829A)) line.push_back(c);
  }
  return line;
}

Tally measureFace(FontFace& face, const KnownFace& known, const std::vector<std::uint16_t>& text,
                  const TypefaceReportOptions& o, bool degraded) {
  Tally tally;
  // The seed does not depend on the face, so the faces of a group get the same lines and their
  // rows can be compared. Clean and degraded runs are seeded differently.
  SeededRandom rng(o.seed ^ (degraded ? 0x5EEDull : 0));
  // One cursor serves all sizes and directions, so later lines move on through the prose instead
  // of repeating the first ones.
  std::size_t cursor = rng.below(static_cast<std::uint32_t>(std::max<std::size_t>(text.size(), 1)));
  for (double points : kPointSizes) {
    // A point is 1/72 inch, so 10.5 pt at 300 dpi is an em of 43.75 pixels.
    const double em = points * kDpi / 72.0;
    for (bool vertical : {false, true}) {
      for (int i = 0; i < o.linesPerSize; ++i) {
        const std::vector<std::uint16_t> codes = nextLine(text, cursor, o.charsPerLine);
        LineStyle style;
        style.emPx = em;
        style.vertical = vertical;
        Degradation d;
        if (degraded) {
          d = drawDegradation(rng, em);
          d.rotationHundredths = 0;  // the boxes of a line stay upright
        }
        const RenderedText rendered = renderLine(face, codes, style, kMargin, d, false);
        scoreLine(rendered, known, tally);
      }
    }
  }
  return tally;
}

std::string faceRow(const char* name, const KnownFace& k, const char* condition, const Tally& t) {
  char buf[400];
  // The field widths belong to the heading line in buildTypefaceReport and change with it. The
  // strings from percent live until this statement ends, so their pointers hold during the call.
  std::snprintf(buf, sizeof buf, "%-24s %-7s %-7s %-9s %6ld  %s  %s  %s   %5.2f %5.2f  %5.3f %5.3f  %s\n", name,
                k.typeface == kTypefaceMincho ? "Mincho" : "Gothic", k.bold ? "bold" : "regular", condition, t.chars,
                percent(t.classRight, t.chars).c_str(), percent(t.weightRight, t.chars).c_str(),
                percent(t.bothRight, t.chars).c_str(), quantile(t.contrasts, 0.1), quantile(t.contrasts, 0.5),
                quantile(t.widthShares, 0.5), quantile(t.widthShares, 0.9), k.note);
  return buf;
}

// Prose of the Japanese manual pages (the training pages of the language
// reject dictionary's corpus), which the measured faces' text is not.
std::vector<std::uint16_t> tuningText(std::string* error) {
  std::vector<std::filesystem::path> pages;
  if (!recog::packageManualPages("/var/lib/dpkg/info", {"manpages-ja"}, "/usr/share/man/ja", pages, error)) return {};
  std::vector<std::uint16_t> text;
  for (const recog::CorpusLine& line : recog::readRejectCorpus(pages).training) {
    text.insert(text.end(), line.begin(), line.end());
    // Tested after a whole line is added, so the text may end a little above the limit.
    if (text.size() > 200000) break;
  }
  return text;
}

std::vector<std::uint16_t> proseText(const std::filesystem::path& source) {
  // Paragraphs are joined without a separator, so a rendered line can run from one into the next.
  std::vector<std::uint16_t> text;
  for (const std::string& p : proseParagraphs(source)) {
    const std::vector<std::uint16_t> codes = codesFromUtf8(p);
    text.insert(text.end(), codes.begin(), codes.end());
    if (text.size() > 200000) break;
  }
  return text;
}

}  // namespace

// The classifier writes its class and weight into the box records, and the loop reads them back.
// An empty result may mean no ink, a record that could not be created or a failed classification.
std::vector<DrawnCharFont> classifyDrawnLine(const RenderedText& text) {
  std::vector<DrawnCharFont> out;
  LineField field;
  if (!fieldOfLine(text, field)) return out;
  CPICT_INFO picture = bitPicture(text.bits, kDpi);
  if (FontClassificationALL(&picture, field.list, 1) != kOstrelOk) return out;
  // The lists are rings whose head holds no entry, so `next` of a head is the first real one;
  // fieldOfLine made exactly one field and one line.
  const TextLine* line = field.list->next->lines->next;
  if (line->chosen == nullptr) return out;
  for (const Recg* r = line->chosen->next; r != line->chosen; r = r->next) {
    const Rect rect{r->x1, r->y1, r->x2, r->y2};
    DrawnCharFont c;
    c.code = r->codes[0];
    c.typeface = r->fontClass;
    c.bold = r->work[ostrel::kWeightWorkIndex] == ostrel::kWeightBold;
    // Measured here on the same picture and box, for the contrast and width columns; class and
    // weight come from the classifier's own run.
    c.evidence = ostrel::charEvidence(ostrel::measureStrokes(picture, rect), rect);
    if (c.evidence.inked) out.push_back(c);
  }
  return out;
}

// Short prose fails before `report` is touched, but when no face opens the heading is already
// written, so `report` counts only when the result is true.
bool buildTypefaceReport(const TypefaceReportOptions& o, std::string& report, std::string* error) {
  const std::vector<std::uint16_t> tuning = tuningText(error);
  if (tuning.size() < 1000) {
    // A message already left by tuningText is kept, as it is closer to the cause.
    if (error && error->empty()) *error = "too little prose in the Japanese manual pages (is manpages-ja installed?)";
    return false;
  }
  const std::filesystem::path source = o.textSource.empty() ? evaluationTextSource() : o.textSource;
  const std::vector<std::uint16_t> prose = proseText(source);
  if (prose.size() < 1000) {
    if (error) *error = source.string() + ": too little Japanese prose (is debian-reference-ja installed?)";
    return false;
  }
  report = "Font classes of rendered lines (platform/ostrel)\n";
  report += "300 dpi, 9 / 10.5 / 12 pt, horizontal and vertical lines of " + std::to_string(o.charsPerLine) +
            " characters, " + std::to_string(o.linesPerSize) + " lines per size and direction; one field per line, boxes = ink boxes of the characters.\n";
  // The 1.21 is plain text, not read from the classifier.
  report += "class = Mincho/Gothic right, weight = regular/bold right; contrast = a line's mean stem / mean bar thickness (10 %, "
            "median of the lines; the class splits at 1.21), width = stroke width / box size (median, 90 % of the characters).\n\n";
  report += "face                     class   weight  condition  chars   class     weight    both       contrast     width\n";
  Tally tuningAll, tuningDegraded, measuredClean, measuredDegraded;
  int opened = 0;
  for (const bool tuningGroup : {true, false}) {
    report += tuningGroup ? "-- tuning faces (settings chosen here; manual page prose): functional check\n"
                          : "-- measured faces (no setting chosen on them; Debian reference prose)\n";
    for (const KnownFace& k : kFaces) {
      if (k.tuning != tuningGroup) continue;
      const std::optional<FontFile> file = findInstalledFace(k.postscriptName, FontRole::Training);
      std::string why;
      std::unique_ptr<FontFace> face = file ? FontFace::open(*file, &why) : nullptr;
      if (!face) {
        report += std::string(k.postscriptName) + ": not installed\n";
        continue;
      }
      ++opened;
      std::fprintf(stderr, "typefaces: %s\n", k.postscriptName);
      const Tally clean = measureFace(*face, k, tuningGroup ? tuning : prose, o, false);
      report += faceRow(k.postscriptName, k, "clean", clean);
      (tuningGroup ? tuningAll : measuredClean).add(clean);
      const Tally degraded = measureFace(*face, k, tuningGroup ? tuning : prose, o, true);
      report += faceRow(k.postscriptName, k, "degraded", degraded);
      (tuningGroup ? tuningDegraded : measuredDegraded).add(degraded);
    }
  }
  if (opened == 0) {
    if (error) *error = "none of the faces is installed";
    return false;
  }
  // Totals weigh by characters, not by faces: 90 of 100 and 400 of 800 give 490 / 900 = 54.4 %,
  // not 70 %.
  report += "\nall tuning faces, clean:     class " + percent(tuningAll.classRight, tuningAll.chars) + ", weight " +
            percent(tuningAll.weightRight, tuningAll.chars) + ", both " + percent(tuningAll.bothRight, tuningAll.chars) +
            " of " + std::to_string(tuningAll.chars) + "\n";
  report += "all tuning faces, degraded:  class " + percent(tuningDegraded.classRight, tuningDegraded.chars) +
            ", weight " + percent(tuningDegraded.weightRight, tuningDegraded.chars) + ", both " +
            percent(tuningDegraded.bothRight, tuningDegraded.chars) + " of " + std::to_string(tuningDegraded.chars) +
            "\n";
  report += "all measured faces, clean:   class " + percent(measuredClean.classRight, measuredClean.chars) +
            ", weight " + percent(measuredClean.weightRight, measuredClean.chars) + ", both " +
            percent(measuredClean.bothRight, measuredClean.chars) + " of " + std::to_string(measuredClean.chars) + "\n";
  report += "all measured faces, degraded: class " + percent(measuredDegraded.classRight, measuredDegraded.chars) +
            ", weight " + percent(measuredDegraded.weightRight, measuredDegraded.chars) + ", both " +
            percent(measuredDegraded.bothRight, measuredDegraded.chars) + " of " +
            std::to_string(measuredDegraded.chars) + "\n";
  return true;
}

}  // namespace quvel::dictbuild
