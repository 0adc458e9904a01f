#pragma once
// Component lists for the layout tests: boxes and grids of boxes standing
// for characters, and an area of a 300 dpi page (u = 12 pixels per
// millimetre) with the layout thresholds scaled for it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/outline_lists.h"

namespace layouttest {

using Box = std::array<std::int32_t, 4>;  // x1, y1, x2, y2, inclusive

inline Outline* addBox(Outline** list, const Box& b) {
  Outline* o = createOutline(list);
  o->x1 = b[0], o->y1 = b[1], o->x2 = b[2], o->y2 = b[3];
  o->pixelCount = (b[2] - b[0] + 1) * (b[3] - b[1] + 1) / 2;
  return o;
}

// columns x rows boxes of w x h, the first at (x, y), pitchX and pitchY
// apart, row by row.
struct Grid {
  std::int32_t x, y, columns, rows, w, h, pitchX, pitchY;
};
inline void addGrid(Outline** list, const Grid& g) {
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.columns; ++c) {
      const std::int32_t x = g.x + c * g.pitchX, y = g.y + r * g.pitchY;
      addBox(list, {x, y, x + g.w - 1, y + g.h - 1});
    }
  }
}

inline std::vector<Box> boxes(const Outline* list) {
  std::vector<Box> out;
  if (list == nullptr) return out;
  for (const Outline* o = list->next; o != list; o = o->next) out.push_back({o->x1, o->y1, o->x2, o->y2});
  return out;
}

// A caller's text area of 2000 x 2000 pixels on a picture record without
// pixels (the steps tested read only its geometry and resolution).
class AreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutThresholdInit();
    normalizeLayoutThreshold(300);
    picture.width = 2000;
    picture.bytesPerRow = 250;
    picture.height = 2000;
    picture.bitsPerPixel = 1;
    picture.workResolution = 300;
    ASSERT_EQ(initLayoutState(state), 1);
    state.image = &picture;
    state.areaRect = state.workRect = {0, 0, 1999, 1999};
    state.attrs.code = kAreaCodeText;
    state.attrs.direction = kDirectionUndecided;
  }
  void TearDown() override { freeLayoutState(state); }

  CPICT_INFO picture{};
  LayoutState state{};
};

}  // namespace layouttest
