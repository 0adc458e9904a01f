#pragma once
// A region of a 300 dpi page for the tests of the region pipeline's steps:
// the page and the recognition image as engine image slots, a work state
// pointing at both, the thresholds scaled for the page, and helpers that
// draw on the page and read component lists back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/keisen_test_page.h"
#include "records/fld_list.h"
#include "records/outline.h"
#include "records/tests/record_test_util.h"

namespace regiontest {

using dorvane::test::Box;

inline constexpr std::int16_t kDpi = 300;  // u = 12 pixels per millimetre

inline Outline* addBox(Outline** list, const Box& b, std::int32_t pixels = 0, std::int16_t mark = 0) {
  Outline* o = createOutline(list);
  o->x1 = b[0], o->y1 = b[1], o->x2 = b[2], o->y2 = b[3];
  o->pixelCount = pixels;
  o->mark = mark;
  return o;
}

inline std::vector<Box> boxes(const Outline* list) {
  return dorvane::test::listValues(list, [](const Outline* o) { return Box{o->x1, o->y1, o->x2, o->y2}; });
}

inline std::vector<Box> fieldBoxes(const Fld* list) {
  return dorvane::test::listValues(list, [](const Fld* f) { return Box{f->x1, f->y1, f->x2, f->y2}; });
}

// Owns the five lists of a layout record.
struct OwnedLayout {
  LayoutFlds flds{};
  ~OwnedLayout() { freeLayoutFlds(&flds); }
  Fld*& operator[](int i) { return flds.list[i]; }
};

class RegionTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kWidth = 1200, kHeight = 800;

  RegionTest() : page_(kWidth, kHeight, kDpi), rcg_(kWidth, kHeight, kDpi) {
    LayoutThresholdInit();
    VLayoutThresholdInit();
    keisenParamInit();
    normalizeLayoutThreshold(kDpi);
    normalizeVLayoutThreshold(1, kDpi);
    EXPECT_EQ(initLayoutState(state_), 1);
    state_.image = page_.record();
    state_.rcgImage = rcg_.record();
    state_.workRect = state_.areaRect = {0, 0, kWidth - 1, kHeight - 1};
  }
  ~RegionTest() override { freeLayoutState(state_); }

  void fill(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) { page_.fill(x1, y1, x2, y2); }
  bool rcgBlack(std::int32_t x, std::int32_t y) { return bitIsSet(bitRow(rcg_.image(), y), x); }

  keisentest::TestPage page_;
  keisentest::TestPage rcg_;
  LayoutState state_{};
};

}  // namespace regiontest
