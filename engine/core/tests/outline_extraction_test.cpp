#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "records/circular_list.h"
#include "engine/core/components.h"
#include "records/tests/record_test_util.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using dorvane::test::FailingRun;
using dorvane::test::NoLeaks;
using imgtest::Pict;

// x1, y1, x2, y2, pixel count of every node, in list order.
using Found = std::array<std::int32_t, 5>;

std::vector<Found> found(const Outline* list) {
  return dorvane::test::listValues(list, [](const Outline* o) {
    return Found{o->x1, o->y1, o->x2, o->y2, o->pixelCount};
  });
}

// The components of the rectangle by a plain flood fill (8-connected), as a
// sorted list of boxes with pixel counts.
std::vector<Found> floodFill(const CPICT_INFO& p, const quvel::Rect& r) {
  std::vector<std::vector<char>> seen(p.height, std::vector<char>(p.bytesPerRow * 8, 0));
  std::vector<Found> out;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      if (seen[y][x] || !imgtest::pixel(p, x, y)) continue;
      Found f{x, y, x, y, 0};
      std::vector<std::pair<int, int>> stack = {{x, y}};
      seen[y][x] = 1;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        f = Found{std::min(f[0], cx), std::min(f[1], cy), std::max(f[2], cx), std::max(f[3], cy), f[4] + 1};
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx;
            const int ny = cy + dy;
            if (nx < r.x1 || nx > r.x2 || ny < r.y1 || ny > r.y2) continue;
            if (seen[ny][nx] || !imgtest::pixel(p, nx, ny)) continue;
            seen[ny][nx] = 1;
            stack.push_back({nx, ny});
          }
        }
      }
      out.push_back(f);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

constexpr std::int32_t kNoLimit = 1000000;

int extract(Outline** list, Pict& p, const quvel::Rect& r, std::int32_t minimum = 0, std::int32_t keep = 1,
            std::int16_t step = 1, std::int32_t limit = kNoLimit) {
  return extractOutlineList(list, p.get(), r, step, minimum, limit, keep);
}

TEST(ExtractOutlineList, MatchesAFloodFillOnNoise) {
  const quvel::Rect rects[] = {{0, 0, 95, 39}, {7, 3, 60, 30}, {-20, -5, 500, 500}, {33, 0, 33, 39}};
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    for (const quvel::Rect& r : rects) {
      NoLeaks noLeaks;
      Pict p;
      // Sparse to dense noise: small blobs up to page-wide tangles.
      imgtest::make(p.p, 90, 40, 1, [&](int x, int y) { return imgtest::noise(x, y, seed) % (seed + 2) < 2 ? 1u : 0u; });
      Outline* list = nullptr;
      ASSERT_EQ(extract(&list, p, r), kComponentOk);
      quvel::Rect clipped{std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, 95), std::min(r.y2, 39)};
      std::vector<Found> got = found(list);
      // Components come in the order of their bottom rows.
      for (std::size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1][3], got[i][3]);
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, floodFill(p.p, clipped)) << "seed " << seed << " rect " << r.x1 << "," << r.y1;
      freeOutlineList(&list);
    }
  }
}

// Shapes that join and split many components in one row, across the words
// of eight bytes the rows are read in and the rectangle's edges: combs whose
// teeth a bar joins below or above, teeth of staggered heights, a solid block
// over three words, single pixels at byte and word edges, diagonals that
// meet. Compared with a flood fill in every rectangle of the table.
TEST(ExtractOutlineList, MatchesAFloodFillOnJoiningShapes) {
  constexpr int kWidth = 200, kHeight = 64;
  auto shape = [](int x, int y) -> bool {
    if (y < 20) {
      if (x < 100) return y == 19 || x % 3 == 0;                          // teeth joined by a bar below
      return y == 0 || (x % 4 == 1 && y <= (x * 7) % 19);                 // a bar above, teeth of other heights
    }
    if (y < 40) {
      if (x >= 40 && x < 170) return y >= 25 && y < 35;                   // a solid block
      return (x == 0 || x == 7 || x == 8 || x == 63 || x == 64 || x == 199) && y % 3 == 0;  // single pixels
    }
    return x == y * 3 - 100 || x == 200 - (y * 3 - 100) || (y == 63 && x % 5 != 0);  // diagonals, a broken bar
  };
  const quvel::Rect rects[] = {{0, 0, kWidth - 1, kHeight - 1}, {1, 0, 127, 63}, {8, 5, 128, 50},
                               {63, 0, 199, 63},                {64, 10, 64, 60}, {7, 0, 8, 63}};
  NoLeaks noLeaks;
  Pict p;
  imgtest::make(p.p, kWidth, kHeight, 1, [&](int x, int y) { return shape(x, y) ? 1u : 0u; });
  for (const quvel::Rect& r : rects) {
    Outline* list = nullptr;
    ASSERT_EQ(extract(&list, p, r), kComponentOk);
    std::vector<Found> got = found(list);
    for (std::size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1][3], got[i][3]);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, floodFill(p.p, r)) << "rect " << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
    freeOutlineList(&list);
  }
}

TEST(ExtractOutlineList, SmallCases) {
  struct Case {
    const char* name;
    std::vector<std::string> art;
    quvel::Rect rect;
    std::int32_t minimum;
    std::int32_t keep;
    std::vector<Found> outlines;
    std::vector<std::string> after;  // the image afterwards
  };
  const Case cases[] = {
      {"one pixel", {"#"}, {0, 0, 0, 0}, 2, 0, {{0, 0, 0, 0, 1}}, {"#"}},
      {"one pixel below the minimum is cleared", {"#"}, {0, 0, 0, 0}, 3, 0, {}, {"."}},
      {"one pixel below the minimum is kept in the image", {"#"}, {0, 0, 0, 0}, 3, 1, {}, {"#"}},
      {"corner contact joins", {"#.", ".#"}, {0, 0, 1, 1}, 0, 1, {{0, 0, 1, 1, 2}}, {"#.", ".#"}},
      {"one white column parts", {"#.#"}, {0, 0, 2, 0}, 0, 1, {{0, 0, 0, 0, 1}, {2, 0, 2, 0, 1}}, {"#.#"}},
      // The dropped hook's box covers a pixel of the kept bar, which goes
      // from the image while the bar's Outline stays.
      {"dropped box clears a kept component's pixels",
       {"###.....", "#.......", "#.######"},
       {0, 0, 7, 2},
       7,
       0,
       {{2, 2, 7, 2, 6}},
       {"........", "........", "...#####"}},
      // An empty row closes everything: the short blob ends first.
      {"order of bottom rows",
       {"##..#", "##...", "##..#", "....."},
       {0, 0, 4, 3},
       0,
       1,
       {{4, 0, 4, 0, 1}, {0, 0, 1, 2, 6}, {4, 2, 4, 2, 1}},
       {"##..#", "##...", "##..#", "....."}},
      // Same bottom row: in the order the components were started.
      {"order of starts", {"..#.#", "#.#.#"}, {0, 0, 4, 1}, 0, 1, {{2, 0, 2, 1, 2}, {4, 0, 4, 1, 2}, {0, 1, 0, 1, 1}}, {"..#.#", "#.#.#"}},
      // The rectangle cuts the bar; pixels outside it are not looked at.
      {"cut at the rectangle", {"#####", "..#..", "#####"}, {1, 0, 3, 1}, 0, 1, {{1, 0, 3, 1, 4}}, {"#####", "..#..", "#####"}},
  };
  for (const Case& c : cases) {
    NoLeaks noLeaks;
    Pict p;
    imgtest::fromArt(p.p, c.art);
    Outline* list = nullptr;
    EXPECT_EQ(extract(&list, p, c.rect, c.minimum, c.keep), kComponentOk) << c.name;
    EXPECT_EQ(found(list), c.outlines) << c.name;
    EXPECT_EQ(imgtest::toArt(p.p), c.after) << c.name;
    for (const Outline* o : dorvane::listNodes(list)) {
      EXPECT_EQ(o->kind, kOutlineUnclassified);
      EXPECT_EQ(o->mark, 0);
    }
    freeOutlineList(&list);
  }
}

TEST(ExtractOutlineList, StepScalesRectangleMinimumAndBoxes) {
  Pict p;
  imgtest::make(p.p, 40, 20, 1, [](int x, int y) {
    return (x >= 2 && x <= 4 && y >= 3 && y <= 5) || (x == 20 && y == 10) ? 1u : 0u;
  });
  Outline* list = nullptr;
  // Caller coordinates: the rectangle (0, 0)-(199, 99) is (0, 0)-(24, 12) of
  // the image; minimum 16 is 2 image pixels, so the single pixel (size 2)
  // stays.
  ASSERT_EQ(extract(&list, p, {0, 0, 199, 99}, 16, 1, 8), kComponentOk);
  EXPECT_EQ(found(list), (std::vector<Found>{{16, 24, 32, 40, 9}, {160, 80, 160, 80, 1}}));
  freeOutlineList(&list);
  // Minimum 24 is 3 image pixels: the single pixel goes.
  ASSERT_EQ(extract(&list, p, {0, 0, 199, 99}, 24, 1, 8), kComponentOk);
  EXPECT_EQ(found(list), (std::vector<Found>{{16, 24, 32, 40, 9}}));
  freeOutlineList(&list);
}

TEST(ExtractOutlineList, AppendsToTheListItIsGiven) {
  Pict p;
  imgtest::fromArt(p.p, {"#.#"});
  Outline* list = nullptr;
  Outline* old = createOutline(&list);
  old->x1 = 99;
  ASSERT_EQ(extract(&list, p, {0, 0, 2, 0}), kComponentOk);
  EXPECT_EQ(numberOfOutline(list), 3);
  EXPECT_EQ(list->next, old);
  freeOutlineList(&list);
}

TEST(ExtractOutlineList, LimitFreesTheWholeList) {
  // Four dots; each row closes the previous row's dots.
  const std::vector<std::string> art = {"#.#.....", "........", "#.#....."};
  struct Case {
    std::int32_t limit;
    int result;
  };
  for (const Case c : {Case{4, kComponentLimitReached}, Case{3, kComponentLimitReached}, Case{2, kComponentLimitReached},
                       Case{5, kComponentOk}, Case{1, kComponentLimitReached}}) {
    NoLeaks noLeaks;
    Pict p;
    imgtest::fromArt(p.p, art);
    Outline* list = nullptr;
    createOutline(&list);  // a node from before the call goes too
    EXPECT_EQ(extract(&list, p, {0, 0, 7, 2}, 0, 1, 1, c.limit), c.result) << c.limit;
    EXPECT_EQ(list == nullptr, c.result == kComponentLimitReached) << c.limit;
    EXPECT_EQ(numberOfOutline(list), c.result == kComponentOk ? 5 : 0);
    freeOutlineList(&list);
  }
}

TEST(ExtractOutlineList, NothingToScan) {
  Pict p;
  imgtest::fromArt(p.p, {"##", "##"});
  Outline* list = nullptr;
  EXPECT_EQ(extract(&list, p, {5, 5, 9, 9}), kComponentOk);
  EXPECT_EQ(extract(&list, p, {1, 1, 0, 0}), kComponentOk);
  EXPECT_EQ(list, nullptr);
  CPICT_INFO empty;
  InitCPictInfo(&empty);
  EXPECT_EQ(extractOutlineList(&list, &empty, {0, 0, 9, 9}, 1, 0, kNoLimit, 0), kComponentOk);
  EXPECT_EQ(extractOutlineList(&list, p.get(), {0, 0, 1, 1}, 0, 0, kNoLimit, 0), kComponentBadArgument);
  EXPECT_EQ(list, nullptr);
}

// Draws square blocks on a grid of 4-pixel cells: `small` blocks of side
// `smallSide`, then `large` 3 x 3 blocks (size 6).
void drawBlocks(Pict& p, int small, int large, int smallSide = 2) {
  imgtest::make(p.p, 400, 400, 1, [](int, int) { return 0u; });
  int placed = 0;
  for (int gy = 0; gy < 100 && placed < small + large; ++gy) {
    for (int gx = 0; gx < 100 && placed < small + large; ++gx, ++placed) {
      const int side = placed < small ? smallSide : 3;
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) imgtest::setPixel(p.p, gx * 4 + x, gy * 4 + y, 1);
      }
    }
  }
}

TEST(ExtractOutlineList, CrowdFilterDeletesTheSmallestWhenMoreThan5000) {
  for (const int small : {5000, 5001}) {
    for (const std::int32_t keep : {0, 1}) {
      NoLeaks noLeaks;
      Pict p;
      drawBlocks(p, small, 20);
      Outline* list = nullptr;
      ASSERT_EQ(extract(&list, p, {0, 0, 399, 399}, 0, keep), kComponentOk);
      const bool crowded = small > 5000;
      EXPECT_EQ(numberOfOutline(list), crowded ? 20 : small + 20) << small;
      for (const Outline* o : dorvane::listNodes(list)) {
        if (crowded) {
          EXPECT_EQ(o->x2 - o->x1, 2);
        }
      }
      // Deleted blocks are cleared from the image unless it is kept.
      int black = 0;
      for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) black += imgtest::pixel(p.p, x, y);
      }
      EXPECT_EQ(black, (crowded && keep == 0) ? 20 * 9 : small * 4 + 20 * 9) << small << " keep " << keep;
      freeOutlineList(&list);
    }
  }
}

TEST(ExtractOutlineList, CrowdFilterOnAReducedImageClearsTheImageBoxes) {
  // Step 8: the filter tests the stored (scaled) boxes, so single pixels
  // (stored size 2) go while the 3 x 3 blocks (stored size 34) stay; a
  // deleted node is cleared where it lies in the reduced image.
  Pict p;
  drawBlocks(p, 5001, 20, 1);
  Outline* list = nullptr;
  ASSERT_EQ(extract(&list, p, {0, 0, 3199, 3199}, 0, 0, 8), kComponentOk);
  EXPECT_EQ(numberOfOutline(list), 20);
  int black = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 400; ++x) black += imgtest::pixel(p.p, x, y);
  }
  EXPECT_EQ(black, 20 * 9);
  freeOutlineList(&list);
}

TEST(ExtractOutlineList, OutOfMemory) {
  Pict p;
  imgtest::make(p.p, 60, 30, 1, [](int x, int y) { return imgtest::noise(x, y, 5) % 3 == 0 ? 1u : 0u; });
  for (unsigned long n = 1;; ++n) {
    NoLeaks noLeaks;
    Outline* list = nullptr;
    Outline* old = createOutline(&list);
    FailingRun run(n);
    const int result = extract(&list, p, {0, 0, 59, 29});
    const bool failed = run.finish();
    if (!failed) {
      EXPECT_EQ(result, kComponentOk);
      freeOutlineList(&list);
      break;
    }
    EXPECT_EQ(result, kComponentNoMemory) << n;
    if (n <= 3) {
      // The run arrays and the row's edges: nothing has changed.
      EXPECT_EQ(numberOfOutline(list), 1);
      EXPECT_EQ(list->next, old);
      freeOutlineList(&list);
    } else {
      EXPECT_EQ(list, nullptr) << n;
    }
  }
}

}  // namespace
