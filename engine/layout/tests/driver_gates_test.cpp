// The gates of both segmentation drivers around the steps of other layout
// parts: the picture and table decision, the small-line removal and the
// table re-layout, by area code, table switch and picture search; and an
// automatic table area run through both drivers with the recogniser reading
// every box well.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/pipeline/segment_driver.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "records/fld_list.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/pipeline/segment_horizontal.h"
#include "engine/layout/pipeline/segment_vertical.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::PageLists;
using segtest::RegionFixture;

// Which of the three steps a driver runs.
struct StepCalls {
  int decide = 0;
  int removeSmall = 0;
  int relayoutTables = 0;
};

struct Case {
  const char* name;
  std::uint8_t code;
  std::uint8_t table;
  std::uint8_t pictureSearch;
  StepCalls expected;
};

// Six lines of twelve characters, written across or down the page.
void drawText(RegionFixture& page, bool vertical) {
  if (!vertical) {
    page.chars(40, 40, 48, 64).column(100, 100, 6, 12);
    return;
  }
  page.verticalSizes();
  page.attrs().direction = kDirectionDecidedVertical;
  for (int c = 0; c < 6; ++c) page.verticalLine(900 - 64 * c, 100, 12);
}

TEST(DriverGates, OtherLayoutStepsRunBehindTheirGates) {
  const Case cases[] = {
      {"text area", kAreaCodeText, 0, 0, {1, 1, 1}},
      {"fixed area of code 1", 1, 0, 0, {1, 1, 0}},
      {"text-only area", kAreaCodeTextOnly, 0, 0, {1, 1, 0}},
      {"no picture search", kAreaCodeText, 0, 2, {0, 1, 1}},
      {"automatic area", kAreaCodeAuto, 0, 0, {1, 0, 1}},
      {"automatic table", kAreaCodeAuto, 1, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegionFixture page(200, 200);
    page.attrs().code = c.code;
    page.attrs().table = c.table;
    page.attrs().pictureSearch = c.pictureSearch;
    page.attrs().removeSmallLines = 1;
    const SegmentArea a = segmentAreaOf(page.state());
    const AreaAttributes& attrs = page.attrs();
    const std::array runs{decidesPictureCandidates(a, attrs) ? 1 : 0, removesSmallLines(a, attrs) ? 1 : 0,
                          relayoutsTables(a, attrs) ? 1 : 0};
    EXPECT_EQ(runs,
              (std::array{c.expected.decide, c.expected.removeSmall, c.expected.relayoutTables}));
  }
}

class DriverGates : public ::testing::TestWithParam<bool> {};

TEST_P(DriverGates, AnAutomaticTableAreaBecomesOneTableWithCells) {
  const bool vertical = GetParam();
  layouttest::FakeRecogniser recogniser;
  RegionFixture page(1400, 1000);
  page.state().page = recogniser.context();
  drawText(page, vertical);
  page.attrs().code = kAreaCodeAuto;
  page.attrs().table = 1;
  page.attrs().removeSmallLines = 1;
  page.attrs().charKindMask = 0x3F;
  PageLists out;
  const int r =
      vertical ? segmentVertical(&out.layout, page.state(), 0) : segmentHorizontal(&out.layout, page.state(), 0);
  freePendingAreaLists();
  ASSERT_EQ(r, 1);
  const Fld* table = out.layout.list[kLayoutFields] ? out.layout.list[kLayoutFields]->next : nullptr;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->attr.kind, kFldKindTable);
  EXPECT_GT(numberOfFlds(table->cells), 0);
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, DriverGates, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Vertical" : "Horizontal");
                         });

}  // namespace
