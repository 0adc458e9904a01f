#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "records/circular_list.h"
#include "engine/core/component_scan.h"
#include "engine/core/components.h"
#include "records/tests/record_test_util.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using dorvane::test::FailingRun;
using imgtest::Pict;

using RunRow = std::array<std::int32_t, 3>;  // row, first, last

std::vector<RunRow> runsOf(const RunGroup* g) {
  std::vector<RunRow> out;
  for (const RowRun* r = g->runs; r != nullptr; r = r->next) out.push_back(RunRow{r->row, r->first, r->last});
  return out;
}

TEST(ExtractRunGroupList, RunChainsFollowTheOrderOfAttachment) {
  struct Case {
    const char* name;
    std::vector<std::string> art;
    std::vector<std::vector<RunRow>> groups;
  };
  const Case cases[] = {
      // The bar's first run joins the left arm, then absorbs the right arm;
      // the bar's later runs follow.
      {"U",
       {"#...#", "#...#", "#####", "#####"},
       {{{0, 0, 0}, {1, 0, 0}, {2, 0, 4}, {0, 4, 4}, {1, 4, 4}, {3, 0, 4}}}},
      // The last run touches two runs of one group: it is recorded once.
      {"ring", {"###", "#.#", "###"}, {{{0, 0, 2}, {1, 0, 0}, {1, 2, 2}, {2, 0, 2}}}},
      {"two groups in order of their bottoms",
       {"#..#", "#...", "...."},
       {{{0, 3, 3}}, {{0, 0, 0}, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    Pict p;
    imgtest::fromArt(p.p, c.art);
    RunGroup* list = nullptr;
    ASSERT_EQ(extractRunGroupList(&list, p.get(), {0, 0, 100, 100}), kComponentOk) << c.name;
    std::vector<std::vector<RunRow>> got;
    for (const RunGroup* g : dorvane::listNodes(list)) got.push_back(runsOf(g));
    EXPECT_EQ(got, c.groups) << c.name;
    freeRunGroupList(&list);
    EXPECT_EQ(list, nullptr);
  }
}

TEST(ExtractRunGroupList, GroupsMatchOutlinesAndEraseExactlyTheirPixels) {
  Pict p;
  imgtest::make(p.p, 70, 30, 1, [](int x, int y) { return imgtest::noise(x, y, 11) % 3 == 0 ? 1u : 0u; });
  const quvel::Rect r{3, 2, 66, 27};
  RunGroup* groups = nullptr;
  Outline* outlines = nullptr;
  ASSERT_EQ(extractRunGroupList(&groups, p.get(), r), kComponentOk);
  ASSERT_EQ(extractOutlineList(&outlines, p.get(), r, 1, 0, 1000000, 1), kComponentOk);
  // Same components, same order, and runs that add up to the pixel count.
  const Outline* o = outlines->next;
  for (const RunGroup* g : dorvane::listNodes(groups)) {
    ASSERT_NE(o, outlines);
    EXPECT_EQ((std::array{g->x1, g->y1, g->x2, g->y2}), (std::array{o->x1, o->y1, o->x2, o->y2}));
    int pixels = 0;
    for (const RunRow& run : runsOf(g)) pixels += run[2] - run[1] + 1;
    EXPECT_EQ(pixels, o->pixelCount);
    o = o->next;
  }
  EXPECT_EQ(o, outlines);

  // Erasing one group leaves every other pixel, also inside its box.
  const RunGroup* big = groups->next;
  for (const RunGroup* g : dorvane::listNodes(groups)) {
    if ((g->x2 - g->x1) * (g->y2 - g->y1) > (big->x2 - big->x1) * (big->y2 - big->y1)) big = g;
  }
  std::vector<std::string> want = imgtest::toArt(p.p);
  for (const RunRow& run : runsOf(big)) {
    for (int x = run[1]; x <= run[2]; ++x) want[run[0]][x] = '.';
  }
  eraseRunGroup(big, p.get());
  EXPECT_EQ(imgtest::toArt(p.p), want);

  // Erasing all of them clears the rectangle.
  for (const RunGroup* g : dorvane::listNodes(groups)) eraseRunGroup(g, p.get());
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) EXPECT_EQ(imgtest::pixel(p.p, x, y), 0u) << x << "," << y;
  }
  freeRunGroupList(&groups);
  freeOutlineList(&outlines);
}

TEST(ExtractRunGroupList, AColumnLongerThanARunBlockAndManyDotsKeepEveryRun) {
  // A one-pixel column of 5000 rows stays open over the whole scan while
  // 2500 dots beside it open and close: every run is kept once, in order.
  constexpr int kRows = 5000;
  Pict p;
  imgtest::make(p.p, 16, kRows, 1, [](int x, int y) { return x == 0 || (x == 8 && y % 2 == 0) ? 1u : 0u; });
  RunGroup* list = nullptr;
  ASSERT_EQ(extractRunGroupList(&list, p.get(), {0, 0, 15, kRows - 1}), kComponentOk);
  int dots = 0;
  for (const RunGroup* g : dorvane::listNodes(list)) {
    const std::vector<RunRow> runs = runsOf(g);
    if (g->x1 == 8) {
      EXPECT_EQ(runs, (std::vector<RunRow>{{g->y1, 8, 8}}));
      ++dots;
      continue;
    }
    ASSERT_EQ(runs.size(), std::size_t(kRows));
    for (int y = 0; y < kRows; ++y) EXPECT_EQ(runs[std::size_t(y)], (RunRow{y, 0, 0}));
  }
  EXPECT_EQ(dots, kRows / 2);
  freeRunGroupList(&list);
}

TEST(ExtractRunGroupList, OutOfMemory) {
  Pict p;
  imgtest::make(p.p, 40, 20, 1, [](int x, int y) { return imgtest::noise(x, y, 2) % 3 == 0 ? 1u : 0u; });
  for (unsigned long n = 1;; ++n) {
    RunGroup* list = nullptr;
    FailingRun run(n);
    const int result = extractRunGroupList(&list, p.get(), {0, 0, 39, 19});
    const bool failed = run.finish();
    if (!failed) {
      EXPECT_EQ(result, kComponentOk);
      freeRunGroupList(&list);
      break;
    }
    EXPECT_EQ(result, kComponentNoMemory) << n;
    EXPECT_EQ(list, nullptr) << n;
  }
}

}  // namespace

namespace {

// Runs of a row found pixel by pixel.
std::vector<std::pair<std::int32_t, std::int32_t>> runsByPixel(const std::vector<std::uint8_t>& row, std::int32_t x1,
                                                               std::int32_t x2) {
  std::vector<std::pair<std::int32_t, std::int32_t>> runs;
  for (std::int32_t x = x1; x <= x2; ++x) {
    if ((row[std::size_t(x >> 3)] & (0x80 >> (x & 7))) == 0) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.emplace_back(x, x);
    }
  }
  return runs;
}

}  // namespace

// The walk over words of eight bytes finds the same runs as a walk over
// every pixel: runs at both ends of a white stretch, runs across the border
// of two words, runs cut by the rectangle's edges, black beyond them, a last
// word full or cut short.
TEST(FindRowRuns, MatchesAWalkOverEveryPixel) {
  std::vector<std::vector<std::uint8_t>> rows;
  rows.push_back(std::vector<std::uint8_t>(40, 0));
  rows.push_back(std::vector<std::uint8_t>(40, 0xFF));
  std::vector<std::uint8_t> ends(40, 0);
  ends[0] = 0x01, ends[1] = 0x80, ends[10] = 0x01, ends[19] = 0x80, ends[20] = 0xFF, ends[39] = 0x81;
  rows.push_back(ends);
  std::vector<std::uint8_t> acrossWords(40, 0);
  acrossWords[7] = 0x01, acrossWords[8] = 0x80, acrossWords[15] = 0xFF, acrossWords[16] = 0xFF, acrossWords[17] = 0xC0;
  acrossWords[31] = 0x03;
  rows.push_back(acrossWords);
  std::uint32_t seed = 12345;
  for (int k = 0; k < 20; ++k) {
    std::vector<std::uint8_t> row(40, 0);
    for (auto& b : row) {
      seed = seed * 1103515245u + 12345u;
      // Mostly white, with scattered ink and the odd black byte.
      const std::uint32_t r = (seed >> 16) & 0xFF;
      b = r < 200 ? 0 : r < 240 ? std::uint8_t(seed >> 8) : 0xFF;
    }
    rows.push_back(row);
  }
  std::vector<dorvane::scan::RunEntry> found(320);
  std::vector<std::int32_t> edges(322);
  for (const auto& row : rows) {
    for (std::int32_t x1 : {0, 3, 8, 13}) {
      for (std::int32_t x2 : {x1, 63, 70, 71, 127, 128, 130, 135, 200, 255, 311, 319}) {
        if (x2 < x1) continue;
        const std::int32_t n = dorvane::scan::findRowRuns(row.data(), x1, x2, edges.data(), found.data());
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        for (std::int32_t i = 0; i < n; ++i) got.emplace_back(found[std::size_t(i)].first, found[std::size_t(i)].last);
        EXPECT_EQ(got, runsByPixel(row, x1, x2)) << "columns " << x1 << ".." << x2;
      }
    }
  }
}

// Long white stretches, which the walk passes sixteen bytes at a time after
// a white word: ink right before, inside and right after a block of two
// words, at each byte of a stretch's end, and a stretch reaching the last
// whole word or the cut last word.
TEST(FindRowRuns, LongWhiteStretchesKeepEveryRun) {
  constexpr std::size_t kBytes = 96;
  std::vector<std::vector<std::uint8_t>> rows;
  rows.push_back(std::vector<std::uint8_t>(kBytes, 0));
  for (std::size_t at : {std::size_t{8}, std::size_t{15}, std::size_t{16}, std::size_t{23}, std::size_t{24},
                         std::size_t{31}, std::size_t{39}, std::size_t{47}, std::size_t{63}, std::size_t{79},
                         std::size_t{87}, std::size_t{88}, std::size_t{95}}) {
    for (std::uint8_t ink : {std::uint8_t{0x80}, std::uint8_t{0x01}, std::uint8_t{0x18}}) {
      std::vector<std::uint8_t> row(kBytes, 0);
      row[at] = ink;
      rows.push_back(row);
      row[0] = 0xC0;  // and a run before the stretch
      rows.push_back(row);
    }
  }
  std::vector<dorvane::scan::RunEntry> found(kBytes * 8);
  std::vector<std::int32_t> edges(kBytes * 8 + 2);
  for (const auto& row : rows) {
    for (std::int32_t x1 : {0, 3, 8, 64, 69}) {
      for (std::int32_t x2 : {255, 319, 383, 447, 511, 575, 639, 700, 703, 704, 767}) {
        const std::int32_t n = dorvane::scan::findRowRuns(row.data(), x1, x2, edges.data(), found.data());
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        for (std::int32_t i = 0; i < n; ++i) got.emplace_back(found[std::size_t(i)].first, found[std::size_t(i)].last);
        EXPECT_EQ(got, runsByPixel(row, x1, x2)) << "columns " << x1 << ".." << x2;
      }
    }
  }
}
