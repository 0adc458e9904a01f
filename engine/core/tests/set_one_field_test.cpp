/*
 * Checks how a rectangle and an attribute record become one field appended to a circular list,
 * through setAreaField for given coordinates and setPageAreaField for a whole image. A test starts
 * from a null list, so the first successful call must also create the sentinel; the first field is
 * then list->next and the newest list->prev. The leak guard is declared before the list work and
 * so ends after freeFldList has run.
 */
#include "engine/core/set_one_field.h"

#include <gtest/gtest.h>

#include "records/fld_list.h"
#include "records/keisen.h"
#include "records/tests/record_test_util.h"

using namespace dorvane::test;

namespace {

// Both boxes are in the order x1, y1, x2, y2: given as passed to the call, stored as read back
// from the field.
struct OneFieldCase {
  const char* what;
  std::uint8_t code;
  Box given;
  Box stored;
};

// Areas are sorted on each axis separately: {10, 90, 80, 20} becomes x 10..80 and y 20..90.
// Separators (code 252) swap whole end points, so a slanted line keeps its slope: (300, 50)-(100,
// 52) becomes (100, 52)-(300, 50), with y1 still above y2 in value. The square case has both
// extents 10 and starts at its left end; the vertical rule would have left (20, 10) first.
TEST(SetOneField, OrdersCornersOfAreasAndEndsOfSeparators) {
  const OneFieldCase cases[] = {
      {"text area, corners given backwards", 2, {300, 50, 100, 52}, {100, 50, 300, 52}},
      {"automatic area, mixed corners", 255, {10, 90, 80, 20}, {10, 20, 80, 90}},
      {"horizontal separator given right to left", 252, {300, 50, 100, 52}, {100, 52, 300, 50}},
      {"horizontal separator given left to right", 252, {100, 52, 300, 50}, {100, 52, 300, 50}},
      {"vertical separator given bottom up", 252, {52, 300, 50, 100}, {50, 100, 52, 300}},
      {"vertical separator given top down", 252, {50, 100, 52, 300}, {50, 100, 52, 300}},
      {"square separator counts as horizontal", 252, {20, 10, 10, 20}, {10, 20, 20, 10}},
  };
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    AreaAttributes attr{};
    attr.code = c.code;
    Fld* list = nullptr;
    ASSERT_EQ(setAreaField(&list, c.given[0], c.given[1], c.given[2], c.given[3], &attr, nullptr, nullptr), 1)
        << c.what;
    const Fld* f = list->next;
    EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), c.stored) << c.what;
    freeFldList(&list);
  }
}

// Codes 255, 254, 252 and 2 decide the kind whatever the caller gave: 254 with kind 100 is stored
// as 101. Codes 0 and 253 leave the given kind alone, so 7 stays 7.
TEST(SetOneField, CopiesTheAttributesAndSetsTheKindFromTheCode) {
  const struct {
    std::uint8_t code;
    std::uint8_t kindGiven;
    std::uint8_t kindStored;
  } cases[] = {
      {255, 0, 103}, {254, 100, 101}, {252, 0, 105}, {2, 100, 100}, {0, 7, 7}, {253, 3, 3},
  };
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    AreaAttributes attr{};
    attr.code = c.code;
    attr.kind = c.kindGiven;
    attr.language = 1005;
    attr.direction = kDirectionUndecided;
    attr.charKindMask2 = 0x8001;
    attr.callerFindColumns = -2;
    Fld* list = nullptr;
    ASSERT_EQ(setAreaField(&list, 0, 0, 9, 9, &attr, nullptr, nullptr), 1);
    const Fld* f = list->next;
    EXPECT_EQ(f->attr.kind, c.kindStored) << int(c.code);
    // The whole record is compared with only the kind replaced, so an attribute lost in the copy
    // fails here too.
    AreaAttributes expected = attr;
    expected.kind = c.kindStored;
    EXPECT_EQ(f->attr, expected) << int(c.code);
    freeFldList(&list);
  }
}

TEST(SetOneField, Errors) {
  NoLeaks noLeaks;
  AreaAttributes attr{};
  Fld* list = nullptr;
  EXPECT_EQ(setAreaField(&list, 0, 0, 1, 1, nullptr, nullptr, nullptr), -150);
  EXPECT_EQ(setAreaField(nullptr, 0, 0, 1, 1, &attr, nullptr, nullptr), -150);
  {
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(setAreaField(&list, 0, 0, 1, 1, &attr, nullptr, nullptr), -111);
  }
  // Neither the refused arguments nor the failed allocation may leave a sentinel behind.
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(setPageAreaField(&list, &attr, nullptr, nullptr), -150);
}

TEST(SetOneField, APageFieldCoversTheWholeImage) {
  NoLeaks noLeaks;
  CPICT_INFO image{};
  image.width = 1000;
  image.bytesPerRow = 128;  // rows are padded: 1024 pixels
  image.height = 1400;
  AreaAttributes attr{};
  attr.code = kAreaCodeAuto;
  Fld* list = nullptr;
  ASSERT_EQ(setPageAreaField(&list, &attr, &image, nullptr), 1);
  const Fld* f = list->next;
  // Edges are inclusive and the right one comes from the row length: 128 x 8 - 1 = 1023, where
  // width would give 999.
  EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), (Box{0, 0, 1023, 1399}));
  EXPECT_EQ(f->attr.kind, kFldKindCellText);
  freeFldList(&list);
}

// The caller's fixed-character layout: counts its calls and answers
// boxResult.
struct CountingCharLayout final : FixedCharLayout {
  // Mutable because layOutChars is const and still has to count.
  mutable int boxes = 0;
  int boxResult = 1;
  int layOutChars(Fld* field, CPICT_INFO*) const override {
    ++boxes;
    field->attr.kind = 77;  // overwritten: the caller's record holds
    return boxResult;
  }
};

TEST(SetOneField, FixedCharacterAreasGetBoxesFromTheCallersLayout) {
  NoLeaks noLeaks;
  CountingCharLayout chars;
  AreaAttributes attr{};
  attr.code = 2;
  attr.kind = 100;
  Fld* list = nullptr;
  ASSERT_EQ(setAreaField(&list, 0, 0, 9, 9, &attr, nullptr, &chars), 1);
  EXPECT_EQ(chars.boxes, 0);  // not a fixed-character area

  attr.fixedChars = 1;
  ASSERT_EQ(setAreaField(&list, 0, 0, 9, 9, &attr, nullptr, &chars), 1);
  EXPECT_EQ(chars.boxes, 1);
  // The layout wrote 77 into the field, so 100 here shows that the caller's attributes are applied
  // after the layout has returned.
  EXPECT_EQ(list->prev->attr.kind, 100);

  // Without a layout a fixed-character area has no boxes.
  ASSERT_EQ(setAreaField(&list, 0, 0, 9, 9, &attr, nullptr, nullptr), 1);
  EXPECT_EQ(list->prev->recg, nullptr);

  // A failing layout result is handed on unchanged. The field is linked by then, which makes four
  // with the three earlier successes.
  chars.boxResult = -111;
  EXPECT_EQ(setAreaField(&list, 0, 0, 9, 9, &attr, nullptr, &chars), -111);
  EXPECT_EQ(numberOfFlds(list), 4);  // the field whose boxes failed stays
  freeFldList(&list);
}

TEST(SetOneField, PageFieldsAreNumbered) {
  NoLeaks noLeaks;
  CPICT_INFO image{};
  // The width stays 0 and the call still succeeds.
  image.bytesPerRow = 4;
  image.height = 10;
  AreaAttributes attr{};
  Fld* list = nullptr;
  ASSERT_EQ(setPageAreaField(&list, &attr, &image, nullptr), 1);
  ASSERT_EQ(numberOfFlds(list), 1);
  EXPECT_EQ(list->next->fieldNo, 1);
  EXPECT_EQ(list->next->column, -1);
  freeFldList(&list);
}

}  // namespace
