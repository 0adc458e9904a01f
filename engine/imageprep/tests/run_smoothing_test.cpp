/*
 * Checks the filling of short white runs in 1-bit pictures drawn as text, and the clearing of
 * rectangles. One table serves both directions: each case is smoothed by rows, then its transpose
 * by columns, and the result is compared with the expected drawing or its transpose. Two further
 * tests check the union of both results and count the white pixels left by a clear.
 */
#include "engine/imageprep/run_smoothing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;
using Art = std::vector<std::string>;

// The transpose of a picture drawn as art, so that row cases test columns.
Art transpose(const Art& rows) {
  // The first row sets the width, so the drawing needs at least one row and none may be longer
  // than the first.
  Art out(rows[0].size(), std::string(rows.size(), '.'));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) out[x][y] = rows[y][x];
  }
  return out;
}

std::string dots(std::size_t n) { return std::string(n, '.'); }
std::string hashes(std::size_t n) { return std::string(n, '#'); }

// d is the longest white run that gets filled; in and out are drawn for the row test.
struct SmoothCase {
  const char* what;
  int d;
  Art in;
  Art out;
};

// A white run is filled when its length is at most d, even where it touches the row's start or
// end. With d = 3, "..#....#" gains its 2 leading pixels but keeps its gap of 4.
const SmoothCase kCases[] = {
    {"a gap of d between black is filled", 3, {"#...#"}, {"#####"}},
    {"a gap longer than d stays", 3, {"#....#"}, {"#....#"}},
    {"runs at the row's start and end count", 3, {"...##...", "..#....#"}, {"########", "###....#"}},
    {"a white row of a 3-pixel-wide picture", 3, {"...", "#.#"}, {"###", "###"}},
    {"d of 0 copies", 0, {"#.#", "..."}, {"#.#", "..."}},
    {"rows of a wider picture than a byte", 2, {"#.#........#..#..#"}, {"###........#######"}},
    // Runs longer than a word, with their ends on and off word boundaries.
    {"long runs on and off word boundaries", 3,
     {"#" + dots(80) + "#.#" + hashes(70) + "..#" + dots(64) + "#", dots(64) + "#" + dots(2) + hashes(155)},
     {"#" + dots(80) + "###" + hashes(70) + "###" + dots(64) + "#", dots(64) + hashes(158)}},
    // Runs starting inside a word, across the 64-pixel boundary and in the
    // row's last bytes, which are fewer than eight.
    {"short runs inside words and in the last bytes", 2,
     {"#.#..#...#" + dots(50) + "#..#.#" + dots(30)},
     {"######...#" + dots(50) + "######" + dots(30)}},
    {"a gap of 63 and an end run of 65 within d", 70, {"#" + dots(63) + "#" + dots(65)}, {hashes(130)}},
    {"an end run of 65 beyond d", 64, {"#" + dots(63) + "#" + dots(65)}, {hashes(65) + dots(65)}},
};

TEST(RunSmoothing, RowsAndColumnsFillShortWhiteRuns) {
  for (const SmoothCase& c : kCases) {
    Pict in, rows, columns;
    imgtest::fromArt(in.p, c.in);
    ASSERT_EQ(smoothRowRuns(in.get(), std::int16_t(c.d), rows.get()), kSmoothOk) << c.what;
    EXPECT_EQ(imgtest::toArt(rows.p), c.out) << c.what;
    imgtest::fromArt(in.p, transpose(c.in));
    ASSERT_EQ(smoothColumnRuns(in.get(), std::int16_t(c.d), columns.get()), kSmoothOk) << c.what;
    EXPECT_EQ(imgtest::toArt(columns.p), transpose(c.out)) << c.what << " (columns)";
  }
}

TEST(RunSmoothing, UnionJoinsRowsAndColumns) {
  Pict in, rows, columns, both;
  // With d = 1, rows fill the gap in row 0 and columns the gap in column 0. Column 2 ends in two
  // white pixels, one too many to fill.
  imgtest::fromArt(in.p, {"#.#..", ".....", "#...."});
  ASSERT_EQ(smoothRuns(in.get(), 1, 1, rows.get(), columns.get(), both.get()), kSmoothOk);
  EXPECT_EQ(imgtest::toArt(rows.p), (Art{"###..", ".....", "#...."}));
  EXPECT_EQ(imgtest::toArt(columns.p), (Art{"#.#..", "#....", "#...."}));
  EXPECT_EQ(imgtest::toArt(both.p), (Art{"###..", "#....", "#...."}));

  Pict grey;
  imgtest::make(grey.p, 4, 4, 8, [](int, int) { return 0u; });
  EXPECT_EQ(smoothRuns(grey.get(), 1, 1, rows.get(), columns.get(), both.get()), kSmoothWrongKind);
}

TEST(RunSmoothing, ClearImageRectRefusesRectanglesOffThePicture) {
  struct Clear {
    int x1, x2, y1, y2;
    bool clears;
  };
  // The picture is 8 x 3 in rows of 4 bytes: column 31 is the last.
  const Clear cases[] = {{0, 7, 0, 2, true},  {2, 3, 1, 1, true},   {3, 2, 0, 2, false},
                         {-1, 3, 0, 2, false}, {0, 3, -1, 2, false}, {0, 32, 0, 2, false},
                         {0, 3, 0, 3, false}};
  for (const Clear& c : cases) {
    Pict p;
    imgtest::make(p.p, 8, 3, 1, [](int, int) { return 1u; });
    clearImageRect(p.get(), c.x1, c.x2, c.y1, c.y2);
    int white = 0;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 8; ++x) white += imgtest::pixel(p.p, x, y) == 0;
    }
    // Corners are inclusive: 2..3 by 1..1 clears 2 x 1 = 2 pixels. A refused rectangle must leave
    // 0 white, whereas clipping -1..3 by 0..2 to the picture would clear 12.
    const int expected = c.clears ? (c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1) : 0;
    EXPECT_EQ(white, expected) << c.x1 << ".." << c.x2 << " x " << c.y1 << ".." << c.y2;
  }
}

}  // namespace
