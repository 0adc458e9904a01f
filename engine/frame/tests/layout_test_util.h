#pragma once
// Helpers of the layout-call tests: a page with a binary image, a fake
// layout main in the page state, and small list builders.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/fixtures/layout_main_function.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/tests/frame_test_util.h"
#include "records/box_corners.h"
#include "records/fld_list.h"
#include "records/record_lists.h"
#include "platform/imageio/imageio.h"

namespace dorvane::test {

// What the fake layout main does with each area of flds[0]: it appends
// `fieldsPerArea` text fields (kind 100) with the area's rectangle and
// `language`, and one horizontal separator; then frees flds[0] as the real
// one does. It writes a black pixel into the page image, which the layout
// calls must undo.
struct FakeLayout {
  int result = 1;
  int fieldsPerArea = 1;
  std::int16_t language = 0;
  int calls = 0;
  std::vector<AreaAttributes> seenAttributes;
};

inline FakeLayout& fakeLayout() {
  static FakeLayout fake;
  return fake;
}

inline int fakeLayoutFldList(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO*, KeisenLists*, std::int16_t,
                             CPICT_INFO*) {
  FakeLayout& fake = fakeLayout();
  ++fake.calls;
  if (image != nullptr && image[0].pixels != nullptr) image[0].pixels[0] = 0xFF;
  if (fake.result == 1) {
    for (const Fld* area : listNodes(flds->list[kLayoutAreas])) {
      fake.seenAttributes.push_back(area->attr);
      for (int i = 0; i < fake.fieldsPerArea; ++i) {
        Fld* field = createFld(&flds->list[kLayoutFields]);
        if (field == nullptr) {
          freeLayoutFlds(flds);
          return -111;
        }
        copyCorners(*field, *area);
        field->attr = area->attr;
        field->attr.kind = kFldKindText;
        field->attr.language = fake.language;
      }
      Fld* separator = createFld(&flds->list[kLayoutHSeparators]);
      if (separator == nullptr) {
        freeLayoutFlds(flds);
        return -111;
      }
      separator->x1 = area->x1;
      separator->x2 = area->x2;
    }
  }
  freeFldList(&flds->list[kLayoutAreas]);
  return fake.result;
}

// A page of 160 x 80 pixels at 300 dpi and a fake layout main in the page
// state (layout_, which a test may point at another function).
class LayoutTest : public FrameTest {
 protected:
  LayoutTest() {
    fakeLayout() = FakeLayout{};
    pageState().layoutMain = &layout_;
    pageState().charKindData = builtinCharKindData();
    makePage(pageState().layoutImage[0], 160, 80, 1);
  }

  static void makePage(CPICT_INFO& record, int width, int height, int bits) {
    ASSERT_TRUE(pagetest::makeBlankPicture(record, width, height, bits));
  }

  dorvane::testing::LayoutMainFunction layout_{fakeLayoutFldList};
};

// Appends an area with a rectangle and an area code.
inline Fld* addArea(Fld** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint8_t code = kAreaCodeText) {
  Fld* area = createFld(list);
  area->x1 = x1;
  area->y1 = y1;
  area->x2 = x2;
  area->y2 = y2;
  area->attr.code = code;
  return area;
}

// The rectangles of a list, in order.
inline std::vector<std::int32_t> listX1(const Fld* list) {
  std::vector<std::int32_t> xs;
  for (const Fld* f : listNodes(const_cast<Fld*>(list))) xs.push_back(f->x1);
  return xs;
}

// Owns an area list for a test.
struct AreaList {
  Fld* list = nullptr;
  ~AreaList() { freeFldList(&list); }
};

}  // namespace dorvane::test
