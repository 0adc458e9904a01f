// The one-area layout of a drawn area and its merge into the page.

#include "engine/layout/pipeline/one_area_layout.h"

#include <cstdlib>

#include "engine/layout/measures/layout_results.h"
#include "engine/core/set_one_field.h"
#include "engine/layout/segmentation/fixed_char_areas.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/pipeline/layout_main.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/field_cleanup.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/field_reorder.h"

using dorvane::listNodes;

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
// The layout main's nested runs.
constexpr std::int16_t kTopLevelRun = 0;
constexpr double kTableShare = 0.7;
// Passing 0 does more than drop the kind filter: in deleteFldsTouchedByArea it also switches from
// overlap of rectangles to the segment test, so it suits separator lists there, not text or table
// lists.
constexpr std::uint8_t kAnyKind = 0;

quvel::Rect rectOf(const Fld& f) { return quvel::Rect{f.x1, f.y1, f.x2, f.y2}; }

// Both edges count, hence the + 1: x 10..19 by y 0..4 gives 10 * 5 = 50. The factors are widened
// before the multiplication so that a large page area does not overflow int.
std::int64_t areaOf(const Fld& f) { return std::int64_t{f.x2 - f.x1 + 1} * std::int64_t{f.y2 - f.y1 + 1}; }

bool overlaps(const Fld& a, const Fld& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

bool inside(const Fld& f, const Fld& area) {
  return f.x1 >= area.x1 && f.y1 >= area.y1 && f.x2 <= area.x2 && f.y2 <= area.y2;
}

// Equal sides answer false, so a square or a single point is handled by the horizontal test.
bool narrowerThanTall(const Fld& f) { return std::abs(f.x2 - f.x1) < std::abs(f.y2 - f.y1); }

// Whether the segment (x1, y1)-(x2, y2) of `line` runs through `rect`, by
// the test of the segment's longer axis.
bool segmentCrosses(const Fld& line, const quvel::Rect& rect) {
  const int r = narrowerThanTall(line) ? isVKeisenCrossRect(line.x1, line.y1, line.x2, line.y2, rect)
                                       : isHKeisenCrossRect(line.x1, line.y1, line.x2, line.y2, rect);
  return r == kLineCrossesRect;
}

// Deletes every field of `list` for which `doomed` holds; 1 when one went.
template <class Pred>
int deleteFldsWhere(Fld* list, Pred doomed) {
  if (list == nullptr) return 0;
  int deleted = 0;
  // The step f = f->next also runs after a deletion, so the loop depends on freeFldBp returning
  // the node before the freed one. The head is never passed to doomed and stays, so a list emptied
  // here is still a valid empty list.
  for (Fld* f = list->next; f != list; f = f->next) {
    if (!doomed(*f)) continue;
    f = freeFldBp(f);
    deleted = 1;
  }
  return deleted;
}

// A box that shares even one pixel column and row with the area goes as a whole; boxes are not
// clipped. The walk relies on freeRecgBp in the same way as deleteFldsWhere relies on freeFldBp.
void cutBoxList(Recg* boxes, const quvel::Rect& area) {
  if (boxes == nullptr) return;
  for (Recg* b = boxes->next; b != boxes; b = b->next) {
    if (b->x1 <= area.x2 && area.x1 <= b->x2 && b->y1 <= area.y2 && area.y1 <= b->y2) b = freeRecgBp(b);
  }
}

// Works from the inside out: boxes first, then each line's rectangle from the boxes left, then the
// field's rectangle from its lines. Refitting earlier would keep the extent of boxes that are
// gone.
void cutLinesInArea(const quvel::Rect& area, Fld* field) {
  for (TextLine* line : listNodes(field->lines)) {
    cutBoxList(line->recg, area);
    cutBoxList(line->chosen, area);
    fitTextLineRect(line);
  }
  resetFldRect(field);
}

bool isTextOrCell(const Fld& f) { return f.attr.kind == kFldKindText || f.attr.kind == kFldKindCellText; }

// Lists are circular with a head node, so a head that points to itself is an empty list, just as a
// null pointer is.
bool hasNodes(const Fld* list) { return list != nullptr && list->next != list; }
bool hasNodes(const TextLine* list) { return list != nullptr && list->next != list; }

}  // namespace

// ---- Merge operations ------------------------------------------------------------

int deleteFldsTouchedByArea(const Fld& area, Fld* list, std::uint8_t kind) {
  const quvel::Rect rect = rectOf(area);
  if (kind == kAnyKind) return deleteFldsWhere(list, [&](const Fld& f) { return segmentCrosses(f, rect); });
  return deleteFldsWhere(list, [&](const Fld& f) { return f.attr.kind == kind && overlaps(f, area); });
}

int deleteSeparatorsCrossingArea(const Fld& area, Fld* list) {
  const quvel::Rect rect = rectOf(area);
  // The kind of a separator is tested as a bit mask here, not compared for equality, so a
  // separator with further class bits set is still kept if kSeparatorClass4 is among them.
  return deleteFldsWhere(list, [&](const Fld& f) {
    return (f.attr.kind & kSeparatorClass4) == 0 && segmentCrosses(f, rect);
  });
}

int deleteFldsInsideArea(const Fld& area, Fld* list, std::uint8_t kind) {
  if (kind == kFldKindTable) {
    // A table only has to overlap the area, not lie inside it. A table of 10000 pixels counts as
    // 7000: an area of 8000 deletes it, one of 6000 leaves it.
    const double areaSize = static_cast<double>(areaOf(area));
    (void)deleteFldsWhere(list, [&](const Fld& f) {
      return f.attr.kind == kFldKindTable && overlaps(f, area) && static_cast<double>(areaOf(f)) * kTableShare < areaSize;
    });
    return kOk;
  }
  (void)deleteFldsWhere(list, [&](const Fld& f) { return (kind == kAnyKind || f.attr.kind == kind) && inside(f, area); });
  return kOk;
}

Fld* cutBoxesInArea(const Fld& area, Fld* field) {
  if (field == nullptr) return field;
  const quvel::Rect rect = rectOf(area);
  // For a table only the cells' lines and rectangles change; the table keeps its own rectangle
  // even when cells lose text at its edge.
  if (field->attr.kind == kFldKindTable) {
    for (Fld* cell : listNodes(field->cells)) cutLinesInArea(rect, cell);
    return field;
  }
  cutLinesInArea(rect, field);
  return field;
}

int deleteEmptyFlds(Fld** list) {
  if (list == nullptr || *list == nullptr) return kOk;
  (void)deleteFldsWhere(*list, [](const Fld& f) {
    // Tables are decided here by their cells alone, so the area code exemption below does not
    // reach them. Pictures match neither test and stay.
    if (f.attr.kind == kFldKindTable) return !hasNodes(f.cells);
    return isTextOrCell(f) && !hasNodes(f.lines) && f.attr.code != kAreaCodeTextOnly;
  });
  // This may free the head, so a copy of the list pointer taken before the call must not be used
  // afterwards.
  if (!hasNodes(*list)) freeFldList(list);
  return kOk;
}

int relayoutFldsTouchedByArea(const Fld& area, Fld* list, std::uint8_t kind, LayoutFlds* out,
                              const OneAreaImages& images) {
  if (list == nullptr) return kOk;
  const bool separator = area.attr.code == kAreaCodeSeparator;
  // A separator area qualifies a field it runs through: for a table by the
  // segment test of the table's longer axis, for other fields by that of
  // the separator's.
  auto touches = [&](const Fld& f) {
    // Roles are reversed against segmentCrosses: there the field is the line and the area the
    // rectangle, here a separator area is the line and the field the rectangle.
    if (!separator) return overlaps(f, area);
    const bool vertical = f.attr.kind == kFldKindTable ? narrowerThanTall(f) : narrowerThanTall(area);
    const quvel::Rect rect = rectOf(f);
    const int r = vertical ? isVKeisenCrossRect(area.x1, area.y1, area.x2, area.y2, rect)
                           : isHKeisenCrossRect(area.x1, area.y1, area.x2, area.y2, rect);
    return r == kLineCrossesRect;
  };
  for (Fld* f = list->next; f != list; f = f->next) {
    // Tables pass whatever `kind` is; kFldKindTable therefore means tables alone, and kFldKindText
    // means text fields and tables.
    if (f->attr.kind != kFldKindTable && f->attr.kind != kind) continue;
    if (!touches(*f)) continue;
    LayoutFlds again{};
    // The separators are copied anew for each field. As results are appended to `out` below, a
    // later field also starts with the separators found while laying out the earlier ones.
    int r = copySeparatorFlds(out, &again);
    if (r == kOk) {
      const PageFixedCharLayout chars(images.context);
      // The field's own attributes are used, not those of the drawn area, so it is laid out again
      // under its own area code.
      r = setAreaField(&again.list[kLayoutAreas], f->x1, f->y1, f->x2, f->y2, &f->attr, images.image, &chars);
    }
    if (r == kOk) {
      r = layoutFldList(&again, images.image, images.rcgImage, images.keisen, kTopLevelRun, images.closedImage,
                        images.context);
      // Only the result fields and the two separator lists go on to `out`, so the restored
      // underline areas are dropped here, after a failure too.
      freeFldList(&again.list[kLayoutExtra]);
    }
    if (r == kOk) {
      // A failed append does not end the loop, but r is never set back to kOk, so the failure is
      // still returned after `again` is freed.
      for (int i = kLayoutFields; i <= kLayoutVSeparators; ++i) {
        if (addFldList(&again.list[i], &out->list[i]) != kRecordOk) r = kNoMemory;
      }
    }
    freeLayoutFlds(&again);
    if (r != kOk) return r;
    // The old field goes only once its replacement is in `out`; after a failure it is still in
    // `list`. Results never enter `list`, so the loop cannot meet a field it has just made.
    f = freeFldBp(f);
  }
  return kOk;
}

// ---- The one-area layout -----------------------------------------------------------

namespace {

// One call of layoutOneArea after the area was laid out into `fresh`.
class OneAreaMerge {
 public:
  // Only references are kept, so the page, the fresh layout and the images must outlive this
  // object.
  OneAreaMerge(LayoutFlds& page, LayoutFlds& fresh, const OneAreaImages& images)
      : page_(page), fresh_(fresh), images_(images) {}
  // After fail() this frees again_ a second time, and layoutOneArea does the same with the fresh
  // lists, so freeLayoutFlds must leave the lists in a state it can be called on again.
  ~OneAreaMerge() { freeLayoutFlds(&again_); }

  // The merge by A's area code, the new fields joined to the page's and
  // the page cleaned. 1, -111, or a nested layout's failing result (all
  // lists freed then).
  int run();

 private:
  int mergeByCode(const Fld& area);
  int mergeExcluded(const Fld& area);
  int mergeSeparator(const Fld& area);
  int joinLists(Fld* area);
  void dropPageSeparatorCopies();
  void fail();

  // Returns the slot itself, not a copy of the pointer, so that helpers which free or create a
  // list update the page.
  Fld*& pageList(int i) { return page_.list[i]; }

  LayoutFlds& page_;
  LayoutFlds& fresh_;
  const OneAreaImages& images_;
  LayoutFlds again_{};  // fields laid out again
};

int OneAreaMerge::mergeExcluded(const Fld& area) {
  (void)deleteFldsInsideArea(area, pageList(kLayoutFields), kFldKindText);
  (void)deleteFldsInsideArea(area, pageList(kLayoutFields), kFldKindTable);
  (void)deleteFldsTouchedByArea(area, pageList(kLayoutFields), kFldKindPicture);
  const int h = deleteFldsTouchedByArea(area, pageList(kLayoutHSeparators), kAnyKind);
  const int v = deleteFldsTouchedByArea(area, pageList(kLayoutVSeparators), kAnyKind);
  // Tables are laid out again only when a separator was deleted. The copy is taken after the
  // deletions, so the removed lines are no longer in force for the new layout.
  if (h != 0 || v != 0) {
    if (copySeparatorFlds(&page_, &again_) != kOk) return kNoMemory;
    const int r = relayoutFldsTouchedByArea(area, pageList(kLayoutFields), kFldKindTable, &again_, images_);
    if (r != kOk) return r;
    // The new layout reads the image afresh and can find text inside the excluded area again, so
    // its results are cut as well as the page's remaining fields below.
    for (Fld* f : listNodes(again_.list[kLayoutFields])) cutBoxesInArea(area, f);
  }
  for (Fld* f : listNodes(pageList(kLayoutFields))) cutBoxesInArea(area, f);
  return kOk;
}

int OneAreaMerge::mergeSeparator(const Fld& area) {
  // The new separator has to be in again_ before anything is laid out, or the fields it crosses
  // would come back undivided. The page's separators join it so that existing divisions hold too.
  if (copySeparatorFlds(&fresh_, &again_) != kOk || copySeparatorFlds(&page_, &again_) != kOk) return kNoMemory;
  const int r = relayoutFldsTouchedByArea(area, pageList(kLayoutFields), kFldKindTable, &again_, images_);
  if (r != kOk) return r;
  return relayoutFldsTouchedByArea(area, pageList(kLayoutFields), kFldKindText, &again_, images_);
}

// Runs before joinLists, so only fields the page already had can be deleted. Text fields that lie
// partly outside the area survive this step and lose just the boxes covered by new fields in
// joinLists.
int OneAreaMerge::mergeByCode(const Fld& area) {
  Fld* fields = pageList(kLayoutFields);
  switch (area.attr.code) {
    case kAreaCodeText:
    case kAreaCodeAuto:
      (void)deleteFldsInsideArea(area, fields, kFldKindText);
      (void)deleteFldsTouchedByArea(area, fields, kFldKindTable);
      (void)deleteFldsTouchedByArea(area, fields, kFldKindPicture);
      // A text area leaves the page's separators alone; only an automatic one removes those that
      // cross it.
      if (area.attr.code == kAreaCodeAuto) {
        (void)deleteSeparatorsCrossingArea(area, pageList(kLayoutHSeparators));
        (void)deleteSeparatorsCrossingArea(area, pageList(kLayoutVSeparators));
      }
      return kOk;
    // No text field is deleted for a picture area; the picture field in the fresh results cuts the
    // boxes beneath it in joinLists.
    case kAreaCodePicture:
      (void)deleteFldsTouchedByArea(area, fields, kFldKindTable);
      (void)deleteFldsTouchedByArea(area, fields, kFldKindPicture);
      (void)deleteFldsTouchedByArea(area, pageList(kLayoutHSeparators), kAnyKind);
      (void)deleteFldsTouchedByArea(area, pageList(kLayoutVSeparators), kAnyKind);
      return kOk;
    case kAreaCodeExcluded:
      return mergeExcluded(area);
    case kAreaCodeSeparator:
      return mergeSeparator(area);
    default:
      (void)deleteFldsInsideArea(area, fields, kFldKindText);
      (void)deleteFldsTouchedByArea(area, fields, kFldKindTable);
      (void)deleteSeparatorsCrossingArea(area, pageList(kLayoutHSeparators));
      (void)deleteSeparatorsCrossingArea(area, pageList(kLayoutVSeparators));
      return kOk;
  }
}

// The new fields cut what they cover out of the page's fields and join
// them, then the laid-out-again fields. 1 or -111.
int OneAreaMerge::joinLists(Fld* area) {
  // The cut follows the rectangles of the new fields, not the drawn area, so old text in a part of
  // the area where nothing was found keeps its boxes.
  for (const Fld* n : listNodes(fresh_.list[kLayoutFields])) {
    for (Fld* f : listNodes(pageList(kLayoutFields))) cutBoxesInArea(*n, f);
  }
  resetFldListRect(pageList(kLayoutFields));
  resetFldListRect(fresh_.list[kLayoutFields]);
  const std::uint8_t code = area->attr.code;
  if (!hasNodes(fresh_.list[kLayoutFields]) && code != kAreaCodeSeparator && code != kAreaCodeExcluded &&
      code != kAreaCodePicture) {
    // A drawn area whose layout found nothing stays as one field of its own.
    Fld** results = &fresh_.list[kLayoutFields];
    // The area needs a list head to be linked to. Creating a field makes the head, and freeing
    // that field leaves an empty list.
    if (*results == nullptr) {
      Fld* placeholder = createFld(results);
      if (placeholder == nullptr) return kNoMemory;
      (void)freeFldBp(placeholder);
    }
    // The node changes owner: it must leave the area list before it is linked at the end of the
    // results, or both lists would hold it and free it.
    dorvane::listUnlink(area);
    dorvane::listLinkBefore(*results, area);
  }
  // again_ may carry copies of the page's separators, so equal ones are merged right after the
  // join.
  for (LayoutFlds* from : {&fresh_, &again_}) {
    for (int i = kLayoutFields; i <= kLayoutVSeparators; ++i) {
      if (addFldList(&from->list[i], &pageList(i)) != kRecordOk) return kNoMemory;
    }
  }
  (void)mergeSameSeparatorFlds(&pageList(kLayoutHSeparators));
  (void)mergeSameSeparatorFlds(&pageList(kLayoutVSeparators));
  (void)deleteSamePictureFlds(&pageList(kLayoutFields));
  (void)deleteSeparatorInPicture(&pageList(kLayoutHSeparators), pageList(kLayoutFields));
  (void)deleteSeparatorInPicture(&pageList(kLayoutVSeparators), pageList(kLayoutFields));
  sortFldByCenterY(pageList(kLayoutHSeparators));
  sortFldByCenterX(pageList(kLayoutVSeparators));
  (void)deleteEmptyFlds(&pageList(kLayoutFields));
  return kOk;
}

void OneAreaMerge::fail() {
  freeLayoutFlds(&fresh_);
  freeLayoutFlds(&page_);
  freeLayoutFlds(&again_);
}

// The area's layout started from copies of the page's separators; they are
// the page's own and would otherwise come back after the merge has deleted
// the originals it replaces.
void OneAreaMerge::dropPageSeparatorCopies() {
  // Copies are recognised by their four coordinates alone, so a separator found anew with exactly
  // the same rectangle is dropped too and the page's own one stands for it.
  for (const int i : {kLayoutHSeparators, kLayoutVSeparators}) {
    Fld* page = pageList(i);
    (void)deleteFldsWhere(fresh_.list[i], [&](const Fld& copy) {
      for (const Fld* s : listNodes(page)) {
        if (s->x1 == copy.x1 && s->y1 == copy.y1 && s->x2 == copy.x2 && s->y2 == copy.y2) return true;
      }
      return false;
    });
  }
}

int OneAreaMerge::run() {
  Fld* area = hasNodes(fresh_.list[kLayoutAreas]) ? fresh_.list[kLayoutAreas]->next : nullptr;
  if (area == nullptr) return kOk;
  // Must come before mergeByCode: once an original has been deleted from the page, its copy no
  // longer matches anything and would be joined as a new separator.
  dropPageSeparatorCopies();
  int r = mergeByCode(*area);
  if (r == kOk) r = joinLists(area);
  if (r != kOk) fail();
  return r;
}

// The reading order asked for, then the separators numbered. 1 or -111
// (the page's lists freed).
int reorderPage(LayoutFlds& page, std::int16_t option) {
  int order = option;
  if (order == kOneAreaOrderChosen) {
    // The horizontal start value stands if no direction is written. The answer is then compared
    // with the kOneAreaOrder values, so both numberings must agree.
    std::int16_t direction = kReadingHorizontal;
    (void)decideReadingDirection(&direction, page.list[kLayoutFields]);
    order = direction;
  }
  int r = kOk;
  if (order == kOneAreaOrderHorizontal) {
    r = reorderHorizontal(&page);
  } else if (order == kOneAreaOrderVertical) {
    r = reorderVertical(&page);
  } else {
    for (const std::uint8_t kind : {kFldKindText, kFldKindPicture, kFldKindTable}) {
      (void)setFieldNumOfKind(page.list[kLayoutFields], kind);
    }
  }
  // Only kNoMemory stops here; another result of the reordering still leads on to the numbering of
  // the separators.
  if (r == kNoMemory) {
    freeLayoutFlds(&page);
    return kNoMemory;
  }
  setFieldNum(page.list[kLayoutHSeparators]);
  setFieldNum(page.list[kLayoutVSeparators]);
  return kOk;
}

}  // namespace

int layoutOneArea(LayoutFlds* page, quvel::Rect rect, AreaAttributes* attrs, std::int16_t option, CPICT_INFO* image,
                  CPICT_INFO* rcgImage, KeisenLists* keisen, CPICT_INFO* closedImage, const PageContext& context) {
  // These early returns give kOk, so a result of 1 does not tell the caller that the page has
  // changed.
  if (page == nullptr || attrs == nullptr || image == nullptr || rcgImage == nullptr) return kOk;
  if (image->pixels == nullptr || rcgImage->pixels == nullptr || attrs->pictureSearch == 1) return kOk;
  LayoutFlds fresh{};
  Fld** areas = &fresh.list[kLayoutAreas];
  const PageFixedCharLayout chars(context);
  auto makeArea = [&] { return setAreaField(areas, rect.x1, rect.y1, rect.x2, rect.y2, attrs, image, &chars); };
  // Out of memory anywhere, the page's layout goes as well.
  auto outOfMemory = [&] {
    freeLayoutFlds(&fresh);
    freeLayoutFlds(page);
    return kNoMemory;
  };
  if (makeArea() == kNoMemory) return outOfMemory();
  // setAreaField may add no area; the page then keeps its fields and its order, and no reordering
  // is run.
  if (!hasNodes(*areas)) {
    freeLayoutFlds(&fresh);
    return kOk;
  }
  int r = kOk;
  // An excluded area produces no fields, so it needs no starting separators.
  if (attrs->code != kAreaCodeExcluded) r = copySeparatorFlds(page, &fresh);
  if (r == kOk) r = layoutFldList(&fresh, image, rcgImage, keisen, kTopLevelRun, closedImage, context);
  freeFldList(&fresh.list[kLayoutExtra]);
  // The layout consumed the area; the merge needs it again.
  if (r == kOk) r = makeArea();
  if (r == kNoMemory) return outOfMemory();
  // The merge has not begun, so the page is still as it was and only the fresh lists are freed.
  if (r != kOk) {
    freeLayoutFlds(&fresh);
    return r;
  }
  const OneAreaImages images{image, rcgImage, keisen, closedImage, context};
  {
    OneAreaMerge merge(*page, fresh, images);
    r = merge.run();
  }
  freeLayoutFlds(&fresh);
  if (r != kOk) return r;
  return reorderPage(*page, option);
}
