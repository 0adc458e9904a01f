/*
 * Implements the line operations by handing the shared list templates the parts special to a line:
 * how one is freed and how one is copied. freeTextLine releases both box lists and is passed to
 * each operation that frees lines. A copy is built directly in the target list and taken out again
 * when its boxes cannot be copied.
 */
#include "records/text_line_list.h"

#include "records/box_corners.h"
#include "records/recg_list.h"
#include "records/record_lists.h"

using namespace dorvane;

TextLine* allocTextLine() { return allocRecord<TextLine>(); }

void freeTextLine(TextLine* line) {
  if (line == nullptr) return;
  freeRecgList(&line->recg);
  freeRecgList(&line->chosen);
  freeRecord(line);
}

TextLine* createTextLine(TextLine** list) {
  if (list == nullptr) return nullptr;
  return listAppendNew(list, NoInit{}, NoInit{});
}

int numberOfTextLines(const TextLine* list) { return listCount(list); }

TextLine* freeTextLineBp(TextLine* line) { return listFreeNode(line, freeTextLine); }

void freeTextLineList(TextLine** list) { listFreeAll(list, freeTextLine); }

int addTextLineList(TextLine** source, TextLine** target) {
  if (target == nullptr) return kRecordBadArgument;
  return listMoveInto(source, target, NoInit{}, freeTextLine);
}

int appendTextLineCopy(const TextLine* line, TextLine** list) {
  if (line == nullptr) return kRecordOk;
  if (list == nullptr) return kRecordBadArgument;
  TextLine* copy = createTextLine(list);
  if (copy == nullptr) return kRecordNoMemory;
  copyRecordData(copy, *line);
  // The copy must not share the source's boxes, or the rollback below would free lists that the
  // source still uses.
  copy->recg = nullptr;
  copy->chosen = nullptr;
  if (copyRecgList(line->recg, &copy->recg) != kRecordOk ||
      copyRecgList(line->chosen, &copy->chosen) != kRecordOk) {
    freeTextLineBp(copy);  // no half-copied line stays behind
    return kRecordNoMemory;
  }
  return kRecordOk;
}

int copyTextLineList(const TextLine* source, TextLine** target) {
  if (target == nullptr) return kRecordBadArgument;
  // Emptied before the source is read, so the two must be different lists.
  freeTextLineList(target);
  return listAppendCopies(source, target, appendTextLineCopy);
}

int fitTextLineRect(TextLine* line) {
  if (line == nullptr || line->recg == nullptr) return kRecordOk;
  if (numberOfRecgs(line->recg) == 0) {
    freeRecgList(&line->recg);
    line->x1 = line->y1 = line->x2 = line->y2 = 0;
    return kRecordOk;
  }
  const Recg* first = line->recg->next;
  // Starts from the first box and not from the line's old rectangle, which would otherwise remain
  // part of the union.
  copyCorners(*line, *first);
  for (const Recg* box : listNodes(line->recg)) uniteCorners(*line, *box);
  return kRecordOk;
}

TextLine* sortTextLineByY(TextLine* list) {
  // Strictly less: with <= equal lines would no longer count as equal and could change places.
  return listStableSort(list, [](const TextLine* a, const TextLine* b) { return a->y1 < b->y1; });
}

TextLine* sortTextLineByRightDesc(TextLine* list) {
  return listStableSort(list, [](const TextLine* a, const TextLine* b) { return a->x2 > b->x2; });
}
