#include "recog_jpn/box_normalise.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/brennick/brennick.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/print_repair.h"
#include "recog_jpn/sample_bits_wide.h"
#include "recog_jpn/settings.h"
#include "recog_jpn/tests/engine_switches.h"
#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

using test::TestPicture;

BoxWorkRecord boxAt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  BoxWorkRecord box{};
  box.x = x;
  box.y = y;
  box.width = w;
  box.height = h;
  return box;
}

std::array<std::uint8_t, kGridCells> mapCopy() {
  std::array<std::uint8_t, kGridCells> m;
  std::memcpy(m.data(), neighbourMap(), kGridCells);
  return m;
}

TEST(SamplePositions, FirstAndLastPixelAndEvenSteps) {
  for (const std::int32_t extent : {1, 2, 29, 47, 48, 49, 95, 96, 97, 200, 1000, 65535}) {
    std::int32_t positions[kSampleCount];
    samplePositions(7, extent, positions);
    for (int k = 0; k < kSampleCount; ++k)
      ASSERT_EQ(positions[k], 7 + static_cast<std::int32_t>(std::int64_t(k) * (extent - 1) / 47))
          << "extent " << extent << " k " << k;
  }
  std::int32_t single[kSampleCount], every[kSampleCount];
  samplePositions(3, 1, single);
  samplePositions(0, 48, every);
  for (int k = 0; k < kSampleCount; ++k) {
    EXPECT_EQ(single[k], 3);  // a one-pixel box samples its column 48 times
    EXPECT_EQ(every[k], k);   // a 48-pixel box samples every column once
  }
}

TEST(NeighbourMap, OneBlackSampleMarksItsEightNeighbours) {
  TestPicture p(60, 60);
  p.set(5, 5);
  ASSERT_EQ(buildNeighbourMap(p.record, boxAt(5, 5, 48, 48)), kRcgOk);
  std::array<std::uint8_t, kGridCells> expected{};
  auto cell = [&](int r, int c) -> std::uint8_t& { return expected[r * kGridSize + c]; };
  cell(0, 0) = kNeighbourSouthEast;  // 0x08
  cell(0, 1) = kNeighbourSouth;
  cell(0, 2) = kNeighbourSouthWest;
  cell(1, 0) = kNeighbourEast;
  cell(1, 2) = kNeighbourWest;
  cell(2, 0) = kNeighbourNorthEast;
  cell(2, 1) = kNeighbourNorth;
  cell(2, 2) = kNeighbourNorthWest;  // 0x80
  EXPECT_EQ(mapCopy(), expected);    // (1, 1), the sample's own cell, stays 0
}

TEST(NeighbourMap, FullBoxAndSampling) {
  // Every sample black: inner cells see all eight neighbours, the border
  // cells only those inside the sampled square.
  TestPicture full(100, 30);
  full.fill(0, 0, 100, 30);
  ASSERT_EQ(buildNeighbourMap(full.record, boxAt(0, 0, 100, 30)), kRcgOk);
  const auto m = mapCopy();
  EXPECT_EQ(m[0], kNeighbourSouthEast);
  EXPECT_EQ(m[25 * kGridSize + 25], 0xFF);
  EXPECT_EQ(m[25 * kGridSize], kNeighbourNorthEast | kNeighbourEast | kNeighbourSouthEast);
  EXPECT_EQ(m[49 * kGridSize + 49], kNeighbourNorthWest);

  // A one-pixel column is sampled 48 times: it fills the grid as a full
  // 48 x 48 square does.
  TestPicture square(48, 48);
  square.fill(0, 0, 48, 48);
  ASSERT_EQ(buildNeighbourMap(square.record, boxAt(0, 0, 48, 48)), kRcgOk);
  const auto full48 = mapCopy();
  TestPicture column(8, 48);
  column.fill(2, 0, 1, 48);
  ASSERT_EQ(buildNeighbourMap(column.record, boxAt(2, 0, 1, 48)), kRcgOk);
  EXPECT_EQ(mapCopy(), full48);
  EXPECT_EQ(m, full48) << "any box of only black samples";
}

TEST(NeighbourMap, BlankRectangleLeavesTheMapAlone) {
  TestPicture p(64, 64);
  p.fill(0, 0, 10, 64);  // black only left of the box
  p.set(40, 40);
  ASSERT_EQ(buildNeighbourMap(p.record, boxAt(30, 30, 20, 20)), kRcgOk);
  const auto before = mapCopy();
  EXPECT_EQ(buildNeighbourMap(p.record, boxAt(12, 0, 17, 64)), kRcgBlankBox);
  EXPECT_EQ(buildNeighbourMap(p.record, boxAt(41, 41, 23, 23)), kRcgBlankBox);
  EXPECT_EQ(mapCopy(), before);
}

// The map of a box sampled pixel by pixel: each black sample marks the
// eight cells around its own.
std::array<std::uint8_t, kGridCells> plainNeighbourMap(const TestPicture& p, const BoxWorkRecord& box) {
  std::int32_t rows[kSampleCount], columns[kSampleCount];
  samplePositions(box.y, box.height, rows);
  samplePositions(box.x, box.width, columns);
  std::array<std::uint8_t, kGridCells> m{};
  const std::uint8_t marks[3][3] = {{kNeighbourSouthEast, kNeighbourSouth, kNeighbourSouthWest},
                                    {kNeighbourEast, 0, kNeighbourWest},
                                    {kNeighbourNorthEast, kNeighbourNorth, kNeighbourNorthWest}};
  for (int i = 0; i < kSampleCount; ++i) {
    for (int j = 0; j < kSampleCount; ++j) {
      const std::uint8_t* row = p.record.pixels + std::ptrdiff_t(rows[i]) * p.record.bytesPerRow;
      if (((row[columns[j] >> 3] >> (7 - (columns[j] & 7))) & 1) == 0) continue;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[(i + r) * kGridSize + j + c] |= marks[r][c];
    }
  }
  return m;
}

TEST(NeighbourMap, SpeckledBoxesMatchPlainSampling) {
  // Boxes 48 pixels wide (every column a sample) at each bit offset, boxes
  // sampled unevenly within one 64-bit word of a row and beyond it, and
  // boxes ending at the picture's last pixel.
  TestPicture p(100, 120);
  std::uint32_t seed = 12345;
  for (std::int32_t y = 0; y < 120; ++y)
    for (std::int32_t x = 0; x < 100; ++x) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 3 == 0) p.set(x, y);
    }
  struct Case {
    std::int32_t x, y, w, h;
  };
  const Case cases[] = {{0, 0, 48, 48},   {1, 3, 48, 48},  {2, 0, 48, 100},  {3, 5, 48, 30},  {4, 0, 48, 48},
                        {5, 9, 48, 48},   {6, 0, 48, 120}, {7, 1, 48, 48},   {8, 0, 48, 48},  {52, 72, 48, 48},
                        {0, 0, 47, 48},   {1, 0, 49, 48},  {9, 2, 30, 17},   {70, 0, 30, 40}, {7, 0, 57, 48},
                        {7, 0, 58, 48},   {0, 0, 64, 64},  {0, 0, 100, 120}, {33, 3, 1, 9},   {21, 8, 5, 48}};
  for (const Case& c : cases) {
    const BoxWorkRecord box = boxAt(c.x, c.y, c.w, c.h);
    ASSERT_EQ(buildNeighbourMap(p.record, box), kRcgOk);
    EXPECT_EQ(mapCopy(), plainNeighbourMap(p, box)) << "box at " << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST(NeighbourMap, BlankRowsAfterAFullMapMatchPlainSampling) {
  // Rows far from any black sample are cleared, not left from the map
  // before: a full box first, then boxes whose ink lies on a few rows (the
  // first, the last, one in the middle) and in the last columns.
  TestPicture p(120, 60);
  p.fill(0, 0, 48, 48);
  p.fill(60, 0, 48, 1);
  p.fill(60, 47, 48, 1);
  p.fill(60, 20, 3, 2);
  p.fill(105, 30, 3, 1);
  const BoxWorkRecord full = boxAt(0, 0, 48, 48);
  for (const BoxWorkRecord& box : {boxAt(60, 0, 48, 48), boxAt(60, 10, 48, 30), boxAt(60, 0, 60, 48)}) {
    ASSERT_EQ(buildNeighbourMap(p.record, full), kRcgOk);
    ASSERT_EQ(buildNeighbourMap(p.record, box), kRcgOk);
    EXPECT_EQ(mapCopy(), plainNeighbourMap(p, box)) << "box at " << box.x << "," << box.y;
  }
}

// The wide reading of a row's samples takes the same bits as a reading one
// sample at a time: words empty, full and patterned, shifts at both ends of
// the word, repeated (a narrow box's columns) and out of order.
TEST(SampleBitsWide, TakesTheBitsOneByOneTakes) {
  if (!wideSampleBitsUsable()) GTEST_SKIP() << "no 256-bit reading on this processor";
  std::uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  std::vector<std::array<std::uint64_t, kWideSamples>> tables(5);
  for (int j = 0; j < kWideSamples; ++j) {
    tables[0][j] = std::uint64_t(63 - j);             // consecutive columns
    tables[1][j] = std::uint64_t(63 - (j * 30) / 48);  // a narrow box: repeats
    tables[2][j] = 0;
    tables[3][j] = 63;
    tables[4][j] = next() % 64;
  }
  const std::uint64_t spans[] = {0, ~std::uint64_t{0}, 0xAAAAAAAAAAAAAAAAull, 0x8000000000000001ull,
                                 (std::uint64_t(next()) << 32) | next(), (std::uint64_t(next()) << 32) | next()};
  for (const auto& shifts : tables) {
    for (const std::uint64_t span : spans) {
      std::uint64_t plain = 0;
      for (int j = 0; j < kWideSamples; ++j) plain |= ((span >> shifts[j]) & 1u) << j;
      EXPECT_EQ(sampleBitsWide(span, shifts.data()), plain) << std::hex << span;
    }
  }
}

class NormaliseBox : public ::testing::Test {
 protected:
  void SetUp() override { test::setLowQualitySwitch(0); }
  void TearDown() override {
    releaseKeptBoxImage();
    test::setLowQualitySwitch(0);
    (void)setRecogCharZoom(0);
  }
};

TEST_F(NormaliseBox, SmallBoxesAreZoomed) {
  struct Case {
    std::int32_t w, h;
    bool zoomed;
  };
  for (const Case c : {Case{29, 40, true}, Case{40, 29, true}, Case{30, 30, false}, Case{12, 12, true},
                       Case{1, 60, true}, Case{80, 31, false}}) {
    TestPicture p(100, 100);
    p.fill(10, 10, c.w, c.h);
    ASSERT_EQ(normaliseBox(p.record, boxAt(10, 10, c.w, c.h)), kRcgOk) << c.w << "x" << c.h;
    const KeptBoxImage* kept = keptBoxImage();
    ASSERT_EQ(kept != nullptr, c.zoomed) << c.w << "x" << c.h;
    if (kept) {
      // The kept box is the black rectangle of the zoomed picture, about 48
      // pixels on its longer side.
      EXPECT_GE(std::max(kept->box.width, kept->box.height), 44) << c.w << "x" << c.h;
      EXPECT_LE(std::max(kept->box.width, kept->box.height), 52) << c.w << "x" << c.h;
      EXPECT_GE(kept->box.x, 0);
      EXPECT_LE(kept->box.x + kept->box.width, kept->image.width);
    }
    // A solid box fills the map's inner square whatever its size.
    EXPECT_EQ(neighbourMap()[25 * kGridSize + 25], 0xFF);
  }
}

TEST_F(NormaliseBox, KeptImageLivesUntilTheNextBoxOrTheClose) {
  TestPicture p(100, 100);
  p.fill(10, 10, 20, 20);
  const std::size_t live = alloc::allocLiveBlocks();
  ASSERT_EQ(normaliseBox(p.record, boxAt(10, 10, 20, 20)), kRcgOk);
  ASSERT_NE(keptBoxImage(), nullptr);
  ASSERT_EQ(normaliseBox(p.record, boxAt(10, 10, 20, 20)), kRcgOk);  // replaces it
  ASSERT_EQ(normaliseBox(p.record, boxAt(0, 0, 60, 60)), kRcgOk);
  EXPECT_EQ(keptBoxImage(), nullptr);
  ASSERT_EQ(normaliseBox(p.record, boxAt(10, 10, 20, 20)), kRcgOk);
  EXPECT_EQ(closeRecogDic(), kRcgOk);
  EXPECT_EQ(keptBoxImage(), nullptr);
  EXPECT_EQ(alloc::allocLiveBlocks(), live);
}

TEST_F(NormaliseBox, BlankAndEmptyBoxes) {
  TestPicture p(100, 100);
  p.fill(0, 0, 5, 100);
  struct Case {
    const char* name;
    BoxWorkRecord box;
  };
  const Case cases[] = {
      {"no width", boxAt(10, 10, 0, 20)},        {"no height", boxAt(10, 10, 20, -1)},
      {"white large box", boxAt(10, 10, 60, 60)}, {"white small box", boxAt(10, 10, 10, 10)},
      {"outside the picture", boxAt(200, 0, 20, 20)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normaliseBox(p.record, c.box), kRcgBlankBox) << c.name;
    EXPECT_EQ(keptBoxImage(), nullptr) << c.name;
  }
}

TEST_F(NormaliseBox, BoxPastThePictureIsCutToIt) {
  TestPicture p(64, 64);  // 64 pixels: the rows hold exactly the picture
  p.fill(20, 20, 44, 44);
  ASSERT_EQ(normaliseBox(p.record, boxAt(20, 20, 44, 44)), kRcgOk);
  const auto inside = mapCopy();
  ASSERT_EQ(normaliseBox(p.record, boxAt(20, 20, 90, 500)), kRcgOk);
  EXPECT_EQ(mapCopy(), inside);
}

TEST_F(NormaliseBox, ZoomFailureIsPassedOn) {
  TestPicture p(100, 100);
  p.fill(10, 10, 20, 20);
  const std::size_t live = alloc::allocLiveBlocks();
  std::int16_t status;
  {
    alloc::FailNthAllocation fail(1);
    status = normaliseBox(p.record, boxAt(10, 10, 20, 20));
  }
  EXPECT_EQ(status, kBrennickNoMemory);
  EXPECT_EQ(keptBoxImage(), nullptr);
  EXPECT_EQ(alloc::allocLiveBlocks(), live);
}

TEST_F(NormaliseBox, DegradedPrintIsRepairedInLowQualityMode) {
  // Dotted print: closing turns the dots into a solid square.
  TestPicture p(120, 120);
  for (int y = 10; y < 50; y += 2)
    for (int x = 10; x < 50; x += 2) p.set(x, y);
  const BoxWorkRecord box = boxAt(10, 10, 39, 39);

  ASSERT_EQ(normaliseBox(p.record, box), kRcgOk);
  EXPECT_EQ(keptBoxImage(), nullptr);
  EXPECT_NE(neighbourMap()[25 * kGridSize + 25], 0xFF) << "sampled as dots";

  test::setLowQualitySwitch(1);
  ASSERT_EQ(normaliseBox(p.record, box), kRcgOk);
  const KeptBoxImage* kept = keptBoxImage();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->image.width, 39 + 4);
  EXPECT_EQ(kept->image.height, 39 + 4);
  // The box inside the margin, as large as the box.
  EXPECT_EQ(kept->box.x, 2);
  EXPECT_EQ(kept->box.y, 2);
  EXPECT_EQ(kept->box.width, 39);
  EXPECT_EQ(kept->box.height, 39);
  EXPECT_EQ(neighbourMap()[25 * kGridSize + 25], 0xFF) << "sampled closed";

  // Narrower than 3 pixels: never measured, never repaired (it is zoomed,
  // from the page).
  TestPicture narrow(20, 60);
  for (int y = 0; y < 50; y += 2) narrow.set(4, y);
  EXPECT_EQ(classifyPrintQuality(narrow.record, 4, 0, 2, 50), kRepairNone);
  ASSERT_EQ(normaliseBox(narrow.record, boxAt(4, 0, 2, 50)), kRcgOk);
}

}  // namespace
}  // namespace quvel::kestrun
