// Specks read as punctuation in a word's gap, at a line's end or far smaller than any mark removed, and ー under a speck read ニ mended.

#include "recog_jpn/speck_marks.h"

#include <algorithm>

#include "records/circular_list.h"
#include "records/records.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/lost_stops.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// Letters with a mark's cell between them stand about two pitches apart;
// one pitch and a third still leaves no cell, even when a letter broken by
// noise moved its box's centre.
constexpr double kMaxCentres = 1.35;
// A mark read from a speck is narrow; a letter's stroke read as a mark is
// not this pass's business.
constexpr double kMaxWidth = 0.5;

bool punctuationMark(std::uint16_t c) {
  return c == sj::kIdeoComma || c == sj::kIdeoStop || c == sj::kComma || c == sj::kPeriod || c == sj::kMiddleDot;
}

// Longest side of a mark box that is a speck, as a share of the line's
// standard size: specks reach 0.13 where they shrank the standard size,
// the smallest printed 、 of light print is 0.15.
constexpr double kTinyShare = 0.13;

// A sign of the first row other than the dashes: 、。，．・ and the quotes,
// accents and dots a speck is read as.
bool tinyMarkCode(std::uint16_t c) { return isSymbolCode(c) && !isDashCode(c); }

// A sign at a line's end this many standard sizes or more from the text,
// and at most this share of the standard size, is a speck.
constexpr double kFarGap = 1.5;
constexpr double kFarShare = 0.2;
// A line of one box measures its standard size from that box alone; beside
// the field's character size, a box under this share of it is a speck: the
// smallest ring taken for a lone 。 is this share, a printed comma standing
// alone about twice it.
constexpr double kLoneShare = 0.2;

// A neighbour of Japanese text: a Japanese letter, ー, 、 or 。.
bool japaneseTextCode(std::uint16_t c) {
  return isJapaneseCode(c) || c == kCodeLongVowel || c == sj::kIdeoComma || c == sj::kIdeoStop;
}

// Longest side of a letter box that is a speck, as a share of the line's
// standard size: a printed kanji spans most of its cell.
constexpr double kTinyLetterShare = 0.2;
// A box whose shorter side is at most this share of its longer is a bar,
// which may be a piece of a dash up to a fifth of the standard size; a
// shorter one is a speck too.
constexpr double kBarShare = 1.0 / 3.0;
constexpr double kTinyBarShare = 0.15;
constexpr std::uint16_t kDagger = 0x81F5;  // †

// A reading whose printed shape fills most of a cell: a kanji other than
// 一, or †.
bool cellFillingCode(std::uint16_t c) { return (isKanjiCode(c) && !isDashCode(c)) || c == kDagger; }

bool sentenceMark(std::uint16_t c) { return c == sj::kIdeoComma || c == sj::kIdeoStop; }

constexpr std::uint16_t kKataNi = 0x836A;  // ニ
// The bar's least extent and the most columns specks over it fill, as
// shares of the box's width (ニ's upper stroke fills over half).
constexpr double kBarSpan = 0.8;
constexpr double kSpeckColumns = 0.25;

// Of the columns from `x1` to `x2`, those that hold ink in rows `y1` to
// `y2`: how many, and their extent (last - first + 1, 0 when none).
struct InkColumns {
  int count = 0, span = 0;
};
InkColumns inkColumns(const BitPicture& page, int x1, int x2, int y1, int y2) {
  InkColumns out;
  int first = -1;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y)
      if (page.black(x, y)) {
        if (first < 0) first = x;
        ++out.count;
        out.span = x - first + 1;
        break;
      }
  return out;
}

bool rowInked(const BitPicture& page, int x1, int x2, int y) { return inkColumns(page, x1, x2, y, y).count > 0; }

// Twice the centre of a box along the line.
int centre2(const Recg* b) { return b->x1 + b->x2; }

// Unlinks and frees every box between the line's first and last for which
// isSpeck holds; returns how many went.
template <class IsSpeck>
int dropInnerBoxes(Recg* head, IsSpeck isSpeck) {
  int dropped = 0;
  for (Recg* b = head->next->next; b != head && b->next != head; b = b->next) {
    if (!isSpeck(static_cast<const Recg*>(b))) continue;
    Recg* speck = b;
    b = b->prev;
    dorvane::listUnlink(speck);
    freeChosenBox(speck);
    ++dropped;
  }
  return dropped;
}

// The box at one end of the list and the gap to its neighbour along the line.
struct EdgeBox {
  Recg* box;
  const Recg* neighbour;
  int gap;
};
EdgeBox firstBox(Recg* head, bool vertical) {
  Recg* b = head->next;
  const Recg* n = b->next;
  return {b, n, vertical ? n->y1 - b->y2 - 1 : n->x1 - b->x2 - 1};
}
EdgeBox lastBox(Recg* head, bool vertical) {
  Recg* b = head->prev;
  const Recg* n = b->prev;
  return {b, n, vertical ? b->y1 - n->y2 - 1 : b->x1 - n->x2 - 1};
}

}  // namespace

bool speckMarkBetween(std::uint16_t mark, int width, int centres, int pitch, std::uint16_t prev, std::uint16_t next) {
  if (pitch <= 0 || !punctuationMark(mark)) return false;
  if (!isJapaneseCode(prev) || !isJapaneseCode(next)) return false;
  return centres <= kMaxCentres * pitch && width <= kMaxWidth * pitch;
}

int dropSpeckMarks(Recg* head) {
  if (head == nullptr) return 0;
  const int pitch = letterPitch(head);
  if (!readInCells(head, pitch)) return 0;
  return dropInnerBoxes(head, [pitch](const Recg* b) {
    const int centres = (centre2(b->next) - centre2(b->prev)) / 2;
    return speckMarkBetween(b->codes[0], b->x2 - b->x1 + 1, centres, pitch, b->prev->codes[0], b->next->codes[0]);
  });
}

bool speckOverBar(const CPICT_INFO* image, const Recg* box, std::uint16_t prev) {
  if (image == nullptr || image->pixels == nullptr || box->codes[0] != kKataNi) return false;
  if (!isKatakanaCode(prev) && prev != kCodeLongVowel) return false;
  const BitPicture page = BitPicture::fullRows(*image);
  const int w = box->x2 - box->x1 + 1;
  if (!page.holds(box->x1, box->y1, w, box->y2 - box->y1 + 1)) return false;
  int y = box->y2;
  while (y >= box->y1 && !rowInked(page, box->x1, box->x2, y)) --y;
  const int barBottom = y;
  while (y >= box->y1 && rowInked(page, box->x1, box->x2, y)) --y;
  const int barTop = y + 1;
  if (barBottom < box->y1 || y < box->y1) return false;  // no bar, or nothing over it
  if (inkColumns(page, box->x1, box->x2, barTop, barBottom).span < kBarSpan * w) return false;
  return inkColumns(page, box->x1, box->x2, box->y1, y).count <= kSpeckColumns * w;
}

bool tinySpeckMark(std::uint16_t mark, int longSide, int standard, std::uint16_t prev, std::uint16_t next) {
  if (standard <= 0 || !tinyMarkCode(mark)) return false;
  if (!japaneseTextCode(prev) || !japaneseTextCode(next)) return false;
  // A light print's middle dot may come near a speck's size between two
  // letters; none stands beside 、 or 。.
  if (mark == sj::kMiddleDot && !sentenceMark(prev) && !sentenceMark(next)) return false;
  return longSide <= kTinyShare * standard;
}

int dropTinySpeckMarks(const TextLine* line, Recg* head) {
  if (line == nullptr || head == nullptr) return 0;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  return dropInnerBoxes(head, [standard](const Recg* b) {
    const int longSide = std::max(b->x2 - b->x1, b->y2 - b->y1) + 1;
    return tinySpeckMark(b->codes[0], longSide, standard, b->prev->codes[0], b->next->codes[0]);
  });
}

bool edgeSpeckMark(std::uint16_t mark, int longSide, int gap, int standard, std::uint16_t neighbour) {
  if (standard <= 0 || !tinyMarkCode(mark)) return false;
  if (gap >= kFarGap * standard && longSide <= kFarShare * standard) return true;
  // A line's closing stop may have shrunk that far in faint or broken
  // print, and a list's bullet stands where a middle dot would.
  if (mark == sj::kIdeoStop || mark == sj::kMiddleDot) return false;
  return japaneseTextCode(neighbour) && longSide <= kTinyShare * standard;
}

int dropEdgeSpeckMarks(const TextLine* line, Recg* head, bool vertical) {
  if (line == nullptr || head == nullptr) return 0;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  int dropped = 0;
  for (const bool lineEnd : {false, true}) {
    if (head->next == head || head->next->next == head || head->next->next->next == head) break;
    const EdgeBox e = lineEnd ? lastBox(head, vertical) : firstBox(head, vertical);
    const int longSide = std::max(e.box->x2 - e.box->x1, e.box->y2 - e.box->y1) + 1;
    if (!edgeSpeckMark(e.box->codes[0], longSide, e.gap, standard, e.neighbour->codes[0])) continue;
    dorvane::listUnlink(e.box);
    freeChosenBox(e.box);
    ++dropped;
  }
  return dropped;
}

bool loneSpeck(std::uint16_t code, int longSide, int fieldStandard) {
  if (fieldStandard <= 0 || isDashCode(code) || code == sj::kMiddleDot) return false;
  return longSide < kLoneShare * fieldStandard;
}

int dropLoneSpeck(const Fld* field, Recg* head) {
  if (field == nullptr || head == nullptr || head->next == head || head->next->next != head) return 0;
  Recg* box = head->next;
  const int longSide = std::max(box->x2 - box->x1, box->y2 - box->y1) + 1;
  if (!loneSpeck(box->codes[0], longSide, std::min(field->charWidth, field->charHeight))) return 0;
  dorvane::listUnlink(box);
  freeChosenBox(box);
  return 1;
}

bool tinySpeckLetter(std::uint16_t letter, int longSide, int shortSide, int standard, std::uint16_t prev,
                     std::uint16_t next) {
  if (standard <= 0 || !cellFillingCode(letter)) return false;
  if (!japaneseTextCode(prev) || !japaneseTextCode(next)) return false;
  const double share = shortSide > kBarShare * longSide ? kTinyLetterShare : kTinyBarShare;
  return longSide <= share * standard;
}

int dropTinySpeckLetters(const TextLine* line, Recg* head) {
  if (line == nullptr || head == nullptr) return 0;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  const auto isSpeck = [standard](const Recg* b) {
    const int w = b->x2 - b->x1 + 1, h = b->y2 - b->y1 + 1;
    return tinySpeckLetter(b->codes[0], std::max(w, h), std::min(w, h), standard, b->prev->codes[0],
                           b->next->codes[0]);
  };
  // Specks come in clusters: one whose neighbour was a speck read as a
  // sign is looked at again once that neighbour went.
  int dropped = 0;
  for (int n = dropInnerBoxes(head, isSpeck); n > 0; n = dropInnerBoxes(head, isSpeck)) dropped += n;
  return dropped;
}

}  // namespace quvel::kestrun
