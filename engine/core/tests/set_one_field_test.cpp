#include "engine/core/set_one_field.h"

#include <gtest/gtest.h>

#include "engine/core/engine_services.h"
#include "records/fld_list.h"
#include "records/keisen.h"
#include "records/tests/record_test_util.h"

using namespace dorvane::test;

namespace {

struct OneFieldCase {
  const char* what;
  std::uint8_t code;
  Box given;
  Box stored;
};

TEST(SetOneField, SetOneFieldOrdersCornersOfAreasAndEndsOfSeparators) {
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
    ASSERT_EQ(setOneField(&list, c.given[0], c.given[1], c.given[2], c.given[3], &attr, nullptr), 1) << c.what;
    const Fld* f = list->next;
    EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), c.stored) << c.what;
    freeFldList(&list);
  }
}

TEST(SetOneField, SetOneFieldCopiesTheAttributesAndSetsTheKindFromTheCode) {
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
    ASSERT_EQ(setOneField(&list, 0, 0, 9, 9, &attr, nullptr), 1);
    const Fld* f = list->next;
    EXPECT_EQ(f->attr.kind, c.kindStored) << int(c.code);
    AreaAttributes expected = attr;
    expected.kind = c.kindStored;
    EXPECT_EQ(f->attr, expected) << int(c.code);
    freeFldList(&list);
  }
}

TEST(SetOneField, SetOneFieldErrors) {
  NoLeaks noLeaks;
  AreaAttributes attr{};
  Fld* list = nullptr;
  EXPECT_EQ(setOneField(&list, 0, 0, 1, 1, nullptr, nullptr), -150);
  EXPECT_EQ(setOneField(nullptr, 0, 0, 1, 1, &attr, nullptr), -150);
  {
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(setOneField(&list, 0, 0, 1, 1, &attr, nullptr), -111);
  }
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(setPageFld(&list, &attr, nullptr), -150);
}

TEST(SetOneField, SetPageFldCoversTheWholeImage) {
  NoLeaks noLeaks;
  CPICT_INFO image{};
  image.width = 1000;
  image.bytesPerRow = 128;  // rows are padded: 1024 pixels
  image.height = 1400;
  AreaAttributes attr{};
  attr.code = kAreaCodeAuto;
  Fld* list = nullptr;
  ASSERT_EQ(setPageFld(&list, &attr, &image), 1);
  const Fld* f = list->next;
  EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), (Box{0, 0, 1023, 1399}));
  EXPECT_EQ(f->attr.kind, kFldKindCellText);
  freeFldList(&list);
}

struct ServiceCalls {
  int boxes = 0;
  int boxResult = 1;
  KeisenLists* lines = nullptr;
};
ServiceCalls calls;
KeisenLists pageLines{};

// A fixed-character area takes its boxes from the segmentation service with
// the page's ruled lines; the page fields are numbered. Out of memory
// in the box builder is the call's result.
class SetOneFieldServices : public ::testing::Test {
 protected:
  SetOneFieldServices() : saved_(engineServices()) {
    calls = ServiceCalls{};
    EngineServices& table = engineServices();
    table.layoutUserfldChars = [](Fld* field, CPICT_INFO*, KeisenLists* lines) {
      ++calls.boxes;
      calls.lines = lines;
      field->attr.kind = 77;  // overwritten: the caller's record holds
      return calls.boxResult;
    };
    table.pageKeisenLists = [] { return &pageLines; };
  }
  ~SetOneFieldServices() override { engineServices() = saved_; }

 private:
  EngineServices saved_;
};

TEST_F(SetOneFieldServices, FixedCharacterAreasGetBoxesFromTheSegmentation) {
  NoLeaks noLeaks;
  AreaAttributes attr{};
  attr.code = 2;
  attr.kind = 100;
  Fld* list = nullptr;
  ASSERT_EQ(setOneField(&list, 0, 0, 9, 9, &attr, nullptr), 1);
  EXPECT_EQ(calls.boxes, 0);  // not a fixed-character area

  attr.fixedChars = 1;
  ASSERT_EQ(setOneField(&list, 0, 0, 9, 9, &attr, nullptr), 1);
  EXPECT_EQ(calls.boxes, 1);
  EXPECT_EQ(calls.lines, &pageLines);
  EXPECT_EQ(list->prev->attr.kind, 100);

  calls.boxResult = -111;
  EXPECT_EQ(setOneField(&list, 0, 0, 9, 9, &attr, nullptr), -111);
  EXPECT_EQ(numberOfFlds(list), 3);  // the field whose boxes failed stays
  freeFldList(&list);
}

TEST_F(SetOneFieldServices, PageFieldsAreNumbered) {
  NoLeaks noLeaks;
  CPICT_INFO image{};
  image.bytesPerRow = 4;
  image.height = 10;
  AreaAttributes attr{};
  Fld* list = nullptr;
  ASSERT_EQ(setPageFld(&list, &attr, &image), 1);
  ASSERT_EQ(numberOfFlds(list), 1);
  EXPECT_EQ(list->next->fieldNo, 1);
  EXPECT_EQ(list->next->column, -1);
  freeFldList(&list);
}

TEST(SetOneFieldPending, WithoutTheSegmentationAFixedAreaHasNoBoxes) {
  const EngineServices saved = engineServices();
  engineServices() = pendingEngineServices();
  NoLeaks noLeaks;
  AreaAttributes attr{};
  attr.fixedChars = 1;
  Fld* list = nullptr;
  ASSERT_EQ(setOneField(&list, 0, 0, 9, 9, &attr, nullptr), 1);
  EXPECT_EQ(list->next->recg, nullptr);
  freeFldList(&list);
  engineServices() = saved;
}

}  // namespace
