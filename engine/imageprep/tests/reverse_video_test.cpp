#include "engine/imageprep/reverse_video.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// At 200 dpi a grid cell is 8 pixels.
constexpr int kCell = 8;

struct CellRect {
  int x1, y1, x2, y2;  // inclusive cells
  bool contains(int x, int y) const {
    return x >= x1 * kCell && x < (x2 + 1) * kCell && y >= y1 * kCell && y < (y2 + 1) * kCell;
  }
};

// White "letters" of 4 x 6 pixels every 16 pixels.
bool onGlyph(int x, int y) { return x % 16 < 4 && y % 16 < 6; }

void page(Pict& p, int columns, int rows, const std::function<bool(int, int)>& black, int dpi = 200) {
  imgtest::make(
      p.p, columns * kCell, rows * kCell, 1, [&](int x, int y) { return black(x, y) ? 1u : 0u; }, dpi);
}

std::vector<std::string> art(const Pict& p) { return imgtest::toArt(p.p); }

TEST(ReverseVideo, SolidBlockWithWhiteTextIsInvertedAndItsEdgeCleared) {
  const CellRect block{10, 10, 69, 29};  // 60 x 20 cells
  const CellRect text{13, 13, 66, 26};
  Pict p;
  page(p, 80, 40, [&](int x, int y) { return block.contains(x, y) && !(text.contains(x, y) && onGlyph(x, y)); });
  ASSERT_EQ(correctReverseVideo(p.get()), kReverseVideoDone);
  // The inside two cells away from the edge is inverted, the band between
  // it and the edge cleared: only the letters are black now.
  Pict want;
  page(want, 80, 40, [&](int x, int y) { return text.contains(x, y) && onGlyph(x, y); });
  EXPECT_EQ(art(p), art(want));
}

TEST(ReverseVideo, ShapesThatAreNotBlocksStay) {
  struct Case {
    const char* name;
    int columns, rows, dpi;
    std::function<bool(int, int)> black;
  };
  const CellRect bar{10, 10, 69, 14};  // 60 x 5 cells: too low
  const CellRect frame{10, 10, 89, 49};
  const CellRect hole{15, 15, 84, 44};
  // A dark photograph: a solid dark box but for a bright part that reaches
  // in from its right side, joined to the page around it.
  const CellRect photo{10, 10, 109, 49};
  const CellRect brightPart{60, 20, 109, 35};
  // A screened photograph's dark tone: black with white specks of 2 x 2
  // pixels every 5 (84 % black, every cell dense), no letter strokes.
  const CellRect screened{10, 10, 69, 29};
  const Case cases[] = {
      // 40 x 40 mm at 200 dpi: fewer than 50 cells both ways.
      {"small page", 39, 39, 200, [](int x, int y) { return x >= 40 && x < 280 && y >= 40 && y < 200; }},
      {"bar", 80, 40, 200, [&](int x, int y) { return bar.contains(x, y); }},
      // A thick frame around a large white inside is not solid.
      {"ring", 100, 60, 200, [&](int x, int y) { return frame.contains(x, y) && !hole.contains(x, y); }},
      {"photograph", 120, 60, 200,
       [&](int x, int y) { return photo.contains(x, y) && !brightPart.contains(x, y) && !onGlyph(x + 3, y + 5); }},
      {"screened photograph", 80, 40, 200,
       [&](int x, int y) { return screened.contains(x, y) && !(x % 5 < 2 && y % 5 < 2); }},
  };
  for (const Case& c : cases) {
    Pict p;
    page(p, c.columns, c.rows, c.black, c.dpi);
    const std::vector<std::string> before = art(p);
    EXPECT_EQ(correctReverseVideo(p.get()), kReverseVideoDone) << c.name;
    EXPECT_EQ(art(p), before) << c.name;
  }
}

// Pages without a dark block stay as they are: sparse letters, a page whose
// few dense cells form no block, and pages of exactly 50 cells across, where
// the one light region of every cell is itself small by the block rule (49
// cells from its first to its last column) and must not be filled as a hole.
TEST(ReverseVideo, PagesWithoutADarkBlock) {
  struct Case {
    const char* name;
    int columns, rows;
    std::function<bool(int, int)> black;
  };
  const CellRect patch{20, 20, 24, 22};
  const Case cases[] = {
      {"letters", 80, 60, [](int x, int y) { return onGlyph(x, y) && y < 200; }},
      {"a small dense patch", 80, 60, [&](int x, int y) { return patch.contains(x, y); }},
      {"50 x 50 cells, blank", 50, 50, [](int, int) { return false; }},
      {"50 x 80 cells, letters", 50, 80, [](int x, int y) { return onGlyph(x, y); }},
  };
  for (const Case& c : cases) {
    Pict p;
    page(p, c.columns, c.rows, c.black);
    Pict want;
    page(want, c.columns, c.rows, c.black);
    EXPECT_EQ(correctReverseVideo(p.get()), kReverseVideoDone) << c.name;
    EXPECT_EQ(art(p), art(want)) << c.name;
  }
}

TEST(ReverseVideo, BlockFullOfPinholesIsStillInverted) {
  // Single-pixel pinholes every third pixel hold more of the block's light
  // than its letters do (about two thirds), but the letters keep enough of
  // it for white text: no screened photograph.
  const CellRect block{10, 10, 69, 29};
  const CellRect text{13, 13, 66, 26};
  const auto pinhole = [](int x, int y) { return x % 3 == 1 && y % 3 == 1; };
  Pict p;
  page(p, 80, 40, [&](int x, int y) {
    return block.contains(x, y) && !(text.contains(x, y) && onGlyph(x, y)) && !pinhole(x, y);
  });
  ASSERT_EQ(correctReverseVideo(p.get()), kReverseVideoDone);
  // Inverted inside: the letters black, the block between them white.
  int wrong = 0;
  for (int y = 15 * kCell; y < 25 * kCell; ++y) {
    for (int x = 15 * kCell; x < 65 * kCell; ++x) {
      if (!pinhole(x, y) && (imgtest::pixel(*p.get(), x, y) != 0) != onGlyph(x, y)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ReverseVideo, BlockWithALargeLightPanelInsideIsStillInverted) {
  // The panel is one large light region strictly inside the block, not
  // light of the page reaching in: the white text beside it is inverted.
  const CellRect block{10, 10, 109, 39};
  const CellRect text{13, 13, 50, 36};
  const CellRect panel{55, 20, 106, 27};
  Pict p;
  page(p, 120, 50, [&](int x, int y) {
    return block.contains(x, y) && !panel.contains(x, y) && !(text.contains(x, y) && onGlyph(x, y));
  });
  ASSERT_EQ(correctReverseVideo(p.get()), kReverseVideoDone);
  const CellRect inside{15, 15, 48, 34};
  int wrong = 0;
  for (int y = inside.y1 * kCell; y <= inside.y2 * kCell + kCell - 1; ++y) {
    for (int x = inside.x1 * kCell; x <= inside.x2 * kCell + kCell - 1; ++x) {
      if ((imgtest::pixel(*p.get(), x, y) != 0) != onGlyph(x, y)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ReverseVideo, WithoutAResolutionCellsAreEightPixels) {
  const CellRect block{10, 10, 69, 29};
  const CellRect text{13, 13, 66, 26};
  const auto black = [&](int x, int y) { return block.contains(x, y) && !(text.contains(x, y) && onGlyph(x, y)); };
  Pict known, unknown;
  page(known, 80, 40, black, 200);
  page(unknown, 80, 40, black, 0);
  ASSERT_EQ(unknown->workResolution, 0);
  ASSERT_EQ(correctReverseVideo(known.get()), kReverseVideoDone);
  ASSERT_EQ(correctReverseVideo(unknown.get()), kReverseVideoDone);
  EXPECT_EQ(art(unknown), art(known));
}

TEST(ReverseVideo, OutOfMemoryLeavesThePictureUntouched) {
  // Many separate small dark patches: every patch is a region allocation.
  const CellRect block{10, 10, 69, 29};
  Pict p;
  page(p, 80, 40,
       [&](int x, int y) { return block.contains(x, y) || ((x / kCell) % 3 == 0 && (y / kCell) % 3 == 0 && y > 260); });
  const std::vector<std::string> before = art(p);
  for (unsigned long n = 1;; ++n) {
    int result = 0;
    {
      quvel::alloc::FailNthAllocation fail(n);
      result = correctReverseVideo(p.get());
    }
    if (result == kReverseVideoDone) break;
    EXPECT_EQ(result, kReverseVideoNoMemory) << n;
    EXPECT_EQ(art(p), before) << n;
  }
  EXPECT_NE(art(p), before);
}

TEST(ReverseVideo, LabellingJoinsGroupsUnderTheLowerLabel) {
  // A U of marked cells: two columns start two groups that the bottom row
  // joins. Padded grid of 3 x 3 cells.
  constexpr int kStride = 5;
  GridRegion* grid[kStride * 5] = {};
  GridRegion* list = nullptr;
  std::int32_t label = 0;
  for (const auto& [c, r] : {std::pair{1, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}) {
    ASSERT_EQ(mergeGridCell(c, r, grid, kStride, &list, &label), 0);
  }
  // Newest first: the right column's group, absorbed by the left one's.
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->next, nullptr);
  const GridRegion* left = list->next;
  EXPECT_EQ(left->label, 0);
  EXPECT_EQ(list->mergedInto, left);
  EXPECT_EQ(left->count, 7);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ((std::vector<int>{left->firstColumn, left->lastColumn, left->firstRow, left->lastRow}),
            (std::vector<int>{0, 2, 0, 2}));
  while (list != nullptr) {
    GridRegion* next = list->next;
    FREE(list, sizeof(GridRegion));
    list = next;
  }
}

}  // namespace
