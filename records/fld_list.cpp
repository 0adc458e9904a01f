/*
 * Builds, copies, frees, fits and sorts lists of layout fields, leaving the linking to shared list
 * helpers. Children and cells are field lists themselves, so freeFld and copyFld reach them by
 * recursion. A plain copy of a field's data is followed at once by clearing its four sub-list
 * pointers, because two fields must not own one list. Fitting works from the inside out: boxes
 * give a line its rectangle, and lines give the field its own. Walks that delete a node go on from
 * the predecessor handed back.
 */
#include "records/fld_list.h"

#include <cstdint>
#include <limits>

#include "records/box_corners.h"
#include "records/recg_list.h"
#include "records/record_lists.h"
#include "records/text_line_list.h"

using namespace dorvane;

namespace {

bool isKindPictureOrTable(const Fld* field) {
  return field->attr.kind == kFldKindPicture || field->attr.kind == kFldKindTable;
}

// Copies the sub-lists of `from` into the empty sub-lists of `to`.
int copyFldSubLists(const Fld* from, Fld* to) {
  // A failure returns at once and leaves what was copied so far in `to`; copyFld then frees the
  // whole copy. The child and cell calls come back through copyFld, so nested fields are copied to
  // their full depth.
  if (copyTextLineList(from->lines, &to->lines) != kRecordOk) return kRecordNoMemory;
  if (copyRecgList(from->recg, &to->recg) != kRecordOk) return kRecordNoMemory;
  if (listAppendCopies(from->children, &to->children, copyFld) != kRecordOk) return kRecordNoMemory;
  if (listAppendCopies(from->cells, &to->cells, copyFld) != kRecordOk) return kRecordNoMemory;
  return kRecordOk;
}

void clearSubLists(Fld* field) {
  field->recg = nullptr;
  field->lines = nullptr;
  field->cells = nullptr;
  field->children = nullptr;
}

void freeFldLists(LayoutFlds* layout, const int (&order)[kLayoutLists]) {
  if (layout == nullptr) return;
  for (int index : order) freeFldList(&layout->list[index]);
}

// The sum is twice the centre and keeps the half that a division would drop: 3 and 6 give 9, 4 and
// 4 give 8, though both halve to 4. 64 bits keep two large coordinates from overflowing.
std::int64_t centreX(const Fld* f) { return std::int64_t(f->x1) + f->x2; }
std::int64_t centreY(const Fld* f) { return std::int64_t(f->y1) + f->y2; }

}  // namespace

Fld* allocFld() { return allocRecord<Fld>(); }

void freeFld(Fld* field) {
  if (field == nullptr) return;
  freeTextLineList(&field->lines);
  freeRecgList(&field->recg);
  freeFldList(&field->children);
  freeFldList(&field->cells);
  freeRecord(field);
}

Fld* createFld(Fld** list) {
  if (list == nullptr) return nullptr;
  return listAppendNew(list, NoInit{}, NoInit{});
}

int numberOfFlds(const Fld* list) { return listCount(list); }

Fld* freeFldBp(Fld* field) { return listFreeNode(field, freeFld); }

int freeFldList(Fld** list) {
  if (list == nullptr || *list == nullptr) return 0;
  listFreeAll(list, freeFld);
  return 1;
}

int addFldList(Fld** source, Fld** target) {
  if (target == nullptr) return kRecordBadArgument;
  return listMoveInto(source, target, NoInit{}, freeFld);
}

int copyFldList(const Fld* source, Fld** target) {
  if (target == nullptr) return kRecordBadArgument;
  *target = nullptr;
  if (source == nullptr) return kRecordOk;
  for (const Fld* field = source->next; field != source; field = field->next) {
    Fld* copy = createFld(target);
    if (copy == nullptr) return kRecordNoMemory;
    copyRecordData(copy, *field);
    clearSubLists(copy);
  }
  return kRecordOk;
}

int copyFld(const Fld* field, Fld** target) {
  // Tested before the target, so a null field counts as copied even when `target` is null too.
  if (field == nullptr) return kRecordOk;
  if (target == nullptr) return kRecordBadArgument;
  Fld* copy = createFld(target);
  if (copy == nullptr) return kRecordNoMemory;
  copyRecordData(copy, *field);
  clearSubLists(copy);
  if (copyFldSubLists(field, copy) != kRecordOk) {
    freeFldBp(copy);  // no half-copied field stays behind
    return kRecordNoMemory;
  }
  return kRecordOk;
}

int copyFldListDeep(const Fld* source, Fld** target) {
  if (target == nullptr) return kRecordBadArgument;
  // The old list goes before `source` is read, so `source` must not be the list that *target
  // holds.
  freeFldList(target);
  return listAppendCopies(source, target, copyFld);
}

int copyLayoutFlds(const LayoutFlds* source, LayoutFlds* target) {
  if (source == nullptr || target == nullptr) return kRecordBadArgument;
  // Each target list is freed before it is filled, so these pointers must be null or real lists on
  // entry. After a failure the lists already copied stay and the later ones are as they were.
  for (int index = kLayoutFields; index < kLayoutLists; ++index) {
    if (copyFldListDeep(source->list[index], &target->list[index]) != kRecordOk) return kRecordNoMemory;
  }
  return kRecordOk;
}

void freeLayoutFlds(LayoutFlds* layout) {
  freeFldLists(layout, {kLayoutAreas, kLayoutFields, kLayoutHSeparators, kLayoutVSeparators, kLayoutExtra});
}

void freeLayoutFldsB(LayoutFlds* layout) {
  freeFldLists(layout, {kLayoutFields, kLayoutHSeparators, kLayoutVSeparators, kLayoutAreas, kLayoutExtra});
}

int freeAreaList(Fld** list) {
  if (list == nullptr || *list == nullptr) return 0;
  listFreeAll(list, [](Fld* area) {
    // freeFld frees whatever `lines` points to, so the pointer has to be dropped first.
    area->lines = nullptr;  // the caller's
    freeFld(area);
  });
  return 1;
}

int resetFldRect(Fld* field) {
  if (field == nullptr) return kRecordOk;
  if (field->attr.code == kAreaCodePicture || field->attr.code == kAreaCodeSeparator) return kRecordOk;
  if (isKindPictureOrTable(field)) return kRecordOk;
  // A field that arrives without lines loses its empty list but keeps its rectangle; the zeroing
  // further down is only for fields whose lines are all removed here.
  if (numberOfTextLines(field->lines) == 0) {
    freeTextLineList(&field->lines);
    return kRecordOk;
  }
  const std::int32_t old[4] = {field->x1, field->y1, field->x2, field->y2};
  // Start values that the first line replaces in the union: lines (10, 20)-(50, 30) and (12,
  // 35)-(80, 45) give (10, 20)-(80, 45). They must not survive, so the case with no line left sets
  // the rectangle again below.
  field->x1 = field->y1 = std::numeric_limits<std::int32_t>::max();
  field->x2 = field->y2 = 0;
  TextLine* lines = field->lines;
  for (TextLine* line = lines->next; line != lines; line = line->next) {
    fitTextLineRect(line);
    if (numberOfRecgs(line->recg) == 0) {
      // Stepping back to the predecessor lets the loop's `line->next` reach the line after the
      // freed one.
      line = freeTextLineBp(line);
      continue;
    }
    uniteCorners(*field, *line);
  }
  if (numberOfTextLines(lines) == 0) {
    freeTextLineList(&field->lines);
    if (field->attr.kind == kFldKindCellText) {
      field->x1 = old[0];
      field->y1 = old[1];
      field->x2 = old[2];
      field->y2 = old[3];
    } else {
      field->x1 = field->y1 = field->x2 = field->y2 = 0;
    }
  }
  return kRecordOk;
}

int resetFldListRect(Fld* list) {
  if (list == nullptr) return kRecordOk;
  for (Fld* field = list->next; field != list; field = field->next) {
    const std::uint8_t code = field->attr.code;
    if (code == kAreaCodeSeparator || code == kAreaCodePicture) continue;
    if (code == kAreaCodeExcluded) {
      // The predecessor may be the sentinel when the first field goes; the loop then steps to the
      // new first field, or ends if none is left.
      field = freeFldBp(field);
      continue;
    }
    if (!isKindPictureOrTable(field)) resetFldRect(field);
  }
  return kRecordOk;
}

Fld* sortFldByY(Fld* list) {
  return listStableSort(list, [](const Fld* a, const Fld* b) { return a->y1 < b->y1; });
}

Fld* sortFldByX(Fld* list) {
  return listStableSort(list, [](const Fld* a, const Fld* b) { return a->x1 < b->x1; });
}

Fld* sortFldByRightDesc(Fld* list) {
  return listStableSort(list, [](const Fld* a, const Fld* b) { return a->x2 > b->x2; });
}

Fld* sortFldByCenterX(Fld* list) {
  return listStableSort(list, [](const Fld* a, const Fld* b) { return centreX(a) < centreX(b); });
}

Fld* sortFldByCenterY(Fld* list) {
  return listStableSort(list, [](const Fld* a, const Fld* b) { return centreY(a) < centreY(b); });
}
