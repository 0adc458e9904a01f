/*
 * Measures how well a recognition dictionary set reads Japanese text by drawing known lines in
 * given fonts and comparing the answers with what was drawn. Prose is cut from manual pages, drawn
 * as horizontal or vertical line pictures, and each picture's ink boxes are read and measured
 * once. Several readings then start from those same boxes: the box reader, the line driver with
 * and without its context passes, the English variant and the text corrector. An edit-distance
 * alignment sorts the errors by character group, and two functions print the tallies. The
 * dictionary set and the table of line passes are process-wide state, so the set must be open
 * before lines are made and tests must not run side by side.
 */
#include "tools/dictbuild/recog/line_test.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/linerecog/line_size_statistics.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/records.h"
#include "records/text_line_list.h"
#include "langmodel/cell_correction.h"
#include "langmodel/model_files.h"
#include "platform/base/cp932.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/line_passes.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild::recog {

namespace fs = std::filesystem;

namespace {

// Indexed by LineGroup, so the order has to follow that enumeration.
constexpr const char* kGroupNames[kLineGroups] = {"kanji",      "hiragana",           "katakana",
                                                  "small kana", "Latin and digits",   "Greek and Cyrillic",
                                                  "symbols and box drawing"};
// Indexed by the reading constants that readFace uses to pick a tally.
constexpr const char* kReadingNames[kLineReadings] = {"boxes", "chosen", "context", "english", "corrected"};

constexpr int kDpi = 300;
constexpr int kMarginPx = 16;
constexpr double kTightTrackingEm = -0.12;  // neighbours touch

// The full-width code of an ASCII character, what the recognisers answer.
std::uint16_t fullWidthOf(std::uint16_t c) {
  if (c <= 0x20 || c >= 0x7F) return c;
  // For example 0x41 (A) becomes U+FF21, the full-width A, and then its Shift-JIS code. A
  // character without such a code keeps its ASCII value.
  const std::uint16_t wide = quvel::unicodeToSjisCode(static_cast<char32_t>(c - 0x21 + 0xFF01));
  return wide != 0 ? wide : c;
}

bool isJapanese(std::uint16_t c) { return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396) || c >= 0x889F; }

// Owns a field made for one reading.
struct FieldHolder {
  Fld* field = allocFld();
  FieldHolder() = default;
  // Copying is forbidden because two holders would free the same field.
  FieldHolder(const FieldHolder&) = delete;
  FieldHolder& operator=(const FieldHolder&) = delete;
  ~FieldHolder() {
    if (field != nullptr) freeFld(field);
  }
};

// One drawn line: its picture, its text and the boxes of its ink.
struct DrawnLine {
  RenderedText text;
  CPICT_INFO image{};
  LineCodes truth;               // the characters with ink, in order
  std::vector<quvel::Rect> boxes;  // touching characters united
  // Boxes holding two or more characters.
  int united = 0;
  double emPx = 0;
  bool vertical = false;
};

// Adds a character's ink box, united with the last box when they touch
// along the line.
void addInkBox(DrawnLine& d, const quvel::Rect& r, std::vector<int>& members) {
  // The test looks along the reading direction only, and neighbouring pixels count as touching:
  // after a box ending at x2 = 40, a character starting at 41 is joined and one starting at 42 is
  // not.
  const bool touches = !d.boxes.empty() && (d.vertical ? r.y1 <= d.boxes.back().y2 + 1 : r.x1 <= d.boxes.back().x2 + 1);
  if (touches) {
    quvel::Rect& u = d.boxes.back();
    u = {std::min(u.x1, r.x1), std::min(u.y1, r.y1), std::max(u.x2, r.x2), std::max(u.y2, r.y2)};
    // members runs parallel to the boxes. Counting only the step from one to two makes a box of
    // three characters add one to united, not two.
    if (++members.back() == 2) ++d.united;
  } else {
    d.boxes.push_back(r);
    members.push_back(1);
  }
}

// The style of line `index` of the test: 8 to 14 points, every third line
// set tight.
LineStyle testLineStyle(std::size_t index) {
  // Index 2 gives 10 points, or 41.67 pixels at 300 dpi, and is set tight; index 4 gives 12
  // points, or 50 pixels, at normal spacing.
  const int points = 8 + static_cast<int>(index % 7);
  LineStyle style;
  style.emPx = points * kDpi / 72.0;
  style.trackingEm = index % 3 == 2 ? kTightTrackingEm : 0;
  return style;
}

bool drawLine(FontFace& face, const LineCodes& codes, std::size_t index, DrawnLine& d) {
  const LineStyle style = testLineStyle(index);
  d.emPx = style.emPx;
  d.text = renderLine(face, codes, style, kMarginPx, Degradation{}, false);
  // A line is given up as soon as one character cannot be placed or is missing from the font,
  // since its truth would name something not in the picture.
  if (d.text.placed != codes.size()) return false;
  std::vector<int> members;
  for (const CharTruth& c : d.text.chars) {
    if (c.missing) return false;
    // Spaces leave no ink, so they enter neither the truth nor the boxes and a reader is not
    // charged for them.
    if (!c.ink) continue;
    d.truth.push_back(fullWidthOf(c.code));
    addInkBox(d, *c.ink, members);
  }
  if (d.boxes.empty()) return false;
  d.image = bitPicture(d.text.bits, kDpi);
  return true;
}

// One run of a vertical line: Japanese text set in the column, or a Latin
// word (single-byte codes) set on its side, turned a quarter turn right.
struct ColumnPiece {
  BitImage bits;
  // Codes with their ink boxes, in the coordinates of this piece.
  std::vector<std::pair<std::uint16_t, quvel::Rect>> inks;
};

bool drawColumnPiece(FontFace& face, const LineCodes& codes, bool latin, const LineStyle& base, ColumnPiece& piece) {
  LineStyle style = base;
  // Latin is first drawn as a horizontal line and turned afterwards.
  style.vertical = !latin;
  const RenderedText r = renderLine(face, codes, style, 2, Degradation{}, false);
  if (r.placed != codes.size()) return false;
  for (const CharTruth& c : r.chars) {
    if (c.missing) return false;
    if (c.ink) piece.inks.push_back({c.code, *c.ink});
  }
  if (!latin) {
    piece.bits = r.bits;
    return true;
  }
  // Turned right: (x, y) goes to (h - 1 - y, x).
  const int h = r.bits.height;
  // The quarter turn swaps width and height.
  piece.bits = BitImage(h, r.bits.width);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < r.bits.width; ++x)
      if (r.bits.black(x, y)) piece.bits.set(h - 1 - y, x, true);
  // The old bottom edge becomes the left one, so y2 gives the new x1. With h = 10, the box (2, 3,
  // 5, 7) turns into (2, 2, 6, 5), still with x1 <= x2 and y1 <= y2.
  for (auto& [code, ink] : piece.inks) ink = {h - 1 - ink.y2, ink.x1, h - 1 - ink.y1, ink.x2};
  return true;
}

// A vertical line: its Japanese runs set in the column and its Latin words
// on their side, stacked top to bottom and centred on the column.
bool drawVerticalLine(FontFace& face, const LineCodes& codes, std::size_t index, DrawnLine& d) {
  const LineStyle style = testLineStyle(index);
  d.emPx = style.emPx;
  d.vertical = true;
  std::vector<ColumnPiece> pieces;
  for (std::size_t i = 0; i < codes.size();) {
    // A run goes on while the codes stay on the same side of 0x80: two kanji, "ls" and one kana
    // make three pieces.
    const bool latin = codes[i] < 0x80;
    std::size_t j = i;
    while (j < codes.size() && (codes[j] < 0x80) == latin) ++j;
    ColumnPiece piece;
    if (!drawColumnPiece(face, LineCodes(codes.begin() + i, codes.begin() + j), latin, style, piece)) return false;
    pieces.push_back(std::move(piece));
    i = j;
  }
  // The widest piece must be known before any piece can be centred, so all of them are drawn first
  // and copied afterwards.
  int width = 0, height = 2 * kMarginPx;
  for (const ColumnPiece& p : pieces) width = std::max(width, p.bits.width), height += p.bits.height;
  width += 2 * kMarginPx;
  d.text.bits = BitImage(width, height);
  std::vector<int> members;
  int top = kMarginPx;
  for (const ColumnPiece& p : pieces) {
    const int left = (width - p.bits.width) / 2;
    for (int y = 0; y < p.bits.height; ++y)
      for (int x = 0; x < p.bits.width; ++x)
        if (p.bits.black(x, y)) d.text.bits.set(left + x, top + y, true);
    for (const auto& [code, ink] : p.inks) {
      d.truth.push_back(fullWidthOf(code));
      // Moves the box from the piece to the whole line. The pieces are stacked downwards in text
      // order, which the touching test relies on, as it compares with the last box only.
      addInkBox(d, {ink.x1 + left, ink.y1 + top, ink.x2 + left, ink.y2 + top}, members);
    }
    top += p.bits.height;
  }
  if (d.boxes.empty()) return false;
  d.image = bitPicture(d.text.bits, kDpi);
  return true;
}

// A horizontal field of one line; the line's box list is `boxes` when given,
// else a box per rectangle of the drawn line.
TextLine* makeField(const DrawnLine& d, FieldHolder& f, const Recg* boxes) {
  // The returned line sits in the list of f's field, so the holder has to stay alive as long as
  // the line is used.
  if (f.field == nullptr) return nullptr;
  Fld* fld = f.field;
  // The fraction is cut off: 41.67 pixels become 41.
  const auto em = static_cast<std::int16_t>(d.emPx);
  fld->charWidth = fld->charHeight = fld->refHeight = em;
  fld->charGap = 1;
  fld->attr.direction = d.vertical ? kDirectionVertical : kDirectionHorizontal;
  TextLine* line = createTextLine(&fld->lines);
  if (line == nullptr) return nullptr;
  const quvel::Rect& first = d.boxes.front();
  line->x1 = first.x1, line->y1 = first.y1, line->x2 = first.x2, line->y2 = first.y2;
  // The line's rectangle is the union of its boxes, also when a ready box list is copied in below.
  for (const quvel::Rect& r : d.boxes) {
    line->x1 = std::min(line->x1, r.x1);
    line->y1 = std::min(line->y1, r.y1);
    line->x2 = std::max(line->x2, r.x2);
    line->y2 = std::max(line->y2, r.y2);
  }
  line->stdWidth = line->stdHeight = em;
  if (boxes != nullptr) return copyRecgList(boxes, &line->recg) == 1 ? line : nullptr;
  for (const quvel::Rect& r : d.boxes) {
    Recg* b = createRecg(&line->recg);
    if (b == nullptr) return nullptr;
    b->x1 = r.x1, b->y1 = r.y1, b->x2 = r.x2, b->y2 = r.y2;
  }
  return line;
}

LineCodes firstCodes(const Recg* head) {
  LineCodes codes;
  if (head == nullptr) return codes;
  // The list is circular and its head carries no character, so an empty list gives no codes.
  // Element 0 of a box's codes is taken as its answer.
  for (const Recg* b = head->next; b != head; b = b->next) codes.push_back(b->codes[0]);
  return codes;
}

// The line driver on a field of the recognised boxes; the context passes
// run or stand aside.
LineCodes chosenReading(DrawnLine& d, const Recg* recognised, const TextLine& measured, bool context, bool english,
                        std::vector<CellRect>* rects = nullptr) {
  using kestrun::LinePasses;
  LinePasses& table = kestrun::linePasses();
  // The pass table is shared by the whole process. It is put back before the single return at the
  // end, so a new early return in between would leave the passes switched off for later readings.
  const LinePasses saved = table;
  if (!context) {
    // Takes over the entries of the pending table for these five passes; the rest of the table
    // stays in force.
    const LinePasses none = kestrun::pendingLinePasses();
    table.mergeSplitPass = none.mergeSplitPass;
    table.lookAlikePass = none.lookAlikePass;
    table.markAndBarPass = none.markAndBarPass;
    table.bracketPairPass = none.bracketPairPass;
    table.katakanaWordCheck = none.katakanaWordCheck;
  }
  // Each reading works on a fresh field with a copy of the boxes, so the recognised boxes remain
  // as they were for the next reading.
  FieldHolder f;
  LineCodes codes;
  if (TextLine* line = makeField(d, f, recognised); line != nullptr) {
    f.field->attr.mixedEuropean = english ? 1 : 0;
    // The new line has not been measured itself, so it takes the sizes of the line that was.
    setLineSizes(line, lineSizesOf(measured));
    // When the driver fails, the codes stay empty and the tally counts every character of the line
    // as an error.
    if (selectRecogPass(&d.image, f.field, 0, d.vertical ? 2 : 1) == 1) {
      codes = firstCodes(line->chosen);
      // Filled in the same order as the codes, so entry i of both belongs to the same character.
      if (rects)
        for (const Recg* b = line->chosen->next; b != line->chosen; b = b->next)
          rects->push_back(CellRect{b->x1, b->y1, b->x2, b->y2});
    }
  }
  table = saved;
  return codes;
}

// The corrector over a line's chosen codes and boxes, candidates read
// again from the line's image by the recogniser.
LineCodes correctLine(const DrawnLine& d, const LineCodes& codes, const std::vector<CellRect>& boxes,
                      const langmodel::CorrectorModels& models) {
  // The character reader below is given the width but no row length, so rows must be padded to
  // four bytes: a width of 100 needs 16 bytes. Otherwise, or when codes and boxes differ in
  // number, the line comes back uncorrected.
  if (codes.size() != boxes.size() || d.image.bytesPerRow != (d.image.width + 31) / 32 * 4) return codes;
  std::vector<TextCell> cells(codes.size());
  std::vector<CellRect> rects = {CellRect{}};  // element 0: the placeholder
  for (std::size_t i = 0; i < codes.size(); ++i) {
    CharacterCell c;
    c.code = codes[i];
    // Shifted by one because of the placeholder at element 0.
    c.rectIndex = static_cast<std::int16_t>(i + 1);
    writeCharacterCell(cells[i], c);
    rects.push_back(boxes[i]);
  }
  const langmodel::CandidateReader read = [&d](const CellRect& r, std::vector<langmodel::ReadCandidate>& out) {
    constexpr std::int16_t kCapacity = 10;
    const std::int32_t box[4] = {r.x1, r.y1, r.x2, r.y2};
    std::uint16_t found[kCapacity] = {}, distances[kCapacity] = {};
    const std::int16_t n = Rcg_Char_Dist(d.image.pixels, static_cast<std::int16_t>(d.image.width),
                                         static_cast<std::int16_t>(d.image.height), box, found, distances, kCapacity);
    // The count is capped at the arrays' size, and a zero or negative count adds no candidate.
    for (std::int16_t k = 0; k < std::min(n, kCapacity); ++k) out.push_back({found[k], distances[k]});
  };
  (void)langmodel::correctCells(cells, rects, models, read, false);
  // The corrector changes the cells in place, so the answer is read back from them.
  LineCodes out;
  for (const TextCell& c : cells) out.push_back(readTextCell(c).code);
  return out;
}

void readFace(FontFace& face, const std::vector<LineCodes>& texts, LineTestFigures& fig, bool english,
              bool vertical, const langmodel::CorrectorModels* corrector) {
  const DrawnLines lines(face, texts, vertical);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ++fig.lines;
    fig.unitedBoxes += lines.unitedBoxes(i);
    const LineCodes& truth = lines.truth(i);
    tallyLine(truth, lines.boxReading(i), fig.readings[kBoxReader]);
    tallyLine(truth, lines.driverReading(i, false), fig.readings[kWithoutContext]);
    tallyLine(truth, lines.driverReading(i, true), fig.readings[kAllPasses]);
    // Without the English recogniser or the corrector, these tallies stay empty, and the printing
    // functions leave their rows out.
    if (english) tallyLine(truth, lines.driverReading(i, true, true), fig.readings[kWithEnglish]);
    if (corrector) tallyLine(truth, lines.correctedReading(i, *corrector), fig.readings[kCorrected]);
  }
}

std::string folderWithSlash(const fs::path& folder) {
  std::string f = folder.string();
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

}  // namespace

// One line drawn, its boxes read and the line measured.
struct DrawnLines::Line {
  DrawnLine drawn;
  FieldHolder field;
  // Points into the field above and shares its lifetime.
  TextLine* line = nullptr;
};

DrawnLines::DrawnLines(FontFace& face, const std::vector<LineCodes>& texts, bool vertical) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto l = std::make_unique<Line>();
    // Style depends on the position in texts, not on the lines kept, so a skipped line does not
    // shift the sizes of those after it. Since lines can drop out here, index i of this object
    // need not be index i of texts.
    if (!(vertical ? drawVerticalLine(face, texts[i], i, l->drawn) : drawLine(face, texts[i], i, l->drawn))) continue;
    l->line = makeField(l->drawn, l->field, nullptr);
    if (l->line == nullptr) continue;
    bool read = true;
    for (Recg* b = l->line->recg->next; read && b != l->line->recg; b = b->next) {
      // The first box that cannot be read ends the loop, and the whole line is then left out of
      // the figures.
      read = recognizeChar(&l->drawn.image, b, nullptr, vertical ? 2 : 1) >= 1;
      b->segKind = kSegPlain;
    }
    if (!read) continue;
    // Measuring comes after the boxes are read; the driver readings later take their sizes from
    // this result.
    if (vertical)
      measureLineV(l->line, &l->field.field->attr, &l->drawn.image);
    else
      measureLineH(l->line, &l->field.field->attr, &l->drawn.image);
    lines_.push_back(std::move(l));
  }
}

// Defined here because Line is complete only in this file, which destroying the owned lines
// requires.
DrawnLines::~DrawnLines() = default;

std::size_t DrawnLines::size() const { return lines_.size(); }
const LineCodes& DrawnLines::truth(std::size_t i) const { return lines_[i]->drawn.truth; }
int DrawnLines::unitedBoxes(std::size_t i) const { return lines_[i]->drawn.united; }
LineCodes DrawnLines::boxReading(std::size_t i) const { return firstCodes(lines_[i]->line->recg); }
LineCodes DrawnLines::driverReading(std::size_t i, bool context, bool english) const {
  Line& l = *lines_[i];
  return chosenReading(l.drawn, l.line->recg, *l.line, context, english);
}

LineCodes DrawnLines::correctedReading(std::size_t i, const langmodel::CorrectorModels& models) const {
  Line& l = *lines_[i];
  std::vector<CellRect> rects;
  // The corrector starts from the reading with all context passes and without English, so its
  // tally compares directly with that one.
  const LineCodes codes = chosenReading(l.drawn, l.line->recg, *l.line, true, false, &rects);
  return correctLine(l.drawn, codes, rects, models);
}

std::string gunzipText(const fs::path& path) {
  std::string out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buffer[8192];
  // The loop ends at the end of the file or at a read error, and text unpacked before an error is
  // kept. A file that does not open gives an empty string.
  for (int n; (n = gzread(f, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  gzclose(f);
  return out;
}

const char* lineGroupName(int group) { return kGroupNames[group]; }
const char* lineReadingName(int reading) { return kReadingNames[reading]; }

LineGroup lineGroupOf(std::uint16_t c) {
  static constexpr std::uint16_t kSmall[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3,
                                             0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362,
                                             0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
  // Small kana lie inside the hiragana and katakana ranges, so they have to be picked out before
  // those are tested.
  if (std::find(std::begin(kSmall), std::end(kSmall), c) != std::end(kSmall)) return kSmallKanaGroup;
  if (c >= 0x889F) return kKanjiGroup;
  if (c >= 0x829F && c <= 0x82F1) return kHiraganaGroup;
  if (c >= 0x8340 && c <= 0x8396) return kKatakanaGroup;
  if (c >= 0x824F && c <= 0x829A) return kLatinDigitGroup;
  if ((c >= 0x839F && c <= 0x83D6) || (c >= 0x8440 && c <= 0x8491)) return kGreekCyrillicGroup;
  return kSymbolGroup;
}

int LineTally::errorCount() const {
  // Inserted characters match nothing in the truth and so have no group; they are added
  // separately.
  int n = insertions;
  for (int e : errors) n += e;
  return n;
}

int LineTally::charCount() const {
  int n = 0;
  for (int c : chars) n += c;
  return n;
}

// Insertions count as errors but not as characters, so the rate can exceed 100. An empty tally
// gives 0.
double LineTally::rate() const { return charCount() ? 100.0 * errorCount() / charCount() : 0; }

void tallyLine(const LineCodes& truth, const LineCodes& read, LineTally& t) {
  const std::size_t n = truth.size(), m = read.size();
  // Cell (i, j) holds the fewest edits that turn the first i characters of the truth into the
  // first j of the reading.
  std::vector<int> d((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * (m + 1) + j]; };
  for (std::size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (truth[i - 1] == read[j - 1] ? 0 : 1)});
  // Counts the truth's characters whether they were read correctly or not; these are the
  // denominators of the rates.
  for (std::uint16_t c : truth) ++t.chars[lineGroupOf(c)];
  // Walks back from the last cell to find which edits were made. The diagonal is tried first, so a
  // wrong character counts as one confusion where alignments tie. Truth ABC read as AXCD gives one
  // insertion (D), two matches and the confusion B>X.
  for (std::size_t i = n, j = m; i > 0 || j > 0;) {
    if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + (truth[i - 1] == read[j - 1] ? 0 : 1)) {
      if (truth[i - 1] != read[j - 1]) {
        ++t.errors[lineGroupOf(truth[i - 1])];
        ++t.confusions[{truth[i - 1], read[j - 1]}];
      }
      --i, --j;
    } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
      ++t.errors[lineGroupOf(truth[i - 1])];
      --i;
    } else {
      // Reached when neither other step explains the cell, so j is above 0 here.
      ++t.insertions;
      --j;
    }
  }
}

std::string stripRoff(const std::string& line) {
  std::string out;
  // Lines starting with a dot or an apostrophe are formatting requests and give no text.
  if (line.empty() || line[0] == '.' || line[0] == '\'') return out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (++i >= line.size()) break;
    const char e = line[i];
    if (e == 'f' || e == '*') {  // font change, string: one name character or (xx
      // Stops on the last character of the name, and the loop's own step then leaves it: \fB skips
      // the B and \f(CW skips (CW, so "\fBls\fR" comes out as "ls".
      if (i + 1 < line.size() && line[i + 1] == '(') i += 3;
      else ++i;
    } else if (e == '(') {       // special character
      i += 2;
    } else if (e == '-') {
      out += '-';
    } else if (e == 'e' || e == '\\') {
      // Escapes not named in this chain disappear together with their letter.
      out += '\\';
    }
  }
  return out;
}

LineCodes proseCodes(const std::string& text, bool halfWidthLatin) {
  LineCodes codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 sequence. The bytes E3 81 82 make three: 3, then
    // 0xC1, then 0x3042, the hiragana a.
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t ch = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // The bound stops a sequence cut off at the end of the text from reading past it.
    for (int k = 1; k < len && i + k < text.size(); ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += static_cast<std::size_t>(len);
    if (halfWidthLatin && ch >= 0x20 && ch < 0x7F) {
      // Leading spaces are dropped and a row of spaces shrinks to one.
      if (ch != 0x20 || (!codes.empty() && codes.back() != 0x20)) codes.push_back(static_cast<std::uint16_t>(ch));
      continue;
    }
    if (ch > 0x20 && ch < 0x7F) ch = ch - 0x21 + 0xFF01;
    const std::uint16_t code = quvel::unicodeToSjisCode(ch);
    // Drops characters without a code, single-byte codes such as the plain space, and the
    // full-width space 0x8140, which lies just below the limit.
    if (code >= 0x8141) codes.push_back(code);
  }
  return codes;
}

namespace {

// The lines and the pages they came from.
std::vector<LineCodes> proseLinesFrom(const fs::path& manuals, std::size_t count, std::size_t length,
                                      bool halfWidthLatin, std::vector<fs::path>* used) {
  std::vector<fs::path> pages;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(manuals / "man1", ec))
    if (e.path().extension() == ".gz") pages.push_back(e.path());
  // Directory order is unspecified; sorting makes the same manuals give the same lines on every
  // run.
  std::sort(pages.begin(), pages.end());
  std::vector<LineCodes> lines;
  for (const fs::path& page : pages) {
    const std::string text = gunzipText(page);
    for (std::size_t start = 0; start < text.size() && lines.size() < count;) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const LineCodes codes = proseCodes(stripRoff(text.substr(start, end - start)), halfWidthLatin);
      start = end + 1;
      // Lines with fewer than eight Japanese characters are passed over.
      if (std::count_if(codes.begin(), codes.end(), isJapanese) < 8) continue;
      // A tail of four characters or fewer is dropped. With a length of 24, 50 codes give two
      // pieces and lose the last 2, while 53 codes give a third piece of 5.
      for (std::size_t k = 0; k + 4 < codes.size() && lines.size() < count; k += length)
        lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(k),
                           codes.begin() + static_cast<std::ptrdiff_t>(std::min(codes.size(), k + length)));
    }
    // A page counts as used once it has been read, even if it gave no line.
    if (used) used->push_back(page);
    if (lines.size() >= count) break;
  }
  return lines;
}

}  // namespace

std::vector<LineCodes> manualProseLines(const fs::path& manuals, std::size_t count, std::size_t length,
                                        bool halfWidthLatin) {
  return proseLinesFrom(manuals, count, length, halfWidthLatin, nullptr);
}

// Follows the same walk as manualProseLines, so equal count and length name the pages those lines
// came from in full-width mode.
std::vector<fs::path> manualProsePages(const fs::path& manuals, std::size_t count, std::size_t length) {
  std::vector<fs::path> used;
  (void)proseLinesFrom(manuals, count, length, false, &used);
  return used;
}

bool runLineTest(const LineTestOptions& options, std::vector<LineTestFigures>& out, std::string* error) {
  // The skipped lines are read as well and then cut from the front, so a test can use lines that
  // lie after those of another.
  std::vector<LineCodes> lines =
      manualProseLines(options.manuals, options.lines + options.skip, options.length, options.halfWidthLatin);
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(options.skip, lines.size())));
  if (lines.empty()) {
    if (error) *error = "no Japanese prose in " + (options.manuals / "man1").string() + " (manpages-ja)";
    return false;
  }
  kestrun::DictionarySetPaths paths(folderWithSlash(options.set));
  // Learning stays out of the set's folder.
  const fs::path user = fs::temp_directory_path() / ("dictbuild-lines-" + std::to_string(::getpid()));
  paths.userTemplates = (user / "brevik10lrn.lin").string();
  paths.userIndex = (user / "brevik10lrnspl.lin").string();
  if (kestrun::openDictionarySet(paths) != 1) {
    if (error) *error = std::string("the set does not open: ") + getRecogDicMessage();
    (void)closeRecogDic();
    return false;
  }
  // The English runs are read again only when the English recogniser opens.
  const fs::path englishMap = options.englishMap.empty() ? options.set / "brevik10english.lin" : options.englishMap;
  // A missing English recogniser or corrector is reported through progress and does not fail the
  // test; only its reading is absent.
  const bool english = openEnglishRecogDic(englishMap.c_str(), nullptr, 0, "", "") == 1;
  if (!english && options.progress) options.progress("no English recogniser (" + englishMap.string() + ")");
  // The corrector's files of the set, when it has them.
  const fs::path correctorFolder = options.corrector.empty() ? options.set : options.corrector;
  std::string correctorWhy;
  const std::unique_ptr<langmodel::CorrectorModels> corrector = langmodel::openCorrectorModels(
      (correctorFolder / "THREAD.DIC").string(), (correctorFolder / "Kanji_ngram").string(), &correctorWhy);
  if (!corrector && options.progress) options.progress("no text corrector: " + correctorWhy);
  for (const std::string& key : options.faces) {
    const std::string keys[] = {key};
    const FontDiscovery found = discoverFonts(keys, true);
    // A face that is not found or does not open is passed over and leaves no entry in the figures,
    // and the function can still return true.
    if (found.found.empty()) continue;
    std::string why;
    auto face = FontFace::open(found.found.front(), &why);
    if (face == nullptr) continue;
    if (options.progress) options.progress("reading " + std::to_string(lines.size()) + " lines in " + key);
    LineTestFigures fig;
    fig.face = key;
    readFace(*face, lines, fig, english, false, corrector.get());
    out.push_back(std::move(fig));
    if (!options.verticalLines) continue;
    if (options.progress) options.progress("reading " + std::to_string(lines.size()) + " vertical lines in " + key);
    // Vertical lines get an entry of their own, marked by the V after the face's name.
    LineTestFigures column;
    column.face = key + " V";
    readFace(*face, lines, column, english, true, corrector.get());
    out.push_back(std::move(column));
  }
  (void)closeRecogDic();
  closeEnglishRecogDic();
  std::error_code ec;
  // With the error code given, a folder that cannot be removed does not throw or change the
  // result.
  fs::remove_all(user, ec);
  return true;
}

std::string lineTestText(const std::vector<LineTestFigures>& figures) {
  std::string out;
  char buf[256];
  for (const LineTestFigures& f : figures) {
    for (int r = 0; r < kLineReadings; ++r) {
      const LineTally& t = f.readings[r];
      if ((r == kWithEnglish || r == kCorrected) && t.charCount() == 0) continue;
      // The buffer is reused for each part, and a part longer than it is cut off, not written past
      // the end.
      std::snprintf(buf, sizeof buf, "%-13s %-7s CER %5.2f %% (%d of %d, %d inserted; %d lines, %d united boxes)",
                    f.face.c_str(), kReadingNames[r], t.rate(), t.errorCount(), t.charCount(), t.insertions, f.lines,
                    f.unitedBoxes);
      out += buf;
      for (int g = 0; g < kLineGroups; ++g) {
        std::snprintf(buf, sizeof buf, "; %s %d/%d", kGroupNames[g], t.errors[g], t.chars[g]);
        out += buf;
      }
      out += '\n';
    }
  }
  return out;
}

std::string lineConfusionsText(const std::vector<LineTestFigures>& figures, int most) {
  auto utf8 = [](std::uint16_t code) {
    // Splits a code into its two bytes, high byte first: 0x889F becomes 88 9F. A pair that cannot
    // be converted prints as a replacement or a question mark.
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return quvel::cp932ToUtf8(std::string_view(bytes, 2), quvel::Unconvertible::Replace).value_or("?");
  };
  std::string out;
  for (const LineTestFigures& f : figures)
    for (int r = 0; r < kLineReadings; ++r) {
      if ((r == kWithEnglish || r == kCorrected) && f.readings[r].charCount() == 0) continue;
      std::vector<std::pair<int, std::pair<std::uint16_t, std::uint16_t>>> top;
      // Counts are stored negated so that an ascending sort puts the most frequent first: 5 and 2
      // become -5 and -2. Equal counts fall back to the order of the codes, which keeps the text
      // the same between runs.
      for (const auto& [pair, n] : f.readings[r].confusions) top.push_back({-n, pair});
      std::sort(top.begin(), top.end());
      out.append(f.face).append(" ").append(kReadingNames[r]).append(" confusions:");
      // Only substitutions are listed, as truth>read with the count; missed and inserted
      // characters are not in the confusions.
      for (int k = 0; k < most && k < static_cast<int>(top.size()); ++k) {
        out.push_back(' ');
        out.append(utf8(top[k].second.first)).push_back('>');
        out.append(utf8(top[k].second.second)).push_back(' ');
        out.append(std::to_string(-top[k].first));
      }
      out.push_back('\n');
    }
  return out;
}

}  // namespace quvel::dictbuild::recog
