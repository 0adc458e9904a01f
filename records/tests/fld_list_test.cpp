/*
 * Tests the field list operations: creating, freeing, moving, copying, sorting, and refitting
 * rectangles to character boxes. The helpers build lists whose fields are numbered from 0, so a
 * check on the numbers shows both which fields a list holds and in what order. The copy tests fill
 * a field with every kind of sub-list it can own, then look for those sub-lists in the copy. Each
 * test frees its lists inside the scope of a NoLeaks object, so ownership is tested along with the
 * results.
 */
#include "records/fld_list.h"

#include <gtest/gtest.h>

#include "records/tests/record_test_util.h"
#include "records/text_line_list.h"

using namespace dorvane::test;

namespace {

// Fields numbered 0, 1, 2 ... through `fieldNo`.
Fld* makeFlds(const std::vector<Box>& rects) {
  return makeRectList(createFld, rects, [](Fld* f, int i) { f->fieldNo = i; });
}

std::vector<std::int32_t> fieldNumbers(const Fld* list) {
  return listValues(list, [](const Fld* f) { return f->fieldNo; });
}

// A field that owns one of everything: two lines with boxes, boxes, a child
// and a cell with a line of its own.
void fillField(Fld* f) {
  // Counting sentinels, this gives the field 23 records: 3 for the line list, 10 for the boxes of
  // its two lines, 2 each for its own boxes, the children and the cells, and 4 for the cell's line
  // and box.
  for (int i = 0; i < 2; ++i) {
    TextLine* line = createTextLine(&f->lines);
    line->recg = makeRecgList({{0, 0, 1, 1}, {2, 0, 3, 1}});
    line->chosen = makeRecgList({{0, 0, 3, 1}});
  }
  f->recg = makeRecgList({{5, 5, 6, 6}});
  createFld(&f->children)->fieldNo = 70;
  Fld* cell = createFld(&f->cells);
  cell->fieldNo = 80;
  createTextLine(&cell->lines)->recg = makeRecgList({{1, 1, 2, 2}});
}

TEST(FldList, CreateCountAndFreeWithEverythingOwned) {
  NoLeaks noLeaks;
  Fld* list = nullptr;
  EXPECT_EQ(numberOfFlds(list), 0);
  Fld* f = createFld(&list);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->recg, nullptr);
  EXPECT_EQ(f->lines, nullptr);
  EXPECT_EQ(f->cells, nullptr);
  EXPECT_EQ(f->children, nullptr);
  fillField(f);
  createFld(&list);
  EXPECT_EQ(numberOfFlds(list), 2);
  // The freed field was the first, so its predecessor, which freeFldBp returns, is the sentinel
  // that `list` points to.
  EXPECT_EQ(freeFldBp(f), list);
  EXPECT_EQ(numberOfFlds(list), 1);
  EXPECT_EQ(freeFldBp(nullptr), nullptr);
  // The result tells whether there was a list to free: 1 here, 0 below once the pointer is null.
  EXPECT_EQ(freeFldList(&list), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(freeFldList(&list), 0);
}

TEST(FldList, AddMovesFieldsAndAnEmptySourceIsOnlyFreed) {
  NoLeaks noLeaks;
  Fld* target = nullptr;
  Fld* empty = nullptr;
  createFld(&empty);
  // Removing the only field leaves a bare sentinel, which is an empty list rather than a null one.
  freeFldBp(empty->next);
  EXPECT_EQ(addFldList(&empty, &target), 1);
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(target, nullptr);  // nothing to move: no target list is made

  Fld* source = makeFlds({{0, 0, 1, 1}, {2, 2, 3, 3}});
  EXPECT_EQ(addFldList(&source, &target), 1);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(fieldNumbers(target), (std::vector<std::int32_t>{0, 1}));
  freeFldList(&target);
}

TEST(FldList, ShallowCopyCarriesNoSubLists) {
  NoLeaks noLeaks;
  Fld* source = makeFlds({{1, 2, 3, 4}, {5, 6, 7, 8}});
  Fld* first = source->next;
  // Only the first field gets sub-lists; the plain values set below must reach the copy while
  // these four pointers must be null in it.
  fillField(first);
  first->attr.code = kAreaCodeAuto;
  first->attr.kind = kFldKindTable;
  first->border[3] = 1;
  first->laidOut = 1;

  Fld* copy = nullptr;
  ASSERT_EQ(copyFldList(source, &copy), 1);
  ASSERT_EQ(numberOfFlds(copy), 2);
  const Fld* c = copy->next;
  EXPECT_EQ(c->x1, 1);
  EXPECT_EQ(c->y2, 4);
  EXPECT_EQ(c->attr, first->attr);
  EXPECT_EQ(c->border[3], 1);
  EXPECT_EQ(c->laidOut, 1);
  EXPECT_EQ(c->recg, nullptr);
  EXPECT_EQ(c->lines, nullptr);
  EXPECT_EQ(c->cells, nullptr);
  EXPECT_EQ(c->children, nullptr);
  freeFldList(&copy);
  freeFldList(&source);
}

TEST(FldList, DeepCopyCopiesEverySubList) {
  NoLeaks noLeaks;
  Fld* source = makeFlds({{1, 2, 3, 4}});
  fillField(source->next);
  Fld* copy = makeFlds({{9, 9, 9, 9}});  // replaced: copyFldListDeep frees it
  ASSERT_EQ(copyFldListDeep(source, &copy), 1);
  ASSERT_EQ(numberOfFlds(copy), 1);
  const Fld* c = copy->next;
  EXPECT_EQ(c->x1, 1);
  ASSERT_EQ(numberOfTextLines(c->lines), 2);
  EXPECT_EQ(numberOfRecgs(c->lines->next->recg), 2);
  EXPECT_EQ(numberOfRecgs(c->lines->next->chosen), 1);
  EXPECT_EQ(numberOfRecgs(c->recg), 1);
  EXPECT_EQ(fieldNumbers(c->children), (std::vector<std::int32_t>{70}));
  ASSERT_EQ(fieldNumbers(c->cells), (std::vector<std::int32_t>{80}));
  EXPECT_EQ(numberOfRecgs(c->cells->next->lines->next->recg), 1);
  // The copy needs cells of its own, since both lists are freed below and a shared sub-list would
  // be freed twice.
  EXPECT_NE(c->cells, source->next->cells);
  freeFldList(&copy);
  freeFldList(&source);
}

TEST(FldList, DeepCopyOutOfMemoryKeepsOnlyWholeFieldsAndLeaksNothing) {
  NoLeaks noLeaks;
  Fld* source = makeFlds({{1, 2, 3, 4}, {5, 6, 7, 8}});
  for (Fld* f = source->next; f != source; f = f->next) fillField(f);
  int failingRuns = 0;
  // Run n makes the n-th allocation fail, so the loop steps the failure through the whole copy and
  // ends at the first n beyond its last allocation.
  for (unsigned long n = 1;; ++n) {
    Fld* target = nullptr;
    FailingRun run(n);
    const int result = copyFldListDeep(source, &target);
    const bool failed = run.finish();
    if (!failed) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(numberOfFlds(target), 2);
      freeFldList(&target);
      break;
    }
    ++failingRuns;
    EXPECT_EQ(result, -111) << n;
    // A field left in the target is a whole copy.
    if (target != nullptr) {
      for (const Fld* f = target->next; f != target; f = f->next) {
        EXPECT_EQ(numberOfTextLines(f->lines), 2) << n;
        EXPECT_EQ(numberOfFlds(f->cells), 1) << n;
        EXPECT_EQ(numberOfFlds(f->children), 1) << n;
      }
    }
    // The target may still be null when the failure came early; freeFldList accepts that and
    // returns 0.
    freeFldList(&target);
  }
  // Guards against a loop that ends almost at once without having tested anything. Records are
  // allocated one at a time and a single filled field already owns 23, so two fields give well
  // over 20 failing runs.
  EXPECT_GT(failingRuns, 20);
  freeFldList(&source);
}

TEST(FldList, CopyLayoutSkipsTheAreaListAndStopsAtTheFirstFailure) {
  NoLeaks noLeaks;
  LayoutFlds source{};
  // The field in list i has x1 = i, so the check on the copy also notices lists that were
  // exchanged.
  for (int i = 0; i < kLayoutLists; ++i) source.list[i] = makeFlds({{i, i, i, i}});
  LayoutFlds target{};
  ASSERT_EQ(copyLayoutFlds(&source, &target), 1);
  EXPECT_EQ(target.list[kLayoutAreas], nullptr);
  for (int i = kLayoutFields; i < kLayoutLists; ++i) {
    ASSERT_EQ(numberOfFlds(target.list[i]), 1);
    EXPECT_EQ(target.list[i]->next->x1, i);
  }
  freeLayoutFlds(&target);
  for (int i = 0; i < kLayoutLists; ++i) EXPECT_EQ(target.list[i], nullptr);

  {
    // List [1] uses two allocations, its sentinel and its one field, which makes the third the
    // first one of list [2]. The target's lists are null again after freeLayoutFlds, and the count
    // depends on that.
    quvel::alloc::FailNthAllocation fail(3);  // list [2]'s sentinel
    EXPECT_EQ(copyLayoutFlds(&source, &target), -111);
  }
  EXPECT_EQ(numberOfFlds(target.list[kLayoutFields]), 1);
  EXPECT_EQ(target.list[kLayoutVSeparators], nullptr);  // not reached
  // The target is only partly filled here, so this also covers freeing a layout that has null
  // lists.
  freeLayoutFldsB(&target);
  freeLayoutFldsB(&source);
  for (int i = 0; i < kLayoutLists; ++i) EXPECT_EQ(source.list[i], nullptr);
}

TEST(FldList, FreeAreaListLeavesTheCallersLines) {
  NoLeaks noLeaks;
  Fld* areas = makeFlds({{0, 0, 10, 10}});
  TextLine* callersLines = nullptr;
  createTextLine(&callersLines);
  // The area only borrows these lines. freeFldList would free them with the field, so an area list
  // that points at the caller's lines has to go through freeAreaList.
  areas->next->lines = callersLines;
  areas->next->recg = makeRecgList({{1, 1, 2, 2}});  // owned by the area
  EXPECT_EQ(freeAreaList(&areas), 1);
  EXPECT_EQ(areas, nullptr);
  EXPECT_EQ(numberOfTextLines(callersLines), 1);
  EXPECT_EQ(freeAreaList(&areas), 0);
  freeTextLineList(&callersLines);
}

// A text field with lines given as box lists; an empty box list stands for a
// line whose boxes are all gone.
Fld* textFieldWithLines(std::uint8_t kind, const std::vector<std::vector<Box>>& lines) {
  // The rectangle lies away from the boxes the tests use, which shows whether a field kept it or
  // was refitted. The attribute code stays 0, kAreaCodeText, unless a test changes it.
  Fld* list = makeFlds({{100, 200, 300, 400}});
  Fld* f = list->next;
  f->attr.kind = kind;
  for (const auto& boxes : lines) {
    TextLine* line = createTextLine(&f->lines);
    line->recg = boxes.empty() ? nullptr : makeRecgList(boxes);
  }
  return list;
}

TEST(FldList, ResetFldRectFitsTextFieldsToTheirLines) {
  NoLeaks noLeaks;
  Fld* list = textFieldWithLines(kFldKindText, {{{10, 20, 30, 40}}, {}, {{5, 50, 25, 60}, {26, 50, 90, 61}}});
  Fld* f = list->next;
  EXPECT_EQ(resetFldRect(f), 1);
  // The union over both remaining lines: left 5 and bottom 61 come from the last line, top 20 from
  // the first, and right 90 from the last line's second box.
  EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), (Box{5, 20, 90, 61}));
  EXPECT_EQ(numberOfTextLines(f->lines), 2);  // the line without boxes is gone
  // The lines were created with zeroed rectangles, so resetFldRect must have fitted the line to
  // its box as well.
  EXPECT_EQ((Box{f->lines->next->x1, f->lines->next->y1, f->lines->next->x2, f->lines->next->y2}),
            (Box{10, 20, 30, 40}));
  freeFldList(&list);
}

TEST(FldList, ResetFldRectWhenEveryLineLostItsBoxes) {
  const struct {
    std::uint8_t kind;
    Box expected;
  } cases[] = {
      {kFldKindCellText, {100, 200, 300, 400}},  // a table cell keeps its rectangle
      {kFldKindText, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    Fld* list = textFieldWithLines(c.kind, {{}, {}});
    Fld* f = list->next;
    // With no box left there is nothing to fit to: the line list is freed for both kinds, and only
    // the ordinary text field has its rectangle cleared to zeros.
    EXPECT_EQ(resetFldRect(f), 1);
    EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), c.expected) << int(c.kind);
    EXPECT_EQ(f->lines, nullptr);
    freeFldList(&list);
  }
}

TEST(FldList, ResetFldRectLeavesPicturesTablesAndSeparatorsAlone) {
  const struct {
    std::uint8_t code;
    std::uint8_t kind;
  } cases[] = {{kAreaCodePicture, kFldKindText}, {kAreaCodeSeparator, kFldKindText}, {2, kFldKindPicture},
               {2, kFldKindTable}};
  // The first two cases keep a text kind and the last two a text-only code, so either the code or
  // the kind alone must be enough to leave the field untouched.
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    // The single line has no boxes and would be removed if the field were treated as text, so the
    // line count below proves that it was skipped.
    Fld* list = textFieldWithLines(c.kind, {{}});
    Fld* f = list->next;
    f->attr.code = c.code;
    EXPECT_EQ(resetFldRect(f), 1);
    EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), (Box{100, 200, 300, 400}));
    EXPECT_EQ(numberOfTextLines(f->lines), 1);
    freeFldList(&list);
  }
  EXPECT_EQ(resetFldRect(nullptr), 1);

  // A field with an empty line list only loses the list.
  NoLeaks noLeaks;
  Fld* list = textFieldWithLines(kFldKindText, {});
  Fld* f = list->next;
  // Creating a line and freeing it leaves a sentinel without lines. Unlike a field whose lines all
  // lost their boxes, this one keeps its rectangle.
  createTextLine(&f->lines);
  freeTextLineBp(f->lines->next);
  EXPECT_EQ(resetFldRect(f), 1);
  EXPECT_EQ(f->lines, nullptr);
  EXPECT_EQ(f->x1, 100);
  freeFldList(&list);
}

TEST(FldList, ResetFldListRectDropsExcludedAreas) {
  NoLeaks noLeaks;
  Fld* list = makeFlds({{0, 0, 9, 9}, {0, 0, 9, 9}, {0, 0, 9, 9}, {0, 0, 9, 9}});
  Fld* text = list->next;
  Fld* excluded = text->next;
  Fld* picture = excluded->next;
  Fld* lastExcluded = picture->next;
  excluded->attr.code = kAreaCodeExcluded;
  // Excluding the second and the last field tests both going on after a removal and removing at
  // the end of the list. The remaining fields keep their numbers, 0 and 2.
  lastExcluded->attr.code = kAreaCodeExcluded;
  picture->attr.code = kAreaCodePicture;
  text->attr.kind = kFldKindText;
  createTextLine(&text->lines)->recg = makeRecgList({{3, 4, 5, 6}});
  EXPECT_EQ(resetFldListRect(list), 1);
  EXPECT_EQ(fieldNumbers(list), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ((Box{text->x1, text->y1, text->x2, text->y2}), (Box{3, 4, 5, 6}));
  EXPECT_EQ(resetFldListRect(nullptr), 1);
  freeFldList(&list);
}

TEST(FldList, SortsKeepEqualKeysInOrder) {
  const struct {
    Fld* (*sort)(Fld*);
    std::vector<std::int32_t> order;
  } cases[] = {
      {sortFldByY, {4, 2, 3, 0, 1}},
      {sortFldByX, {1, 4, 3, 0, 2}},
      {sortFldByRightDesc, {1, 4, 3, 0, 2}},
      {sortFldByCenterX, {0, 1, 2, 3, 4}},  // all equal
      {sortFldByCenterY, {4, 3, 1, 0, 2}},
  };
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    // Each sort has ties to keep in order. The top edges 5, 5, 1, 2, 0 give 4, 2, 3, 0, 1, with
    // field 0 still before field 1. The left and right edges sum to 30 in every field, so sorting
    // by centre x must change nothing; the top and bottom sums 14, 12, 14, 5, 0 give 4, 3, 1, 0,
    // 2.
    Fld* list = makeFlds({{10, 5, 20, 9}, {0, 5, 30, 7}, {10, 1, 20, 13}, {4, 2, 26, 3}, {0, 0, 30, 0}});
    // Sorting relinks the nodes around the same sentinel, so the caller's list pointer stays
    // valid.
    EXPECT_EQ(c.sort(list), list);
    EXPECT_EQ(fieldNumbers(list), c.order);
    EXPECT_EQ(c.sort(nullptr), nullptr);
    freeFldList(&list);
  }
}

}  // namespace
