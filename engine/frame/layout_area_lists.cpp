// Area lists of the layout calls.

#include "engine/frame/layout_area_lists.h"

#include <cstdint>

#include "engine/core/field_copies.h"
#include "records/box_corners.h"
#include "records/fld_list.h"
#include "records/record_lists.h"
#include "platform/base/rect.h"

using namespace dorvane;

namespace {

// Works on circular lists of layout fields before and after a layout run. Before a run it turns
// the caller's switches in an attribute block into the ones the run uses. Afterwards it splices
// results into a target list at a given position, or turns them into a fresh area list. For that
// list, each result field has its language switches set first, is then copied as an area, and last
// receives the overlaps with the caller's sub-areas as children.
constexpr int kLanguageEnglish = 1;
constexpr int kFirstEuropeanLanguage = 1002;
constexpr int kLastEuropeanLanguage = 2000;

quvel::Rect rectOf(const Fld* field) { return quvel::Rect{field->x1, field->y1, field->x2, field->y2}; }

// Rectangles of areas handed back are 16-bit values.
void setRect16(Fld* field, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // Only -32768 to 32767 survives the cast; 40000 becomes -25536.
  field->x1 = static_cast<std::int16_t>(x1);
  field->y1 = static_cast<std::int16_t>(y1);
  field->x2 = static_cast<std::int16_t>(x2);
  field->y2 = static_cast<std::int16_t>(y2);
}

// English text: recognition level at most 1, the European switch on.
void markEnglish(AreaAttributes& attr) {
  attr.outputSpaces = 1;
  if (attr.recogLevel > 1) attr.recogLevel = 1;
}

void markEnglishCells(Fld* field) {
  for (Fld* cell : listNodes(field->cells)) {
    if (cell->attr.language == kLanguageEnglish) markEnglish(cell->attr);
  }
}

// Appends a copy of the field's own data as an area of `code`: laid out, no
// boxes, lines or cells, children copying its children's rectangles.
Fld* appendAreaCopy(const Fld* field, Fld** list, std::uint8_t code) {
  Fld* copy = appendFldValues(*field, list);
  if (copy == nullptr) return nullptr;
  copy->laidOut = 1;
  copy->attr.code = code;
  for (const Fld* child : listNodes(field->children)) {
    if (appendRectFld(&copy->children, *child) == nullptr) return nullptr;
  }
  return copy;
}

// One result field's area in the new list; 0 or -111.
int appendCallerArea(Fld* field, int includePictures, const Fld* callerAreas, Fld** newList) {
  if (field->attr.code == kAreaCodeAuto || field->attr.kind == kFldKindTable) {
    Fld* area = appendAreaCopy(field, newList, kAreaCodeAuto);
    if (area == nullptr) return kRecordNoMemory;
    setRect16(area, field->x1, field->y1, field->x2, field->y2);
    // Must come before the cuts, because addChildCuts clips against the rectangle the area has at
    // that moment.
    takeEnclosingAutoRect(area, callerAreas);
    // This reads the code of the list's sentinel, not of an area in it, so the null test has to
    // come first.
    if (callerAreas != nullptr && callerAreas->attr.code == kAreaCodeAuto &&
        addChildCuts(area, callerAreas) != 0) {
      return kRecordNoMemory;
    }
    // The copy has no cells, so the marks go on the result field's own cells.
    markEnglishCells(field);
    return 0;
  }
  const bool picture = field->attr.kind == kFldKindPicture;
  if (picture && includePictures == 0) return 0;
  Fld* area = appendAreaCopy(field, newList, picture ? kAreaCodePicture : kAreaCodeTextOnly);
  if (area == nullptr) return kRecordNoMemory;
  return addChildCuts(area, callerAreas);
}

}  // namespace

bool isEuropeanLanguage(int language) {
  return language == kLanguageEnglish || (language >= kFirstEuropeanLanguage && language <= kLastEuropeanLanguage);
}

void prepareAreaAttributes(AreaAttributes& attr, const CharKindData* charKindData) {
  if (attr.code == kAreaCodeAuto && attr.tableColumns == 1) {
    attr.table = 1;
    attr.findColumns = 0;
    // With tableColumns 1, callerTable 0 gives findRows 1, while callerTable 1 with callerFindRows
    // 0 gives 0.
    attr.findRows = attr.callerTable != 0 ? attr.callerFindRows : 1;
    attr.cellConnection = 0;
  } else {
    attr.table = attr.callerTable;
    attr.findRows = attr.callerFindRows;
    attr.findColumns = static_cast<std::uint8_t>(attr.callerFindColumns & 0xFF);
  }
  attr.european = isEuropeanLanguage(attr.language) ? 1 : 0;
  // Only the pointer is stored, so the data must outlive the block.
  attr.charKindData = charKindData;
}

Fld* appendRectFld(Fld** list, const Fld& from) {
  Fld* field = createFld(list);
  if (field == nullptr) return nullptr;
  copyCorners(*field, from);
  return field;
}

int countFlds(const Fld* list) {
  if (list == nullptr || list->next == nullptr) return 0;
  return numberOfFlds(list);
}

int moveFldsAt(Fld** source, Fld** target, int position) {
  // Done before any field moves, so on failure the source is intact and still the caller's to
  // free.
  if (!ensureSentinel(target, NoInit{})) return kRecordNoMemory;
  if (*source == nullptr) return kRecordOk;
  Fld* anchor = *target;  // insert after this field
  if (position < 0) {
    // In a circular list the sentinel's prev is the last field, or the sentinel itself when the
    // list is empty.
    anchor = (*target)->prev;
  } else {
    // With target A, B, position 1 stops at A and position 5 stops at B.
    for (int i = 0; i < position && anchor->next != *target; ++i) anchor = anchor->next;
  }
  while ((*source)->next != *source) {
    Fld* field = (*source)->next;
    listUnlink(field);
    listLinkAfter(anchor, field);
    // Advancing the anchor keeps the source order: X, Y inserted after A in A, B gives A, X, Y, B.
    anchor = field;
  }
  freeFldList(source);
  return kRecordOk;
}

int makeCallerAreaList(Fld* results, int includePictures, const Fld* callerAreas, Fld** newList) {
  *newList = nullptr;
  for (Fld* field : listNodes(results)) {
    if (field->attr.language == kLanguageEnglish) {
      // Set before the copy is made, so the new area inherits these values.
      markEnglish(field->attr);
      field->attr.european = 1;
    } else {
      field->attr.european = 0;
    }
    if (appendCallerArea(field, includePictures, callerAreas, newList) != 0) {
      // Also releases a half-built area, since copies are linked into the list as soon as they are
      // created.
      freeFldList(newList);
      return kRecordNoMemory;
    }
  }
  return 0;
}

int addChildCuts(Fld* field, const Fld* areas) {
  for (const Fld* area : listNodes(const_cast<Fld*>(areas))) {
    if (area->attr.code == kAreaCodePicture) continue;
    for (const Fld* child : listNodes(area->children)) {
      quvel::Rect overlap;
      // A child (10,10,50,50) against a field (30,0,100,100) leaves the cut (30,10,50,50).
      if (!quvel::intersectRect(overlap, rectOf(child), rectOf(field))) continue;
      Fld* cut = createFld(&field->children);
      if (cut == nullptr) return kRecordNoMemory;
      setRect16(cut, overlap.x1, overlap.y1, overlap.x2, overlap.y2);
    }
  }
  return 0;
}

void takeEnclosingAutoRect(Fld* field, const Fld* areas) {
  for (const Fld* area : listNodes(const_cast<Fld*>(areas))) {
    if (area->attr.code != kAreaCodeAuto) continue;
    // A shared edge does not count: a field from x 10 to 20 is not enclosed by an area from 10 to
    // 30.
    if (area->x1 < field->x1 && field->x2 < area->x2 && area->y1 < field->y1 && field->y2 < area->y2) {
      copyCorners(*field, *area);
      return;
    }
  }
}
