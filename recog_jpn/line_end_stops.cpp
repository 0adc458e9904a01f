// The ideographic full stop put back after the last kana of a light line.

#include "recog_jpn/line_end_stops.h"

#include <algorithm>

#include "records/circular_list.h"
#include "records/records.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/ink_bounds.h"
#include "recog_jpn/lost_stops.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// 。 is about three tenths of the standard size; its specks span less when
// the ring's ends are lost.
constexpr double kStopShareMin = 0.2;
constexpr double kStopShareMax = 0.45;
constexpr double kRingRoundness = 0.6;
constexpr int kMinPixels = 4;
// A ring's specks start within half a pitch of the letter before it.
constexpr double kMaxLead = 0.5;
// Rows the stop may hang below the line's foot.
constexpr int kFootSlack = 2;
// A paragraph's last line leaves at least this many pitches of its column
// empty after its last letter; full lines end up to a pitch apart where
// Latin letters of half a pitch fill some of them.
constexpr int kParagraphEndPitches = 2;
// A line that ends this much short of the field's full lines had room for
// one more cell: a 。 that fitted stood there (one that did not opens the
// next line). Full lines end up to a pitch apart (kParagraphEndPitches).
constexpr double kLostCellPitches = 1.1;
// 。 is about three tenths of the pitch; it stands an eighth of a pitch
// after the letter before it.
constexpr double kStopShareOfPitch = 0.3;

// The kana that close a sentence of prose, last first (0 ends a shorter
// one): です ます (ません) しょう (でしょう ましょう) ください (ました でした)
// ある (である). Light print loses the marks and the smallness of kana
// before the voicing marks are read: です may still read てす, and しょう
// しよう (also a sentence's own close, the volitional of する).
constexpr std::uint16_t kSentenceEnds[][3] = {
    {0x82B7, 0x82C5, 0},      {0x82B7, 0x82C4, 0},      {0x82B7, 0x82DC, 0}, {0x82F1, 0x82B9, 0},
    {0x82A4, 0x82E5, 0x82B5}, {0x82A4, 0x82E6, 0x82B5}, {0x82A2, 0x82B3, 0}, {0x82BD, 0x82B5, 0},
    {0x82E9, 0x82A0, 0},
};

// The far end (`edge`: x2 right, y2 foot) of the field's other lines that
// hold boxes: where the field's full lines end; -1 when the line stands
// alone.
int columnEnd(const Fld* field, const TextLine* line, std::int32_t TextLine::*edge) {
  int end = -1;
  if (field == nullptr || field->lines == nullptr) return end;
  for (const TextLine* l = field->lines->next; l != nullptr && l != field->lines; l = l->next)
    if (l != line && l->chosen != nullptr && l->chosen->next != l->chosen) end = std::max(end, l->*edge);
  return end;
}

}  // namespace

int inklessStops(const CPICT_INFO* image, const Fld* field) {
  int count = 0;
  if (image == nullptr || field == nullptr || field->lines == nullptr) return count;
  for (const TextLine* l = field->lines->next; l != nullptr && l != field->lines; l = l->next) {
    if (l->chosen == nullptr) continue;
    for (const Recg* box = l->chosen->next; box != l->chosen; box = box->next) {
      Rect ink{};
      int pixels = 0;
      if (box->codes[0] == sj::kIdeoStop && !inkBounds(image, Rect{box->x1, box->y1, box->x2, box->y2}, ink, pixels))
        ++count;
    }
  }
  return count;
}

int pageInklessStops(const CPICT_INFO* image, const Fld* field) {
  if (field == nullptr) return 0;
  int count = inklessStops(image, field);
  // The page's fields form a ring through the list's head, which holds no
  // lines; a field standing alone links to nothing.
  for (const Fld* f = field->next; f != nullptr && f != field; f = f->next) count += inklessStops(image, f);
  return count;
}

namespace {

// The lines of a page's fields read so far that show this many stops put
// back into empty cells tell that its print loses stops without a trace
// (blurred print whose thin rings a threshold took away), as light print
// does; whole print keeps its rings.
constexpr int kInklessStopsShown = 1;

// Another line of the field follows `line`. The lines are read in order:
// the next one holds no boxes yet.
bool followedInField(const Fld* field, const TextLine* line) {
  return line->next != nullptr && line->next != field->lines;
}

// Whether a line of `field` with no ink after its closing sentence lost a
// stop there: on a page of light print when another line of the field
// follows (a heading or a list item may end a field on the same words
// without one), on any page when the lines of the page's fields read so
// far show kInklessStopsShown stops put back into empty cells (so that a
// field's first lines and a short paragraph's get theirs too).
bool bareStopShown(const CPICT_INFO* image, const Fld* field, const TextLine* line, bool lightPrint) {
  if (lightPrint && followedInField(field, line)) return true;
  return pageInklessStops(image, field) >= kInklessStopsShown;
}

// The box of a 。 whose ring is gone, in its place after `last`.
Rect bareStopRect(const TextLine* line, const Recg* last, int pitch) {
  const int size = static_cast<int>(kStopShareOfPitch * pitch);
  const int x1 = last->x2 + 1 + pitch / 8;
  return Rect{x1, line->y2 - size, x1 + size, line->y2};
}

}  // namespace

bool sentenceEndKana(const Recg* head) { return head != nullptr && sentenceEndsAt(head, head->prev); }

bool sentenceEndsAt(const Recg* head, const Recg* last) {
  if (head == nullptr || last == nullptr) return false;
  return std::any_of(std::begin(kSentenceEnds), std::end(kSentenceEnds), [&](const std::uint16_t(&end)[3]) {
    const Recg* box = last;
    for (const std::uint16_t code : end) {
      if (code == 0) break;
      if (box == head || box->codes[0] != code) return false;
      box = box->prev;
    }
    return true;
  });
}

bool paragraphEndStopGone(const Fld* field, const TextLine* line, const Recg* head, int pitch) {
  if (field == nullptr || line == nullptr || head == nullptr || pitch <= 0 || field->column > 0) return false;
  const Recg* last = head->prev;
  if (last == head || !sentenceEndKana(head)) return false;
  const int right = columnEnd(field, line, &TextLine::x2);
  return right >= 0 && right - last->x2 >= kParagraphEndPitches * pitch;
}

bool lineStopGone(const Fld* field, const TextLine* line, const Recg* head, int pitch) {
  return line != nullptr && field != nullptr && followedInField(field, line) && closesShort(field, line, head, pitch);
}

bool closesShort(const Fld* field, const TextLine* line, const Recg* head, int pitch) {
  if (field == nullptr || line == nullptr || head == nullptr || pitch <= 0 || field->column > 0) return false;
  const Recg* last = head->prev;
  if (last == head || !sentenceEndKana(head)) return false;
  const int right = columnEnd(field, line, &TextLine::x2);
  return right >= 0 && right - last->x2 >= kLostCellPitches * pitch;
}

bool stopRemnantInk(const TextLine* line, const Rect& ink, int lastX2, int pitch) {
  if (line == nullptr || pitch <= 0) return false;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  const int longer = std::max(ink.x2 - ink.x1 + 1, ink.y2 - ink.y1 + 1);
  if (standard <= 0 || longer > kStopShareMax * standard) return false;
  if (ink.x1 - lastX2 - 1 > kMaxLead * pitch || ink.x2 > lastX2 + pitch) return false;
  return 2 * ink.y1 >= line->y1 + line->y2 && ink.y2 <= line->y2 + kFootSlack;
}

bool lineEndStopInk(const TextLine* line, const Rect& ink, int pixels, int lastX2, int pitch) {
  if (line == nullptr || pitch <= 0 || pixels < kMinPixels) return false;
  const int w = ink.x2 - ink.x1 + 1, h = ink.y2 - ink.y1 + 1;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0 || w <= 0 || h <= 0) return false;
  const int longer = std::max(w, h), shorter = std::min(w, h);
  if (longer < kStopShareMin * standard || longer > kStopShareMax * standard) return false;
  if (shorter < kRingRoundness * longer) return false;
  if (ink.x1 - lastX2 - 1 > kMaxLead * pitch || ink.x2 > lastX2 + pitch) return false;
  return 2 * ink.y1 >= line->y1 + line->y2 && ink.y2 <= line->y2 + kFootSlack;
}

int restoreLineEndStop(const CPICT_INFO* image, const Fld* field, const TextLine* line, Recg* head, bool lightPrint) {
  if (image == nullptr || line == nullptr || head == nullptr || head->prev == head) return 0;
  Recg* last = head->prev;
  const std::uint16_t code = last->codes[0];
  if (!isKanaCode(code) || isDashCode(code)) return 0;
  int pitch = letterPitch(head);
  if (pitch <= 0) pitch = line->stdWidth + line->stdWidth / 4;
  // One pitch and two columns past it, so that ink running on past the
  // cell (a letter, a rule) shows as ink at the region's right end.
  const Rect region{last->x2 + 1, line->y1, last->x2 + pitch + 2, line->y2 + kFootSlack};
  Rect ink{};
  int pixels = 0;
  const bool inked = inkBounds(image, region, ink, pixels);
  Rect place = ink;
  if (!inked) {
    // No ink at all: only light print loses a stop without a trace, and
    // only a line that stops short before another line of its field shows
    // that one stood there (a heading or a list item may end a field on
    // the same words without one). Whole print that shows none has none.
    if (!closesShort(field, line, head, pitch) || !bareStopShown(image, field, line, lightPrint)) return 0;
    place = bareStopRect(line, last, pitch);
  } else if (!lineEndStopInk(line, ink, pixels, last->x2, pitch)) {
    // Too little ink for a ring, yet in its place: the closing sentence and
    // the empty cell after it tell that a stop stood there.
    if (!stopRemnantInk(line, ink, last->x2, pitch)) return 0;
    if (!paragraphEndStopGone(field, line, head, pitch)) return 0;
    place = bareStopRect(line, last, pitch);
  }
  Recg* stop = allocStopBox(place);
  if (stop == nullptr) return -1;
  dorvane::listLinkAfter(last, stop);
  return 1;
}

int restoreColumnEndStop(const CPICT_INFO* image, const Fld* field, const TextLine* line, Recg* head,
                         bool lightPrint) {
  if (image == nullptr || field == nullptr || line == nullptr || head == nullptr || head->prev == head) return 0;
  if (field->column > 0 || !sentenceEndKana(head)) return 0;
  Recg* last = head->prev;
  const int pitch = line->stdHeight + line->stdHeight / 4;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  const int foot = columnEnd(field, line, &TextLine::y2);
  if (pitch <= 0 || standard <= 0 || foot < 0 || foot - last->y2 < kLostCellPitches * pitch) return 0;
  const Rect region{line->x1, last->y2 + 1 + pitch / 10, line->x2, last->y2 + pitch};
  Rect ink{};
  int pixels = 0;
  if (!inkBounds(image, region, ink, pixels)) {
    // As after a horizontal line: where no ink follows, only light print
    // with another line of the field after this one shows a stop.
    if (!bareStopShown(image, field, line, lightPrint)) return 0;
  } else {
    // Only over specks in the stop's place, the right half of the line, at
    // a paragraph's end.
    if (foot - last->y2 < kParagraphEndPitches * pitch) return 0;
    const int longer = std::max(ink.x2 - ink.x1 + 1, ink.y2 - ink.y1 + 1);
    if (longer > kStopShareMax * standard || 2 * ink.x1 < line->x1 + line->x2) return 0;
  }
  const int size = static_cast<int>(kStopShareOfPitch * pitch);
  const int y1 = last->y2 + 1 + pitch / 8, x2 = std::min(line->x2, last->x2);
  Recg* stop = allocStopBox(Rect{x2 - size, y1, x2, y1 + size});
  if (stop == nullptr) return -1;
  dorvane::listLinkAfter(last, stop);
  return 1;
}

}  // namespace quvel::kestrun
