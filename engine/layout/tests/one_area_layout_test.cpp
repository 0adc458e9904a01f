// Reordering a finished layout and laying out one drawn area into it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/result_fields.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "engine/layout/segmentation/field_reorder.h"
#include "engine/layout/pipeline/one_area_layout.h"
#include "records/tests/record_test_util.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

using layouttest::addField;
using layouttest::addLine;
using layouttest::Box;
using layouttest::fieldBoxes;
using layouttest::lineBoxes;

// Reads fieldNo in list order, so one comparison checks both the order of the fields and the
// numbers they were given.
std::vector<int> fieldNumbers(const Fld* list) {
  return dorvane::test::listValues(list, [](const Fld* f) { return static_cast<int>(f->fieldNo); });
}

// A blank 1-bit page and its recognition image as page image slots.
class BlankPage {
 public:
  // Each of the five slots in both arrays is initialised before slot 0 is filled in, because the
  // destructor clears all of them. Only slot 0 gets an image; slots 1 to 4 stay as InitCPictInfo
  // leaves them.
  BlankPage(std::int32_t width, std::int32_t height) {
    for (CPICT_INFO* slot : {image_, rcg_}) {
      for (int i = 0; i < 5; ++i) InitCPictInfo(&slot[i]);
      slot[0].width = width;
      // Rows are padded to whole 32-bit words: a width of 500 gives 531 / 32 = 16 words, or 64
      // bytes, and a width of 2000 gives 63 words, or 252 bytes.
      slot[0].bytesPerRow = (width + 31) / 32 * 4;
      slot[0].height = height;
      slot[0].bitsPerPixel = 1;
      slot[0].xResolution = slot[0].yResolution = slot[0].workResolution = 400;
      // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
      // used in a constructor.
      EXPECT_EQ(CreateNewImageToCPictInfo(&slot[0]), kImgOk);
    }
    // The thresholds must be set for the same 400 dpi as the slots above before a test lays
    // anything out.
    normalizeLayoutThreshold(400);
  }
  // Frees the page's lists as well as the images, so fields that a test adds to the page need no
  // cleanup of their own.
  ~BlankPage() {
    for (CPICT_INFO* slot : {image_, rcg_}) {
      for (int i = 0; i < 5; ++i) ClearCPictInfo(&slot[i]);
    }
    freeLayoutFlds(&page);
  }
  // A copy would hold the same list pointers, and both destructors would free them.
  BlankPage(const BlankPage&) = delete;
  BlankPage& operator=(const BlankPage&) = delete;

  // Lays out one area of the given code into the page. The attributes other than the code are
  // zero, so pictureSearch is 0 here; a test that needs another value calls layoutOneArea itself.
  int layOut(const Box& b, std::uint8_t code, std::int16_t option) {
    AreaAttributes attrs{};
    attrs.code = code;
    return layoutOneArea(&page, quvel::Rect{b[0], b[1], b[2], b[3]}, &attrs, option, image_, rcg_, nullptr, nullptr,
                         PageContext{});
  }
  CPICT_INFO* image() { return image_; }
  CPICT_INFO* rcg() { return rcg_; }

  // Zeroed, so each list starts as null and comes into being with the first field added to it.
  LayoutFlds page{};

 private:
  CPICT_INFO image_[5];
  CPICT_INFO rcg_[5];
};

// The flags go into the argument where other callers of addField pass a field kind; the area code
// set afterwards is what marks the field as a separator.
Fld* addSeparator(Fld** list, const Box& b, std::uint8_t flags = 0) {
  Fld* s = addField(list, b, flags);
  s->attr.code = kAreaCodeSeparator;
  return s;
}

// Box corners are inclusive, so the first case compares 100 x 100 with 100 x 100 pixels. The
// second compares 10000 horizontal with 20000 vertical, and the third 20000 with 10000.
TEST(ReadingDirection, TheLargerWritingWinsAndATieReadsHorizontally) {
  struct Case {
    Box horizontal, vertical;
    std::int16_t expected;
  } cases[] = {
      {{0, 0, 99, 99}, {200, 0, 299, 99}, kReadingHorizontal},   // equal areas
      {{0, 0, 99, 99}, {200, 0, 299, 199}, kReadingVertical},    // more vertical
      {{0, 0, 199, 99}, {200, 0, 299, 99}, kReadingHorizontal},  // more horizontal
  };
  for (const Case& c : cases) {
    layouttest::FieldList fields;
    addField(&fields.list, c.horizontal, kFldKindText, kDirectionHorizontal);
    addField(&fields.list, c.vertical, kFldKindText, kDirectionVertical);
    // Pictures do not count, however large.
    addField(&fields.list, {0, 300, 2000, 2000}, kFldKindPicture, kDirectionVertical);
    std::int16_t direction = 0;
    // The vertical picture is 2001 x 1701 pixels; if it counted, it would outweigh the text and
    // the first and third cases would come out vertical.
    EXPECT_EQ(decideReadingDirection(&direction, fields.list), 1);
    EXPECT_EQ(direction, c.expected);
  }
  // A null list is valid input: the call still answers 1 and gives the same direction as a tie.
  std::int16_t direction = 0;
  EXPECT_EQ(decideReadingDirection(&direction, nullptr), 1);
  EXPECT_EQ(direction, kReadingHorizontal);
}

// The fields are added out of reading order on purpose, so that a reorder that did nothing would
// fail.
TEST(Reorder, HorizontalReadsTopDownAndVerticalRightToLeft) {
  BlankPage blank(2000, 2000);
  LayoutFlds& page = blank.page;
  Fld* bottom = addField(&page.list[kLayoutFields], {100, 1200, 1800, 1400});
  Fld* top = addField(&page.list[kLayoutFields], {100, 100, 1800, 300});
  Fld* middle = addField(&page.list[kLayoutFields], {100, 600, 1800, 800});
  ASSERT_EQ(reorderHorizontal(&page), 1);
  // The list is circular with a head node: next of the head is the first field and prev of the
  // head is the last.
  EXPECT_EQ(page.list[kLayoutFields]->next, top);
  EXPECT_EQ(page.list[kLayoutFields]->next->next, middle);
  EXPECT_EQ(page.list[kLayoutFields]->prev, bottom);
  EXPECT_EQ(fieldNumbers(page.list[kLayoutFields]), (std::vector<int>{1, 2, 3}));
  // Empties the page for the vertical half. From here on bottom, top and middle point to freed
  // fields and must not be used.
  freeLayoutFlds(&page);

  // Vertical columns: the rightmost is read first.
  Fld* left = addField(&page.list[kLayoutFields], {100, 100, 300, 1800}, kFldKindText, kDirectionVertical);
  Fld* right = addField(&page.list[kLayoutFields], {1500, 100, 1700, 1800}, kFldKindText, kDirectionVertical);
  addField(&page.list[kLayoutFields], {800, 100, 1000, 1800}, kFldKindText, kDirectionVertical);
  ASSERT_EQ(reorderVertical(&page), 1);
  EXPECT_EQ(page.list[kLayoutFields]->next, right);
  EXPECT_EQ(page.list[kLayoutFields]->prev, left);

  // An empty layout is left alone.
  LayoutFlds empty{};
  EXPECT_EQ(reorderHorizontal(&empty), 1);
  EXPECT_EQ(reorderVertical(&empty), 1);
}

TEST(MergeOperations, TouchingCrossingAndInside) {
  const Fld area = [] {
    Fld a{};
    a.x1 = 100, a.y1 = 100, a.x2 = 300, a.y2 = 300;
    return a;
  }();
  // Separators: crossing horizontally, crossing vertically, passing by.
  layouttest::FieldList seps;
  addSeparator(&seps.list, {50, 200, 400, 200});
  addSeparator(&seps.list, {200, 50, 200, 400});
  addSeparator(&seps.list, {50, 500, 400, 500});
  addSeparator(&seps.list, {50, 150, 400, 150}, kSeparatorClass4);  // a caller's separator
  // The result tells whether anything was deleted, not how many: two separators go and it is 1,
  // and the repeated call finds none and gives 0. The kSeparatorClass4 separator at y = 150
  // crosses the area too but is passed over.
  EXPECT_EQ(deleteSeparatorsCrossingArea(area, seps.list), 1);
  EXPECT_EQ(fieldBoxes(seps.list), (std::vector<Box>{{50, 500, 400, 500}, {50, 150, 400, 150}}));
  EXPECT_EQ(deleteSeparatorsCrossingArea(area, seps.list), 0);
  EXPECT_EQ(deleteFldsTouchedByArea(area, seps.list, 0), 1);  // the caller's goes too
  EXPECT_EQ(fieldBoxes(seps.list), (std::vector<Box>{{50, 500, 400, 500}}));

  // Pictures overlapping, edges touching included.
  layouttest::FieldList fields;
  addField(&fields.list, {300, 300, 500, 500}, kFldKindPicture);  // touches a corner
  addField(&fields.list, {301, 100, 500, 300}, kFldKindPicture);  // beside it
  addField(&fields.list, {120, 120, 200, 200}, kFldKindText);     // inside, other kind
  EXPECT_EQ(deleteFldsTouchedByArea(area, fields.list, kFldKindPicture), 1);
  EXPECT_EQ(fieldBoxes(fields.list), (std::vector<Box>{{301, 100, 500, 300}, {120, 120, 200, 200}}));

  // Tables go when 0.7 of theirs is below the area's area; text fields
  // only when wholly inside.
  layouttest::FieldList mixed;
  addField(&mixed.list, {200, 200, 400, 400}, kFldKindTable);  // 0.7 x 201^2 < 201^2: goes
  // 0.7 x 401^2 is about 112560, which is above the area's 201^2 = 40401.
  addField(&mixed.list, {0, 0, 400, 400}, kFldKindTable);      // much larger: stays
  addField(&mixed.list, {150, 150, 250, 250});                 // inside: goes
  addField(&mixed.list, {150, 150, 350, 250});                 // sticks out: stays
  EXPECT_EQ(deleteFldsInsideArea(area, mixed.list, kFldKindTable), 1);
  EXPECT_EQ(deleteFldsInsideArea(area, mixed.list, kFldKindText), 1);
  EXPECT_EQ(fieldBoxes(mixed.list), (std::vector<Box>{{0, 0, 400, 400}, {150, 150, 350, 250}}));
}

// The area covers x 100 to 200 over the full height, so in each line it takes the boxes lying in
// that strip. What is left is then fitted from the inside out: the line to its boxes, and the
// field to its lines.
TEST(MergeOperations, CutBoxesRefitsLinesFieldsAndCells) {
  Fld area{};
  area.x1 = 100, area.y1 = 0, area.x2 = 200, area.y2 = 500;
  layouttest::FieldList fields;
  // Drawn larger than its boxes so that the refit shows: once the second line is gone, the field
  // shrinks from 400 x 100 to the first line's box.
  Fld* text = addField(&fields.list, {0, 0, 400, 100});
  addLine(text, {{0, 10, 40, 50}, {110, 10, 150, 50}, {300, 10, 340, 50}});
  addLine(text, {{120, 60, 160, 90}});  // every box cut: the line goes
  Fld* table = addField(&fields.list, {0, 200, 400, 400}, kFldKindTable);
  Fld* cell = addField(&table->cells, {0, 200, 400, 300}, kFldKindCellText);
  addLine(cell, {{10, 210, 50, 250}, {150, 210, 190, 250}});
  cutBoxesInArea(area, text);
  // For a table the boxes are reached through the lines of its cells; the cell's line keeps its
  // first box and shrinks to it.
  cutBoxesInArea(area, table);
  EXPECT_EQ(lineBoxes(text), (std::vector<Box>{{0, 10, 340, 50}}));
  EXPECT_EQ(fieldBoxes(fields.list)[0], (Box{0, 10, 340, 50}));
  EXPECT_EQ(lineBoxes(cell), (std::vector<Box>{{10, 210, 50, 250}}));
}

TEST(MergeOperations, EmptyFieldsGoAndAnEmptiedListIsFreed) {
  layouttest::FieldList fields;
  addField(&fields.list, {0, 0, 10, 10});                        // text without lines: goes
  addField(&fields.list, {0, 0, 10, 10}, kFldKindTable);         // table without cells: goes
  addField(&fields.list, {0, 0, 10, 10}, kFldKindPicture);       // picture: stays
  addField(&fields.list, {0, 0, 10, 10})->attr.code = kAreaCodeTextOnly;  // kept by its code
  EXPECT_EQ(deleteEmptyFlds(&fields.list), 1);
  EXPECT_EQ(numberOfFlds(fields.list), 2);
  layouttest::FieldList empty;
  addField(&empty.list, {0, 0, 10, 10});
  // The list is passed by address because the pointer itself becomes null when the last field
  // goes. Callers must expect null afterwards, not an empty list with a head.
  EXPECT_EQ(deleteEmptyFlds(&empty.list), 1);
  EXPECT_EQ(empty.list, nullptr);
}

// A page with a text field, a table with one cell and a vertical separator.
void fillPage(LayoutFlds& page) {
  Fld* text = addField(&page.list[kLayoutFields], {100, 100, 900, 200});
  // The boxes are spaced for the tests below: an area over x 400 to 800 takes only the middle one,
  // and an area over x 450 to 950 takes the last two.
  addLine(text, {{100, 100, 150, 200}, {500, 100, 550, 200}, {850, 100, 900, 200}});
  Fld* table = addField(&page.list[kLayoutFields], {600, 600, 900, 900}, kFldKindTable);
  addLine(addField(&table->cells, {600, 600, 900, 900}, kFldKindCellText), {{650, 650, 700, 700}});
  // Lies below the areas that the tests lay out on this page, so it has to come through unchanged.
  Fld* other = addField(&page.list[kLayoutFields], {100, 1000, 900, 1100});
  addLine(other, {{100, 1000, 900, 1100}});
  addSeparator(&page.list[kLayoutVSeparators], {700, 50, 700, 400});
}

TEST(OneArea, APictureAreaCutsTextDropsWhatItTouchesAndIsAdded) {
  BlankPage blank(2000, 2000);
  LayoutFlds& page = blank.page;
  fillPage(page);
  ASSERT_EQ(blank.layOut({400, 50, 800, 700}, kAreaCodePicture, kOneAreaOrderHorizontal), 1);
  Fld* fields = page.list[kLayoutFields];
  std::vector<Box> boxes = fieldBoxes(fields);
  // The text field lost its middle box and was refitted; the table and the
  // separator are gone; the new picture was added; all numbered.
  EXPECT_EQ(boxes, (std::vector<Box>{{100, 100, 900, 200}, {400, 50, 800, 700}, {100, 1000, 900, 1100}}));
  // The field's box stays the same because its first and last boxes still span it, so the count of
  // boxes is what shows the cut.
  EXPECT_EQ(numberOfRecgs(fields->next->lines->next->recg), 2);
  EXPECT_EQ(fields->next->next->attr.kind, kFldKindPicture);
  EXPECT_EQ(page.list[kLayoutVSeparators], nullptr);
  // Numbers run separately for each kind: text 1, picture 1, text 2.
  EXPECT_EQ(fieldNumbers(fields), (std::vector<int>{1, 1, 2}));
}

TEST(OneArea, AnExcludedAreaCutsBoxesAndAddsNothing) {
  BlankPage blank(2000, 2000);
  LayoutFlds& page = blank.page;
  fillPage(page);
  ASSERT_EQ(blank.layOut({450, 50, 950, 250}, kAreaCodeExcluded, 3), 1);
  std::vector<Box> boxes = fieldBoxes(page.list[kLayoutFields]);
  // The text field shrinks to its first box. The table begins at y = 600, below the area's end at
  // 250, and stays.
  EXPECT_EQ(boxes, (std::vector<Box>{{100, 100, 150, 200}, {600, 600, 900, 900}, {100, 1000, 900, 1100}}));
  // It crossed the separator, which goes.
  EXPECT_EQ(page.list[kLayoutVSeparators], nullptr);
}

TEST(OneArea, OptionThreeKeepsTheOrderAndRenumbersByKind) {
  BlankPage blank(2000, 2000);
  LayoutFlds& page = blank.page;
  // The lower field comes first in the list, so a sort from top to bottom would swap the two and
  // fail the test.
  Fld* low = addField(&page.list[kLayoutFields], {100, 1500, 900, 1600});
  addLine(low, {{100, 1500, 900, 1600}});
  Fld* high = addField(&page.list[kLayoutFields], {100, 100, 900, 200});
  addLine(high, {{100, 100, 900, 200}});
  ASSERT_EQ(blank.layOut({1200, 1200, 1400, 1400}, kAreaCodePicture, 3), 1);
  Fld* fields = page.list[kLayoutFields];
  EXPECT_EQ(fields->next, low);
  EXPECT_EQ(fields->next->next, high);
  EXPECT_EQ(fieldNumbers(fields), (std::vector<int>{1, 2, 1}));
}

TEST(OneArea, NothingChangesWithoutPixelsOrWithPictureSearchOne) {
  BlankPage blank(500, 500);
  LayoutFlds& page = blank.page;
  // The table lies wholly inside the area, so it would be at risk if either call went on to merge;
  // its survival shows that both stopped early.
  addField(&page.list[kLayoutFields], {10, 10, 100, 100}, kFldKindTable);
  AreaAttributes attrs{};
  attrs.code = kAreaCodePicture;
  attrs.pictureSearch = 1;
  EXPECT_EQ(
      layoutOneArea(&page, {0, 0, 200, 200}, &attrs, 0, blank.image(), blank.rcg(), nullptr, nullptr, PageContext{}),
      1);
  // Set back to 0 so that the second call can stop only because its image slots are empty.
  attrs.pictureSearch = 0;
  CPICT_INFO none[5]{};
  EXPECT_EQ(layoutOneArea(&page, {0, 0, 200, 200}, &attrs, 0, none, blank.rcg(), nullptr, nullptr, PageContext{}), 1);
  EXPECT_EQ(numberOfFlds(page.list[kLayoutFields]), 1);
}

TEST(OneArea, ASeparatorAreaAcrossATallTableLaysItOutAgain) {
  // The separator runs across the table: the table is laid out again as an
  // area of its own and leaves the list; a table it misses stays.
  BlankPage blank(2000, 2000);
  layouttest::FieldList list;
  addField(&list.list, {100, 100, 300, 1500}, kFldKindTable);
  Fld* missed = addField(&list.list, {1000, 100, 1200, 1500}, kFldKindTable);
  Fld area{};
  // A separator area may have no height: y1 equals y2. Its x range of 50 to 500 passes over the
  // first table at 100 to 300 and ends before the second at 1000.
  area.x1 = 50, area.y1 = 800, area.x2 = 500, area.y2 = 800;
  area.attr.code = kAreaCodeSeparator;
  LayoutFlds out{};
  const OneAreaImages images{blank.image(), blank.rcg(), nullptr, nullptr, PageContext{}};
  EXPECT_EQ(relayoutFldsTouchedByArea(area, list.list, kFldKindText, &out, images), 1);
  EXPECT_EQ(numberOfFlds(list.list), 1);
  EXPECT_EQ(list.list->next, missed);
  // These lists belong to the test and not to the BlankPage, so no destructor frees them.
  freeLayoutFlds(&out);
}

}  // namespace

namespace {

// Every allocation of a one-area layout failing in turn: the call ends with
// 1 (a step that goes on without what it could not make) or -111 with the
// page's lists freed, and nothing is leaked.
TEST(OneArea, EveryFailedAllocationEndsCleanly) {
  auto run = [](unsigned long failAt, int* result, bool* pageFreed) {
    BlankPage blank(600, 600);
    fillPage(blank.page);
    {
      // The failure is armed only around the layout call: the page is built before it and torn
      // down after it, so neither can be hit.
      std::optional<quvel::alloc::FailNthAllocation> fail;
      if (failAt != 0) fail.emplace(failAt);
      *result = blank.layOut({400, 50, 800, 700}, kAreaCodePicture, kOneAreaOrderHorizontal);
    }
    *pageFreed = true;
    // Has to be read before run returns, since the destructor of the page frees the lists in any
    // case.
    for (Fld* list : blank.page.list) *pageFreed = *pageFreed && list == nullptr;
  };
  int result = 0;
  bool freed = false;
  const unsigned long before = quvel::alloc::allocCount();
  run(0, &result, &freed);
  // The count spans the whole of run, page building included, while failures are armed for the
  // layout alone. High values of nth may therefore hit nothing, and the result is then 1.
  const unsigned long allocations = quvel::alloc::allocCount() - before;
  ASSERT_EQ(result, 1);
  // Guards against a count that is zero or too low, with which the loop below would pass without
  // testing much.
  ASSERT_GT(allocations, 5u);
  for (unsigned long nth = 1; nth <= allocations; ++nth) {
    // Declared inside the loop and before run, so that it covers one complete round, the
    // destruction of the page included.
    dorvane::test::NoLeaks noLeaks;
    run(nth, &result, &freed);
    EXPECT_TRUE(result == 1 || (result == -111 && freed)) << "allocation " << nth << ": " << result;
  }
}

}  // namespace
