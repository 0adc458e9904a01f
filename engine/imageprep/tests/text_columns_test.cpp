#include "engine/imageprep/text_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/imageprep/tests/column_pages.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;
using namespace columntest;

constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 1600;
constexpr int kMargin = 60;

// Lines of horizontal text 48 apart, their characters `pitch` apart across
// and lined up from line to line.
Ink horizontalLines(int pitch) {
  return [pitch](int x, int y) {
    if (x < kMargin || x >= kPageWidth - kMargin || y < kMargin || y >= kPageHeight - kMargin) return false;
    const int cx = (x - kMargin) % pitch, cy = (y - kMargin) % kColumnPitch;
    return cx < kEm && cy < kEm && wholeGlyph(cx, cy, 0);
  };
}

// Two tiers of columns, the lower one broken and shifted by half a column
// pitch.
Ink twoTiers() {
  const int middle = kPageHeight / 2;
  const Ink upper = columnsOf(wholeGlyph, kMargin, kPageWidth - kMargin, kMargin, middle - 40);
  const Ink lower =
      columnsOf(brokenGlyph, kMargin + kColumnPitch / 2, kPageWidth - kMargin, middle + 40, kPageHeight - kMargin);
  return [=](int x, int y) { return upper(x, y) || lower(x, y); };
}

Ink oneColumn() { return columnsOf(wholeGlyph, kMargin, kMargin + kEm, kMargin, kPageHeight - kMargin); }

// A photograph: one large dark block beside a single column of text.
Ink pictureAndOneColumn() {
  const Ink column = oneColumn();
  return [=](int x, int y) {
    if (x >= 300 && x < 1100 && y >= 200 && y < 1300) return (x + y) % 3 != 0;
    return column(x, y);
  };
}

TEST(TextColumns, WidthAndPitchOfVerticalColumnsWholeOrBroken) {
  struct Case {
    const char* name;
    Ink ink;
    int width;  // 0: no clear columns
    int pitch;
  };
  const Case cases[] = {
      {"whole characters", columnsOf(wholeGlyph, kMargin, kPageWidth - kMargin, kMargin, kPageHeight - kMargin), kEm,
       kColumnPitch},
      {"upright pieces", columnsOf(brokenGlyph, kMargin, kPageWidth - kMargin, kMargin, kPageHeight - kMargin), kEm,
       kColumnPitch},
      {"two tiers", twoTiers(), kEm, kColumnPitch},
      // A single column says nothing of the page's columns.
      {"one column", oneColumn(), 0, 0},
      {"lines of horizontal text", horizontalLines(kCharPitch), 0, 0},
      // Characters lined up in columns 7 pixels apart: a grid, not a
      // column gap.
      {"lines of horizontal text on a grid", horizontalLines(kEm + 7), 0, 0},
      {"a picture beside a column", pictureAndOneColumn(), 0, 0},
      {"blank page", [](int, int) { return false; }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    imgtest::make(page.p, kPageWidth, kPageHeight, 1, [&](int x, int y) { return c.ink(x, y) ? 1u : 0u; }, 200);
    const TextColumnMeasure m = measureTextColumns(page.get());
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.pitch, c.pitch);
  }
}

TEST(TextColumns, SpecksStayBelowTheInkDepthAndShortColumnsCount) {
  // Columns of which every other one ends half way down the page, and a
  // speck four pixels wide and one high in every gap between columns, once
  // a band: the specks stay below the ink depth of two pixels.
  const Ink columns = columnsOf(wholeGlyph, kMargin, kPageWidth - kMargin, kMargin, kPageHeight - kMargin);
  const Ink ink = [&](int x, int y) {
    const int column = (x - kMargin) / kColumnPitch;
    if (column % 2 == 1 && y > kPageHeight / 2) return false;
    const int cx = (x - kMargin) % kColumnPitch;
    if (x >= kMargin && cx >= kEm + 10 && cx < kEm + 14 && y % (kPageHeight / kTextColumnBands) == 50) return true;
    return columns(x, y);
  };
  Pict page;
  imgtest::make(page.p, kPageWidth, kPageHeight, 1, [&](int x, int y) { return ink(x, y) ? 1u : 0u; }, 200);
  const TextColumnMeasure m = measureTextColumns(page.get());
  EXPECT_EQ(m.width, kEm);
  EXPECT_EQ(m.pitch, kColumnPitch);
}

TEST(TextColumns, AreaOfAPageIsMeasuredOnItsOwn) {
  // Columns of broken print on the right half of the page, lines of
  // horizontal text on the left half.
  const int middle = kPageWidth / 2;
  const Ink columns = columnsOf(brokenGlyph, middle, kPageWidth - kMargin, kMargin, kPageHeight - kMargin);
  const Ink lines = horizontalLines(kCharPitch);
  Pict page;
  imgtest::make(
      page.p, kPageWidth, kPageHeight, 1,
      [&](int x, int y) { return (x < middle - 20 ? lines(x, y) : columns(x, y)) ? 1u : 0u; }, 200);
  struct Case {
    const char* name;
    quvel::Rect rect;
    int width;
  };
  const Case cases[] = {
      {"the right half", {middle, 0, kPageWidth - 1, kPageHeight - 1}, kEm},
      {"the right half, reaching past the page", {middle, -50, kPageWidth + 300, kPageHeight + 300}, kEm},
      {"the right half from and to pixels inside bytes", {middle + 3, 0, kPageWidth - 6, kPageHeight - 1}, kEm},
      {"the left half", {0, 0, middle - 1, kPageHeight - 1}, 0},
      {"nothing", {middle, 0, middle - 1, kPageHeight - 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(measureTextColumnsIn(page.get(), c.rect).width, c.width);
  }
}

TEST(TextColumns, InkRunsCloseShortGapsOnly) {
  const std::vector<std::int32_t> ink{0, 5, 5, 1, 5, 0, 0, 0, 0, 5, 5, 0, 3};
  struct Case {
    std::int32_t threshold, bridge;
    std::vector<std::pair<int, int>> runs;
  };
  const Case cases[] = {
      {3, 0, {{1, 2}, {4, 4}, {9, 10}, {12, 12}}},
      {3, 1, {{1, 4}, {9, 12}}},
      {3, 4, {{1, 12}}},
      {4, 3, {{1, 4}, {9, 10}}},
      {6, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threshold << " " << c.bridge);
    std::vector<std::pair<int, int>> runs;
    for (const InkColumnRun& r : inkColumnRuns(ink, c.threshold, c.bridge)) runs.emplace_back(r.x1, r.x2);
    EXPECT_EQ(runs, c.runs);
  }
}

TEST(TextColumns, OnlyOneBitPicturesAreMeasured) {
  Pict grey(64, 64, 8);
  EXPECT_EQ(measureTextColumns(grey.get()).width, 0);
  EXPECT_EQ(measureTextColumns(nullptr).width, 0);
}

}  // namespace
