#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/records/circular_list.h"
#include "engine/core/components.h"
#include "engine/records/tests/record_test_util.h"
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
