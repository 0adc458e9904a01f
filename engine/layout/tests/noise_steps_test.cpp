// The noise decisions and merge passes in the horizontal driver's order,
// from block building to the merges after the recognition of single
// characters, on one drawn region of a non-automatic Japanese area at 400
// dpi with the recogniser faked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/layout/tests/fake_recogniser.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/block_merges.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/rules/keisen_in_blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/segmentation/line_merges.h"
#include "engine/layout/segmentation/line_preparation.h"
#include "engine/layout/segmentation/noise_blocks.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/rules/separator_steps.h"
#include "engine/layout/segmentation/small_components.h"
#include "engine/layout/tests/out_of_memory.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::listNodes;
using segtest::Box;
using segtest::boxOf;
using segtest::PageLists;
using segtest::RegionFixture;

// Runs the steps in order until one answers below 1; that answer, else 1.
int runInOrder(const std::vector<std::function<int()>>& steps) {
  for (const auto& step : steps)
    if (const int r = step(); r != 1) return r;
  return 1;
}

// Grouping, the frame edges and the line steps that come before block
// building.
int runLineSteps(RegionFixture& region) {
  LayoutState& s = region.state();
  return runInOrder({[&] { return groupOutlineBySizeBand(s, region.bandReach()); },
                     [&] { return addPictureFrameEdges(s, kHorizontalLine); }, [&] { return prepareLinesH(s); }});
}

// Steps 3 to 12 of the horizontal driver for a non-automatic area without
// the single-column switch (the branches of automatic and single-column
// areas are left out): blocks, line joins and small components, the merges
// of fragments, the picture decisions, the separators, the merge group,
// the dark areas and the recognition of single characters, then the merge
// group again.
int runBlockSteps(LayoutState& s, LayoutFlds& layout) {
  const SegmentArea a = segmentAreaOf(s);
  const auto joinLines = [&] { return joinLinesInBlocks(s, s.vLines, s.vFrameLines, s.vVirtualSeps); };
  const auto mergeGroup = [&] {
    return runInOrder({[&] { return a.european ? 1 : joinSideBlocks(s); },
                       [&] { return a.european ? 1 : joinShortBlocks(s); }, [&] { return joinThinLines(s); },
                       [&] { return joinBlocksInColumns(s); }});
  };
  return runInOrder({
      // 3
      [&] { return makeBlocksFixed(s); },
      [&] { return a.european ? 1 : deleteSparseBlocks(s); },
      // 4
      joinLines,
      [&] { return attachSmallComponents(s); },
      [&] {
        freeOutlineList(&s.tinyOutlines);
        return 1;
      },
      // 5
      [&] { return a.european ? 1 : joinBlocksSideways(s); },
      [&] { return joinSideLinesInBlocks(s, s.hLines); },
      joinLines,
      // 6
      [&] { return joinSmallBlocks(s); },
      joinLines,
      [&] { return deleteDotLines(s); },
      // 7
      [&] { return findTextBox(s); },
      [&] { return a.keepAll || a.code == 2 ? 1 : deletePictureNearBlocks(s); },
      [&] { return a.keepAll || a.code == 2 ? 1 : clearInsidePictureOutline(s); },
      [&] { return a.keepAll || a.code == 2 ? 1 : deleteBlocksInPictures(s); },
      // 8
      [&] { return makeSeparatorsH(s, layout); },
      // 9
      [&] { return deleteKeisenInBlock(s); },
      mergeGroup,
      joinLines,
      // 10
      [&] { return joinVerticalNeighbourBlocks(s); },
      [&] { return a.keepAll ? 1 : deleteBlackAreaOutline(s); },
      // 12
      [&] { return a.keepAll ? 1 : deleteNoiseOutlineByRecog(s); },
      [&] { return a.european ? 1 : deleteThinPictureLines(s); },
      [&] { return deleteLowLines(s); },
      mergeGroup,
  });
}

// The region: characters 40 x 40 at pitch 48, lines 64 apart.
constexpr std::int32_t kLeft = 40, kRight = 760, kTop = 200;  // two columns of four lines of ten
constexpr std::int32_t kLeftEnd = kLeft + 9 * 48 + 39;
const Box kPeriod{514, 296, 520, 302};                             // after the second line
const Box kVoicing1{176, 328, 179, 331}, kVoicing2{176, 334, 179, 337};  // beside the third character of the third line
const Box kSpeck{1500, 300, 1504, 304};                            // 0.3 mm
const Box kDots{1400, 600, 1494, 608};                             // 16 dots of 5 x 5, 6 apart
const Box kPicture{1300, 1200, 1700, 1550};                        // 80 % black
const Box kNoise{1400, 1000, 1439, 1039}, kKept{1600, 1000, 1639, 1039};  // lone characters
constexpr std::int32_t kBrokenY = 1000;                            // 4 characters, 72 white, 4 more

void drawRegion(RegionFixture& region) {
  region.chars(16, 16, 20, 64).line(kLeft, kTop - 20, 4);  // ruby over the first line
  region.chars(40, 40, 48, 64).column(kLeft, kTop, 4, 10).column(kRight, kTop, 4, 10);
  region.dot(kPeriod[0], kPeriod[1], 7).dot(kVoicing1[0], kVoicing1[1], 4).dot(kVoicing2[0], kVoicing2[1], 4);
  region.blob(kSpeck[0], kSpeck[1], kSpeck[2], kSpeck[3]);
  for (int i = 0; i < 16; ++i) {
    const std::int32_t x = kDots[0] + 6 * i, y = kDots[1] + (i % 2) * 4;
    region.blob(x, y, x + 4, y + 4);
  }
  region.line(kLeft, kBrokenY, 4).line(kLeft + 3 * 48 + 40 + 72, kBrokenY, 4);
  region.character(kNoise[0], kNoise[1]).character(kKept[0], kKept[1]);
  region.picture(kPicture[0], kPicture[1], kPicture[2], kPicture[3], 80).line(1450, 1360, 3);
  AreaAttributes& attrs = region.attrs();
  attrs.mixedRatio = 1;
  attrs.charKindMask = 0x3F;
}

bool meets(const Outline& o, const Box& b) { return o.x2 >= b[0] && o.x1 <= b[2] && o.y2 >= b[1] && o.y1 <= b[3]; }

// The line holding a character with the box, or null.
const Outline* lineHolding(const LayoutState& s, const Box& b) {
  for (const Outline* blk : listNodes(s.outlines))
    for (const Outline* line : listNodes(blk->children))
      for (const Outline* c : listNodes(line->children))
        if (boxOf(c) == b) return line;
  return nullptr;
}

// Every line of the region whose top left corner is (x, y).
std::vector<const Outline*> linesAt(const LayoutState& s, std::int32_t x, std::int32_t y) {
  std::vector<const Outline*> out;
  for (const Outline* blk : listNodes(s.outlines))
    for (const Outline* line : listNodes(blk->children))
      if (line->x1 == x && line->y1 == y) out.push_back(line);
  return out;
}

class NoiseSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    drawRegion(region);
    region.state().page = fake.context();
    fake.set({kNoise[0], kNoise[1], kNoise[2], kNoise[3]}, {.distance = 1800});
    fake.set({kKept[0], kKept[1], kKept[2], kKept[3]}, {.distance = 500});
  }
  void run() {
    ASSERT_EQ(runLineSteps(region), 1);
    ASSERT_EQ(runBlockSteps(region.state(), page.layout), 1);
  }

  RegionFixture region{1800, 1700};
  layouttest::FakeRecogniser fake;
  PageLists page;
};

TEST_F(NoiseSteps, NoiseGoesAndTextIsPutTogether) {
  run();
  const LayoutState& s = region.state();

  // The punctuation sits in its lines.
  const Outline* period = lineHolding(s, kPeriod);
  ASSERT_NE(period, nullptr);
  EXPECT_EQ(period->y1, kTop + 64);
  const Outline* voicing = lineHolding(s, kVoicing1);
  ASSERT_NE(voicing, nullptr);
  EXPECT_EQ(voicing, lineHolding(s, kVoicing2));
  EXPECT_EQ(voicing->y1, kTop + 128);

  // The speck, the dots, the block in the picture and the unreadable lone
  // character are gone; the readable one stays.
  for (const Outline* b : listNodes(s.outlines)) {
    EXPECT_FALSE(meets(*b, kSpeck)) << "speck";
    EXPECT_FALSE(meets(*b, kDots)) << "dots";
    EXPECT_FALSE(meets(*b, kPicture)) << "block in the picture";
    EXPECT_FALSE(meets(*b, kNoise)) << "noise";
  }
  EXPECT_NE(lineHolding(s, kKept), nullptr);
  // Only the two lone characters are lines of one character to read.
  const std::vector<quvel::Rect> read{{kNoise[0], kNoise[1], kNoise[2], kNoise[3]},
                                      {kKept[0], kKept[1], kKept[2], kKept[3]}};
  EXPECT_EQ(fake.boxes, read);
  EXPECT_EQ(fake.calls.front(), "grade 1");
  EXPECT_EQ(fake.calls[1], "kind 63 0");

  // The broken line is one line of eight characters.
  const std::vector<const Outline*> broken = linesAt(s, kLeft, kBrokenY);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(numberOfOutline(broken[0]->children), 8);

  // No block spans the gutter's x-separator.
  std::vector<std::int32_t> gutter;
  for (std::int32_t i = 0; i < s.xSepCount; ++i)
    if (s.xSeps[i].x1 > kLeftEnd && s.xSeps[i].x1 < kRight) gutter.push_back(s.xSeps[i].x1);
  ASSERT_FALSE(gutter.empty());
  for (const Outline* b : listNodes(s.outlines))
    for (const std::int32_t x : gutter) EXPECT_FALSE(b->x1 < x && b->x2 > x) << x;

  // The ruby line is still its own line over the first line; the ruby
  // marks of the driver's later step give it mark 2.
  const std::vector<const Outline*> ruby = linesAt(s, kLeft, kTop - 20);
  ASSERT_EQ(ruby.size(), 1u);
  sortOutlineByY(region.state().outlines);
  ASSERT_EQ(markRubyLines(region.state()), 1);
  EXPECT_EQ(ruby[0]->aux2, kRubyAboveBase);
}

TEST_F(NoiseSteps, RubyRemovalSwitchRemovesTheRubyLine) {
  region.attrs().removeSmallLines = 1;
  run();
  ASSERT_EQ(linesAt(region.state(), kLeft, kTop - 20).size(), 1u);
  sortOutlineByY(region.state().outlines);
  ASSERT_EQ(markRubyLines(region.state()), 1);
  EXPECT_TRUE(linesAt(region.state(), kLeft, kTop - 20).empty());
  EXPECT_EQ(linesAt(region.state(), kLeft, kTop).size(), 1u);
}

TEST(NoiseStepsMemory, EveryFailedAllocationEndsTheStepsWithOutOfMemory) {
  layouttest::FakeRecogniser fake;
  const auto linesOfDrawnRegion = [](RegionFixture& region) {
    drawRegion(region);
    ASSERT_EQ(runLineSteps(region), 1);
  };
  const auto blockSteps = [](RegionFixture& region) {
    PageLists page;
    return runBlockSteps(region.state(), page.layout);
  };
  segtest::expectOutOfMemoryEverywhere<RegionFixture>(1800, 1700, linesOfDrawnRegion, blockSteps, 10);
}

}  // namespace
