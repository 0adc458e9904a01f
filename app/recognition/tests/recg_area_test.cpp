// The recognition-area model on hand-built area lists.

#include "app/recognition/recg_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/recognition/tests/area_list_fixture.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// Plays the model's host: it hands out fixed default attributes and logs both notifications in the
// order they arrive.
class FakeHost : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return defaults; }
  void AreaAttributesReset(const AreaAttributes& attributes) override { resets.push_back(attributes); }
  void DeleteLaidOutField(int rank, std::uint8_t code) override { deleted.emplace_back(rank, code); }

  AreaAttributes defaults{};
  std::vector<AreaAttributes> resets;
  std::vector<std::pair<int, int>> deleted;
};

// The fixture owns the list behind head and frees it in the destructor body, while the model still
// exists. The model is declared last, so it is destroyed before the host and the shared state it
// was built on.
class RecgAreaTest : public ::testing::Test {
 protected:
  RecgAreaTest() { host.defaults.code = kRecgAreaText; }
  ~RecgAreaTest() override { free_userfld_all(&head); }

  Fld* add(Rect r, std::uint8_t code = kRecgAreaText) { return testing::addArea(&head, r, code); }
  // The divisor counts only on the first call, which creates the model; use SetScale afterwards.
  // Each call hands the list over again, and that clears the selection, so a test that marks areas
  // keeps the returned reference.
  CRecgArea& editor(int divisor = 1) {
    if (model == nullptr) model = std::make_unique<CRecgArea>(shared, host, divisor, false);
    model->SetAreaList(head);
    return *model;
  }

  FakeHost host;
  RecgAreaShared shared;
  Fld* head = nullptr;
  std::unique_ptr<CRecgArea> model;
};

// Scroll is subtracted after the division, so it counts in view pixels: 101 / 2 is 50, minus 10
// gives 40, and 1000 / 12 is 83, minus 5 gives 78.
TEST(RecgAreaCoordinates, ViewAndImagePixels) {
  struct Case {
    int image, divisor, scroll, view;
  } cases[] = {
      {100, 1, 0, 100}, {101, 2, 10, 40}, {-7, 2, 0, -3},  // truncation toward zero
      {1000, 12, 5, 78}, {0, 16, 3, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(imageToView(c.image, c.divisor, c.scroll), c.view) << c.image << "/" << c.divisor;
  }
  EXPECT_EQ(viewToImage(40, 2, 10), 100);
  // Mouse positions go through 16 bits: past 32767 the image point wraps.
  EXPECT_EQ(hitImagePoint(100, 3, 0), 300);
  // 20000 × 2 = 40000, which as a signed 16-bit value is 40000 - 65536 = -25536.
  EXPECT_EQ(hitImagePoint(20000, 2, 0), -25536);
}

// With divisor 2 the hit area loses 4 image pixels on each side, so the first rectangle answers on
// [4, 46).
TEST_F(RecgAreaTest, HitTestShrinksByTwiceTheDivisorHalfOpen) {
  add({0, 0, 50, 50});
  add({100, 100, 300, 300});
  CRecgArea& e = editor(2);
  e.SetScrollX(10);
  e.SetScrollY(10);
  // Image point = (view + 10) × 2; the second area answers on [104, 296).
  struct Case {
    // 42 maps to 104 and hits; 137 maps to 294 and still hits, 138 to 296 and misses. -8 maps to
    // 4, the first pixel of area 1. Position 0 means no hit.
    int x, y, position;
  } cases[] = {{42, 42, 2}, {41, 60, 0}, {137, 137, 2}, {138, 60, 0}, {60, 138, 0}, {-8, -8, 1}, {500, 500, 0}};
  for (const Case& c : cases) EXPECT_EQ(e.HitTestArea(c.x, c.y), c.position) << c.x << "," << c.y;
}

TEST_F(RecgAreaTest, HitTestTakesTheFirstAreaInListOrder) {
  add({0, 0, 1000, 1000});
  add({100, 100, 200, 200});
  EXPECT_EQ(editor().HitTestArea(150, 150), 1);
}

TEST_F(RecgAreaTest, AreaAtPointPrefersTheInnermostWhateverTheOrder) {
  Fld* outer = add({0, 0, 1000, 1000});
  Fld* inner = add({100, 100, 200, 200});
  Fld* innermost = add({120, 120, 180, 180});
  Fld* outerAgain = add({10, 10, 900, 900});
  const LabelFontMetrics font{8, 16, 0};
  CRecgArea& e = editor();
  // This point lies in all four rectangles, and the expected one is neither first nor last in the
  // list, so order alone cannot give the answer.
  EXPECT_EQ(e.AreaAtPoint(font, head, 150, 150), innermost);
  EXPECT_EQ(e.AreaAtPoint(font, head, 110, 190), inner);
  EXPECT_EQ(e.AreaAtPoint(font, head, 950, 950), outer);
  EXPECT_EQ(e.AreaAtPoint(font, head, 500, 500), outerAgain);
  EXPECT_EQ(e.AreaAtPoint(font, head, 1500, 1500), nullptr);
  EXPECT_EQ(e.AreaAtPoint(font, nullptr, 150, 150), nullptr);
}

TEST_F(RecgAreaTest, AreaAtPointOnALabelOutsideEveryRectangle) {
  // A thin area whose label (2 × 8 + 2 = 18 wide, 16 + 2 + 2 = 20 high)
  // sticks out to the right; the big area contains the point but the label
  // hit is returned at once.
  add({0, 0, 1000, 90});
  Fld* thin = add({100, 100, 110, 300});
  const LabelFontMetrics font{8, 16, 2};
  CRecgArea& e = editor();
  // The label starts at the area's corner (100, 100), so it reaches x = 100 + 18 and y = 100 + 20.
  // One pixel further on either axis is outside the label and both rectangles.
  EXPECT_EQ(e.AreaAtPoint(font, head, 118, 120), thin);   // both edges inclusive
  EXPECT_EQ(e.AreaAtPoint(font, head, 119, 120), nullptr);
  EXPECT_EQ(e.AreaAtPoint(font, head, 118, 121), nullptr);
  e.SetScale(2);  // the label box is measured in view pixels × divisor
  EXPECT_EQ(e.AreaAtPoint(font, head, 136, 140), thin);
}

TEST_F(RecgAreaTest, ThreeDigitPositionsGetTheWiderLabel) {
  for (int i = 0; i < 99; ++i) add({5000 + i, 5000, 5001 + i, 5001});
  Fld* hundredth = add({100, 100, 110, 300});
  const LabelFontMetrics font{8, 16, 0};
  EXPECT_EQ(labelWidth(font, 7), 18);
  EXPECT_EQ(labelWidth(font, 99), 18);
  EXPECT_EQ(labelWidth(font, 100), 26);
  // x = 124 is inside the 26-pixel label, which ends at 126, but beyond 118, where a two-digit
  // label would end.
  EXPECT_EQ(editor().AreaAtPoint(font, head, 124, 110), hundredth);
}

TEST_F(RecgAreaTest, SpecialAreaRecordsCountPositionsOverAllAreas) {
  add({1, 2, 3, 4}, kRecgAreaText);
  add({10, 20, 30, 40}, kRecgAreaPicture);
  add({5, 6, 7, 8}, kRecgAreaText);
  add({100, 200, 300, 400}, kRecgAreaTable);
  CRecgArea& e = editor();
  UniqueGHandle block(ghAlloc(4 * kSpecialAreaRecordSize));
  ASSERT_EQ(e.GetSpecialAreaRects(block.get(), 4), 2);
  // A record is a 16-bit index followed by x1, y1, x2 and y2 as 32-bit values, low byte first. The
  // index counts from 0 over the whole list, text areas included, so the second area is 1 and the
  // fourth is 3. The table's x2 is negated while the picture's stays 30.
  const std::uint8_t expected[2 * kSpecialAreaRecordSize] = {
      1, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30,   0,    0,    0,    40,   0,    0,    0,
      3, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0xD4, 0xFE, 0xFF, 0xFF, 0x90, 1, 0, 0,  // x2 = -300
  };
  GLockGuard lock(block.get());
  EXPECT_EQ(std::memcmp(lock.data(), expected, sizeof expected), 0);
  EXPECT_EQ(e.GetSpecialAreaRects(block.get(), 1), 1);
  EXPECT_EQ(e.GetSpecialAreaRects(nullptr, 4), 0);
}

// The limit of 10 would admit both pictures, but the block holds one record, so its size decides.
TEST_F(RecgAreaTest, SpecialAreaRecordsNeverPassTheBlock) {
  add({10, 20, 30, 40}, kRecgAreaPicture);
  add({10, 20, 30, 40}, kRecgAreaPicture);
  UniqueGHandle small(ghAlloc(kSpecialAreaRecordSize));
  EXPECT_EQ(editor().GetSpecialAreaRects(small.get(), 10), 1);
}

// Positions start at 1. The list's head node is not an area, so asking for its index gives -1.
TEST_F(RecgAreaTest, PositionQueries) {
  Fld* a = add({0, 0, 10, 10});
  Fld* b = add({20, 20, 40, 60});
  CRecgArea& e = editor(2);
  EXPECT_EQ(e.GetAreaCount(), 2);
  EXPECT_EQ(e.GetArea(2), b);
  EXPECT_EQ(e.GetArea(0), nullptr);
  EXPECT_EQ(e.GetArea(3), nullptr);
  EXPECT_EQ(e.GetAreaIndex(b), 2);
  EXPECT_EQ(e.GetAreaIndex(head), -1);
  Rect view;
  ASSERT_EQ(e.GetAreaViewRect(2, view), 1);
  EXPECT_EQ(view, (Rect{10, 10, 20, 30}));
  EXPECT_EQ(e.GetAreaViewRect(3, view), 0);
  Rect all;
  ASSERT_EQ(e.UnionAllAreas(all), 1);
  EXPECT_EQ(all, (Rect{0, 0, 40, 60}));
  EXPECT_EQ(e.UnionRect(), all);
  (void)a;

  Fld* none = nullptr;
  CRecgArea empty(shared, host, 1, false);
  empty.SetAreaList(none);
  EXPECT_FALSE(empty.HasAreas());
  EXPECT_EQ(empty.GetArea(1), nullptr);
  EXPECT_EQ(empty.UnionAllAreas(all), 0);
}

TEST_F(RecgAreaTest, SelectionAndCurrentAttributes) {
  Fld* a = add({0, 0, 10, 10});
  Fld* b = add({20, 20, 40, 60});
  b->attr.charKindMask = 0x0C;
  b->attr.charKindMask2 = 7;
  CRecgArea& e = editor();
  shared.current.language = 1;
  Rect r;
  EXPECT_FALSE(e.HasSelection());
  EXPECT_EQ(e.GetSelectedRect(r), 0);
  EXPECT_EQ(e.GetSelectedIndex(), -1);

  // SetSelectedArea names the one area that the index and rectangle queries report; Mark adds an
  // area to the count without replacing it.
  e.SetSelectedArea(b);
  e.Mark(a, true);
  EXPECT_EQ(e.CountSelected(), 2);
  EXPECT_EQ(e.GetSelectedIndex(), 2);
  ASSERT_EQ(e.GetSelectedRect(r), 1);
  EXPECT_EQ(r, (Rect{20, 20, 40, 60}));
  EXPECT_TRUE(e.IntersectsSelected({30, 30, 100, 100}));
  EXPECT_FALSE(e.IntersectsSelected({40, 0, 100, 100}));
  AreaAttributes attrs{};
  // The language comes from the shared attributes and the two kind masks from the selected area.
  // CopyCurrentAttributes gives the shared set alone, so its mask is 0.
  e.GetCurrentAttributes(attrs);
  EXPECT_EQ(attrs.language, 1);
  EXPECT_EQ(attrs.charKindMask, 0x0C);
  EXPECT_EQ(attrs.charKindMask2, 7);
  e.CopyCurrentAttributes(attrs);
  EXPECT_EQ(attrs.charKindMask, 0);
  // The marks are the model's: the nodes' line lists stay untouched.
  EXPECT_EQ(a->lines, nullptr);

  // A new list clears the selection and the attributes return to the default.
  e.SetAreaList(head);
  EXPECT_FALSE(e.HasSelection());
  EXPECT_EQ(shared.current.language, 0);
  EXPECT_EQ(host.resets.back().code, kRecgAreaText);
}

// A new current area shows after UpdateTrackRect, while scroll and scale changes refresh the
// rectangle themselves. The scroll keeps its view-pixel value across a scale change: at divisor 4,
// 100 / 4 - 20 = 5 and 400 / 4 - 30 = 70.
TEST_F(RecgAreaTest, ScrollAndScaleMoveTheTrackRectangle) {
  Fld* a = add({100, 200, 300, 400});
  CRecgArea& e = editor(2);
  e.SetCurrentRect(a);
  e.UpdateTrackRect();
  EXPECT_EQ(e.TrackRect(), (Rect{50, 100, 150, 200}));
  e.SetScrollX(20);
  e.SetScrollY(30);
  EXPECT_EQ(e.TrackRect(), (Rect{30, 70, 130, 170}));
  e.SetScale(4);
  EXPECT_EQ(e.TrackRect(), (Rect{5, 20, 55, 70}));
  e.SetCurrentRect(nullptr);
  e.UpdateTrackRect();
  EXPECT_EQ(e.TrackRect(), Rect{});
}

TEST_F(RecgAreaTest, StoreTrackRectWritesImagePixelsCutTo16Bits) {
  Fld* a = add({0, 0, 10, 10});
  CRecgArea& e = editor(4);
  e.SetCurrentRect(a);
  e.SetScrollX(-2);
  e.SetTrackRect({2, 1, 5, 3});
  e.StoreTrackRect();
  // An edge is (view + scroll) × 4: x1 is (2 - 2) × 4 = 0 and x2 is (5 - 2) × 4 = 12. The union
  // follows the stored edges.
  EXPECT_EQ((Rect{a->x1, a->y1, a->x2, a->y2}), (Rect{0, 4, 12, 12}));
  EXPECT_EQ(e.UnionRect(), (Rect{0, 4, 12, 12}));
  // (8192 - 2) × 4 = 32760 fits; (8194 - 2) × 4 = 32768 does not.
  e.SetTrackRect({8192, 1, 8194, 3});
  e.StoreTrackRect();
  EXPECT_EQ(a->x1, 32760);
  EXPECT_EQ(a->x2, -32768);
}

TEST_F(RecgAreaTest, ClampRectangleFromClientAndImage) {
  CRecgArea& e = editor(3);
  e.SetViewSize(800, 600);  // no image yet: nothing
  EXPECT_EQ(e.ClampRect(), Rect{});
  e.SetImageSize(800, 600, 3000, 1500);
  // The clamp is the smaller of the client size and the image size over the divisor: 3000 / 3 =
  // 1000 is cut to 800, while 1500 / 3 = 500 is already below 600.
  EXPECT_EQ(e.ClampRect(), (Rect{0, 0, 800, 500}));
  e.SetViewSize(500, 700);
  EXPECT_EQ(e.ClampRect(), (Rect{0, 0, 500, 500}));
}

TEST_F(RecgAreaTest, LayoutRequestDropsUnselectedAreasAndTheirResults) {
  Fld* a = add({0, 0, 10, 10});
  Fld* b = add({20, 20, 40, 60}, kRecgAreaTable);
  Fld* c = add({50, 50, 60, 60}, kRecgAreaPicture);
  Fld* d = add({70, 70, 80, 80});
  a->laidOut = 1;
  b->laidOut = 1;
  c->laidOut = 1;
  CRecgArea& e = editor();
  e.Mark(a, true);
  e.SetSelectedArea(c);
  RecognitionRequest request;
  e.FillLayoutRequest(request, false);
  EXPECT_EQ(request.attributes, &shared.current);
  ASSERT_EQ(request.areaList, e.AreaListSlot());
  EXPECT_EQ(e.GetAreaCount(), 4);

  // The flag drops b and d, which are neither marked nor selected. Only b is reported to the host,
  // since d was not laid out and has no result to delete.
  e.FillLayoutRequest(request, true);
  // b was the second laid-out result; a (kept, laid out) moved the rank on.
  EXPECT_EQ(host.deleted, (std::vector<std::pair<int, int>>{{2, kRecgAreaTable}}));
  EXPECT_EQ(e.GetAreaCount(), 2);
  EXPECT_EQ(e.GetArea(1), a);
  EXPECT_EQ(e.GetArea(2), c);
  EXPECT_EQ(*request.areaList, head);
  (void)d;
}

TEST_F(RecgAreaTest, PageAreaInfoCarriesTheListAndNoFile) {
  add({0, 0, 10, 10});
  PageImageInfo info;
  editor().FillPageAreaInfo(info);
  EXPECT_EQ(info.areaList, head);
  ASSERT_NE(info.areaData, nullptr);
  EXPECT_STREQ(info.areaData, "");
  EXPECT_EQ(info.areaCount, -1);
}

}  // namespace
}  // namespace quvel::app
