// Underlined text and characters touching ruled lines.

#include "engine/layout/rules/underlined_text.h"

#include <algorithm>
#include <bit>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/layout/rules/keisen_line_removal.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/layout_units.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/rules/region_keisen.h"
#include "records/box_corners.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
constexpr std::int32_t kExtractionLimit = 1000000;

bool isEuropean(const AreaAttributes& a) { return a.language == 1 || a.european == 1; }

bool outsideRect(const Keisen& k, const quvel::Rect& r) { return k.x2 < r.x1 || r.x2 < k.x1 || k.y2 < r.y1 || r.y2 < k.y1; }

void withdrawOutside(Keisen* list, const quvel::Rect& r) {
  forEachLine(list, [&](Keisen& k) {
    // Flag 0 takes a line out of use without unlinking it; underlineOf and markUnderlinedEuropean
    // pass over such lines.
    if (outsideRect(k, r)) k.flag = 0;
  });
}

// The first active line of the list that underlines the box, or null.
Keisen* underlineOf(Keisen* list, const quvel::Rect& box, const LayoutState& state) {
  Keisen* found = nullptr;
  forEachLine(list, [&](Keisen& k) {
    // The callback returns nothing that could stop the walk, so the null test keeps the first
    // match and spares later lines the pixel count.
    if (found == nullptr && k.flag != 0 && isUnderlineOf(k, box, state)) found = &k;
  });
  return found;
}

// Lines of the page removed from `rect` into the recognition image; the
// rectangle recorded in the fifth list. 1 or kNoMemory.
int removeLinesInRect(const quvel::Rect& rect, std::int16_t height, LayoutState& state, LayoutFlds& out) {
  const LineRemovalParams params{height, height, static_cast<std::int16_t>(isEuropean(state.attrs) ? 1 : 0)};
  if (removeKeisenRestoreCharacters(state.image, state.keisen, rect, state.rcgImage, params) == kNoMemory) {
    return kNoMemory;
  }
  Fld* field = createFld(&out.list[kLayoutExtra]);
  if (field == nullptr) return kNoMemory;
  dorvane::copyCorners(*field, rect);
  return kOk;
}

int extractRestored(Outline** list, const quvel::Rect& rect, LayoutState& state) {
  const int r = extractOutlineList(list, state.rcgImage, rect, 1, scaledLayoutThresholds.minOutlineSize,
                                   kExtractionLimit, 0);
  return r == kComponentNoMemory ? kNoMemory : kOk;
}

// Underlined text of a non-European area, over one list: every member that
// `eligible` accepts and an active line underlines is restored and deleted.
// `restored` tells whether anything was. 1 or kNoMemory.
template <class Eligible>
int restoreUnderlinedIn(Outline* list, Keisen* lines, Eligible eligible, LayoutState& state, LayoutFlds& out,
                        bool& restored) {
  if (list == nullptr) return kOk;
  for (Outline* o = list->next; o != list; o = o->next) {
    if (!eligible(*o)) continue;
    Keisen* line = underlineOf(lines, outlineRect(*o), state);
    if (line == nullptr) continue;
    // The line is used up before restoring, because outlines extracted into state.outlines may be
    // met later in this same loop and must not match it again.
    line->flag = 0;
    quvel::Rect box = outlineRect(*o);
    if (restoreUnderlinedRect(box, state, out) != kOk) return kNoMemory;
    // The loop goes on from the member returned, as the freed one can no longer be read.
    o = freeOutlineBp(o);
    restored = true;
  }
  return kOk;
}

// Owns a working copy of the page's lines.
struct KeisenCopy {
  KeisenLists lists{};
  ~KeisenCopy() {
    freeKeisenList(&lists.horizontal);
    freeKeisenList(&lists.vertical);
  }
};

// Whether the page line L lies where an underline of line group T shows
// inside picture P.
bool liesBelowLine(const Keisen& l, const Outline& t, const Outline& p) {
  const std::int32_t m = (l.y1 + l.y2) / 2;
  // For a line at y 200 to 204 the middle is 202, so the text must end between 192 and 200.
  return p.x1 <= l.x1 && l.x2 <= p.x2 && l.y2 <= p.y2 && t.y2 <= l.y1 && t.y2 >= m - 10;
}

bool hangsBelow(const Outline& t, const Outline& p) {
  // With a text height of 40, half is 20: the picture must be 20 to 60 high and end 0 to 19 below
  // the text.
  const std::int32_t h = outlineHeight(t), half = static_cast<std::int32_t>(h * 0.5), hp = outlineHeight(p);
  return hp <= 2 * h && outlinesOverlap(p, t) && h - half <= hp && hp <= h + half && t.y2 <= p.y2 &&
         p.y2 < t.y2 + half;
}

// Restores the text of T above line L over P. 1 done, 0 not text, kNoMemory.
int restoreLineOverPicture(Outline& t, const Outline& p, const Keisen& l, LayoutState& state, LayoutFlds& out) {
  const std::int32_t m = (l.y1 + l.y2) / 2;
  // The area judged is the union of text and picture, cut off at the line's middle, so what lies
  // below it has no part in the classification.
  quvel::Rect box{std::min(p.x1, t.x1), std::min(p.y1, t.y1), std::max(p.x2, t.x2), m - 1};
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  if (classifyAreaKind(kind, state.image, box, p1, p2, state.page) == kNoMemory) return kNoMemory;
  if (kind != 100) return 0;
  // The bottom goes down to the picture's end again, which brings the whole line into the
  // rectangle it is removed from.
  box.y2 = p.y2;
  if (removeLinesInRect(box, static_cast<std::int16_t>(outlineHeight(p)), state, out) != kOk) return kNoMemory;
  if (extractRestored(&t.children, box, state) != kOk) return kNoMemory;
  for (const Outline* c : dorvane::listNodes(t.children)) uniteOutlineBox(t, *c);
  return kOk;
}

}  // namespace

int isSolidLine(const CPICT_INFO& image, const Keisen& line) {
  const std::int32_t x1 = std::max(std::min(line.x1, line.x2), 0);
  const std::int32_t x2 = std::min(std::max(line.x1, line.x2), image.width - 1);
  // Two rows are added on either side and the fullest single row decides, so a line recorded
  // slightly off its ink is still found.
  const std::int32_t y1 = std::max(std::min(line.y1, line.y2) - 2, 0);
  const std::int32_t y2 = std::min(std::max(line.y1, line.y2) + 2, image.height - 1);
  if (image.pixels == nullptr || x1 > x2 || y1 > y2) return 0;
  std::int32_t most = 0;
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* row = bitRow(image, y);
    std::int32_t n = 0;
    for (std::int32_t b = x1 / 8; b <= x2 / 8; ++b) n += std::popcount(row[b]);
    most = std::max(most, n);
  }
  // One row must be at least 96 % black: for a span of 500, a count of 480 passes, while 479 gives
  // 95 and fails.
  return most * 100 / (x2 - x1 + 1) >= 96 ? 1 : 0;
}

bool isUnderlineOf(const Keisen& line, const quvel::Rect& box, const LayoutState& state) {
  const double u = layoutUnitOf(state);
  // With a unit of 20, both line ends must lie within 19 pixels of the box's sides and its y1
  // within 15 of the bottom. The pixel test stands last and runs only when the position fits.
  const std::int32_t e1 = static_cast<std::int32_t>(u), e08 = static_cast<std::int32_t>(0.8 * u);
  return box.x1 - e1 < line.x1 && line.x1 < box.x1 + e1 && box.x2 - e1 < line.x2 && line.x2 < box.x2 + e1 &&
         box.y2 - e08 < line.y1 && line.y1 < box.y2 + e08 && isSolidLine(*state.image, line) == 1;
}

int restoreUnderlinedRect(quvel::Rect& rect, LayoutState& state, LayoutFlds& out) {
  for (const Outline* k : dorvane::listNodes(state.outlines)) {
    // Height and overlap are tested against the rectangle as grown so far, so the result depends
    // on list order, and outlines already passed are not tried again.
    if (k->y2 - k->y1 > 2 * (rect.y2 - rect.y1)) continue;
    if (!(rect.x1 < k->x2 && k->x1 < rect.x2 && rect.y1 < k->y2 && k->y1 < rect.y2)) continue;
    rect = {std::min(rect.x1, k->x1), std::min(rect.y1, k->y1), std::max(rect.x2, k->x2), std::max(rect.y2, k->y2)};
  }
  if (removeLinesInRect(rect, static_cast<std::int16_t>(rect.y2 - rect.y1 + 1), state, out) != kOk) return kNoMemory;
  return extractRestored(&state.outlines, rect, state);
}

int restoreUnderlinedOutline(LayoutState& state, LayoutFlds& out) {
  KeisenCopy copy;
  if (copyKeisenPair(state.keisen, copy.lists) != kOk) return kNoMemory;
  // The flags used up from here on are those of the copy; removeLinesInRect still works with the
  // page's own lines in state.keisen.
  markKeisenActive(copy.lists);
  withdrawOutside(copy.lists.horizontal, state.workRect);
  bool restored = false;
  Keisen* lines = copy.lists.horizontal;
  // Outlines come first, so pictures can claim just the lines that are left.
  if (restoreUnderlinedIn(state.outlines, lines, [](const Outline&) { return true; }, state, out, restored) != kOk) {
    return kNoMemory;
  }
  const std::int32_t limit = 3 * state.charHeight;
  auto small = [limit](const Outline& p) { return p.kind == kPictureKind && outlineHeight(p) <= limit; };
  if (restoreUnderlinedIn(state.pictures, lines, small, state, out, restored) != kOk) return kNoMemory;
  if (restored) {
    sortOutlineByY(state.outlines);
    joinCharacterPieces(state);
  }
  return kOk;
}

// Marks underlined outlines and turns small underlined pictures into marked outlines, with no line
// removal. Used lines get flag 0 in the caller's lists, so a line serves one outline or picture.
int markUnderlinedEuropean(KeisenLists& pair, LayoutState& state) {
  withdrawOutside(pair.horizontal, state.workRect);
  withdrawOutside(pair.vertical, state.workRect);
  for (Outline* o : dorvane::listNodes(state.outlines)) {
    forEachLine(pair.horizontal, [&](Keisen& k) {
      if (k.flag == 0 || !isUnderlineOf(k, outlineRect(*o), state)) return;
      o->mark = kUnderlinedMark;
      k.flag = 0;
    });
  }
  const std::int32_t limit = 2 * state.charHeight;
  Outline* pictures = state.pictures;
  for (Outline* p = pictures != nullptr ? pictures->next : nullptr; p != nullptr && p != pictures; p = p->next) {
    if (p->kind != kPictureKind || outlineHeight(*p) > limit) continue;
    Keisen* line = underlineOf(pair.horizontal, outlineRect(*p), state);
    if (line == nullptr) continue;
    line->flag = 0;
    // The new outline is made and given the picture's corners before the picture is freed; if none
    // can be had, the picture stays in its list.
    Outline* o = createOutline(&state.outlines);
    if (o == nullptr) return kNoMemory;
    dorvane::copyCorners(*o, *p);
    o->mark = kUnderlinedMark;
    p = freeOutlineBp(p);
  }
  sortOutlineByY(state.outlines);
  return kOk;
}

// Looks for a picture that hangs below a text outline and holds a page line at the text's foot,
// and extracts the text found there into that outline's children. The picture is freed once this
// has succeeded.
int restoreUnderlinedPictures(LayoutState& state, LayoutFlds& out) {
  Outline* pictures = state.pictures;
  const Keisen* lines = state.keisen != nullptr ? state.keisen->horizontal : nullptr;
  if (pictures == nullptr || lines == nullptr) return kOk;
  for (Outline* t : dorvane::listNodes(state.outlines)) {
    for (Outline* p = pictures->next; p != pictures; p = p->next) {
      if (!hangsBelow(*t, *p)) continue;
      int r = 0;
      // r stays 0 while no line fits or the area is not text, so the next line is tried; success
      // or lack of memory ends the search.
      for (const Keisen* l = lines != nullptr ? lines->next : nullptr; l != nullptr && l != lines && r == 0;
           l = l->next) {
        if (liesBelowLine(*l, *t, *p)) r = restoreLineOverPicture(*t, *p, *l, state, out);
      }
      if (r == kNoMemory) return kNoMemory;
      if (r == kOk) p = freeOutlineBp(p);
    }
  }
  return kOk;
}
