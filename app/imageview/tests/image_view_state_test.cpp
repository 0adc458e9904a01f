// The image view's state: zoom ladder and commands, fit zoom, the
// coordinate rule, scroll limits, wheel rules, zooming at a point, the hand
// tool, the text view's scroll requests and the highlight.

#include "app/imageview/image_view_state.h"

#include <gtest/gtest.h>

namespace quvel::app {
namespace {

// An A4 page at 300 dpi in an 800 x 600 client area.
ImageViewState a4View(int divisor) {
  ImageViewState view(divisor);
  view.setImageSize(2480, 3508);
  view.setClientSize(800, 600);
  return view;
}

TEST(ZoomLadder, StepsCommandsAndEnds) {
  struct Case {
    int divisor, in, out, command;
  } cases[] = {{1, 1, 2, 32855},  {2, 1, 3, 32856},  {6, 5, 8, 32860},
               {8, 6, 12, 32861}, {12, 8, 16, 32862}, {16, 12, 16, 32863}};
  for (const Case& c : cases) {
    EXPECT_EQ(zoomInDivisor(c.divisor), c.in) << c.divisor;
    EXPECT_EQ(zoomOutDivisor(c.divisor), c.out) << c.divisor;
    EXPECT_EQ(GetZoomCommandId(c.divisor), c.command) << c.divisor;
    EXPECT_EQ(zoomDivisorOfCommand(c.command), c.divisor);
  }
  // Divisors off the ladder: command 1/1, no steps.
  EXPECT_EQ(GetZoomCommandId(7), 32855);
  EXPECT_EQ(zoomInDivisor(7), 7);
  EXPECT_EQ(zoomDivisorOfCommand(32864), 1);
}

TEST(ZoomLadder, FitZoom) {
  struct Case {
    int width, height, clientWidth, clientHeight, divisor;
  } cases[] = {
      {2480, 3508, 800, 600, 6},   // e = max(3508/600+1, 2480/800+1) = 6
      {500, 400, 800, 600, 1},     // e = 1
      {1600, 600, 800, 600, 3},    // e = 3
      {2480, 3508, 800, 500, 8},   // e = 8
      {2480, 3508, 300, 300, 12},  // e = 12
      {4960, 7016, 300, 400, 16},  // e = 18, above 12
      {2480, 3508, 0, 600, 16},    // empty client area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcFitZoom(c.width, c.height, c.clientWidth, c.clientHeight), c.divisor)
        << c.width << "x" << c.height << " in " << c.clientWidth << "x" << c.clientHeight;
  }
}

TEST(ZoomLadder, ZoomOfAPageReadFromAFile) {
  struct Case {
    int setting, fit;
    bool minimised;
    int divisor;
  } cases[] = {{1, 6, false, 1}, {6, 6, false, 6},  {7, 6, false, 8},   {9, 6, true, 16},
               {0, 6, false, 6}, {10, 3, false, 3}, {0, 6, true, 16}, {-1, 2, false, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(fileReadZoomDivisor(c.setting, c.fit, c.minimised), c.divisor) << c.setting << " " << c.minimised;
  }
}

TEST(ImageViewState, CoordinatesTruncateAndUse16Bits) {
  ImageViewState view = a4View(3);
  view.setImageSize(6000, 6000);
  view.scrollTo(100, 50);
  EXPECT_EQ(view.clientToImage({10, 10}), (ViewPoint{330, 180}));
  EXPECT_EQ(view.imageToClient({330, 180}), (ViewPoint{10, 10}));
  EXPECT_EQ(view.imageToClient({332, 182}), (ViewPoint{10, 10}));  // 332 / 3 = 110, truncated
  // Image coordinates past 32767 wrap as 16-bit values do.
  ImageViewState wide(1);
  wide.setImageSize(40000, 100);
  wide.setClientSize(100, 100);
  wide.scrollTo(32760, 0);
  EXPECT_EQ(wide.clientToImage({10, 0}).x, std::int16_t(32770));
}

TEST(ImageViewState, ScrollStaysWithinRangeLessClient) {
  ImageViewState view = a4View(4);  // range 620 x 877
  EXPECT_TRUE(view.scrollTo(1000, 1000));
  EXPECT_EQ(view.scrollX(), 0);  // 620 < 800: no horizontal scrolling
  EXPECT_EQ(view.scrollY(), 277);
  EXPECT_FALSE(view.scrollTo(-5, 400));
  // A larger divisor shrinks the range and takes the position with it.
  view.setDivisor(8);
  EXPECT_EQ(view.scrollY(), 0);
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{8, 0, 0}));
}

TEST(WheelRules, NotchesAndModifiers) {
  struct Case {
    int delta;
    bool shift, control;
    WheelAction action;
  } cases[] = {
      {60, false, false, WheelAction::kNone},      {-119, false, true, WheelAction::kNone},
      {120, false, false, WheelAction::kLineUp},   {240, false, false, WheelAction::kLineUp},
      {-120, false, false, WheelAction::kLineDown}, {120, true, false, WheelAction::kLineLeft},
      {-240, true, true, WheelAction::kLineRight}, {120, false, true, WheelAction::kZoomIn},
      {-120, false, true, WheelAction::kZoomOut},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wheelActionOf(c.delta, c.shift, c.control), c.action)
        << c.delta << " shift " << c.shift << " control " << c.control;
  }
}

TEST(ImageViewState, LineScrollingIsOneLineWhateverTheTurn) {
  ImageViewState view = a4View(2);  // range 1240 x 1754: lines of 12 and 17
  EXPECT_TRUE(view.scrollLineCommand(kCmdScrollLineDown));
  EXPECT_TRUE(view.scrollLineCommand(kCmdScrollLineRight));
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 12, 17}));
  EXPECT_TRUE(view.scrollLineCommand(kCmdScrollLineUp));
  EXPECT_TRUE(view.scrollLineCommand(kCmdScrollLineLeft));
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 0, 0}));
  EXPECT_FALSE(view.scrollLineCommand(32898));
}

TEST(ImageViewState, ZoomAtPointKeepsTheShownPoint) {
  ImageViewState view = a4View(4);
  view.setImageSize(4000, 4000);  // range 1000 x 1000
  view.scrollTo(40, 20);
  const auto in = view.zoomTargetAt({200, 100}, true);
  ASSERT_TRUE(in.has_value());
  EXPECT_EQ(in->divisor, 3);
  EXPECT_EQ(in->shown, (ViewPoint{320, 160}));  // 4 * (200 + 40) / 3, 4 * (100 + 20) / 3
  // Centring on it at the new divisor clamps to the range.
  view.setDivisor(in->divisor);
  view.centerOn(in->shown.x, in->shown.y);
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{3, 0, 0}));  // 320 - 400 and 160 - 300 below 0
  view.centerOn(1000, 900);
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{3, 533, 600}));  // range 1333: at most 533

  EXPECT_FALSE(a4View(1).zoomTargetAt({10, 10}, true).has_value());
  EXPECT_FALSE(a4View(16).zoomTargetAt({10, 10}, false).has_value());
}

TEST(ImageViewState, HandDragFollowsTheCursorWithinRange) {
  ImageViewState view = a4View(2);
  view.scrollTo(100, 100);
  EXPECT_TRUE(view.handDrag({300, 300}, {280, 250}));  // dragged left and up: the page moves with it
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 120, 150}));
  view.handDrag({0, 0}, {500, 500});
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 0, 0}));
}

TEST(ImageViewState, ScrollToImagePositionBringsTheRectangleIn) {
  ImageViewState view = a4View(2);  // range 1240 x 1754
  EXPECT_TRUE(view.scrollToImagePosition(100, 200, nullptr));
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 100, 200}));
  const Rect right{2000, 0, 2200, 50};  // shown 1000..1100
  view.scrollToImagePosition(100, 200, &right);
  EXPECT_EQ(view.scrollX(), 300);
  const Rect left{100, 0, 300, 50};  // shown 50..150
  view.scrollToImagePosition(100, 200, &left);
  EXPECT_EQ(view.scrollX(), 50);
  view.scrollToImagePosition(5000, -3, nullptr);
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 440, 0}));
}

TEST(ImageViewState, PointOnImageIsLimitedToTheShownImage) {
  ImageViewState view = a4View(8);  // range 310 x 438 in 800 x 600
  EXPECT_TRUE(view.isPointOnImage({309, 437}));
  EXPECT_FALSE(view.isPointOnImage({310, 10}));
  EXPECT_FALSE(view.isPointOnImage({10, 438}));
  EXPECT_FALSE(view.isPointOnImage({-1, 10}));
}

TEST(ImageViewState, HighlightInsideRepaintsOnlyItsArea) {
  ImageViewState view = a4View(2);
  view.scrollTo(100, 100);
  const auto change = view.setHighlightRect({400, 400, 600, 500});
  EXPECT_FALSE(change.centred);
  EXPECT_EQ(change.newArea, (Rect{100, 100, 201, 151}));
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 100, 100}));
  // The next change repaints the old rectangle's area.
  EXPECT_EQ(view.setHighlightRect({420, 400, 600, 500}).oldArea, (Rect{100, 100, 201, 151}));
}

TEST(ImageViewState, HighlightPartlyOutsideCentresTheView) {
  ImageViewState view = a4View(2);
  // Shown 700..900 wide: the right corner is beyond the 800-pixel client.
  const auto change = view.setHighlightRect({1400, 1000, 1800, 1200});
  EXPECT_TRUE(change.centred);
  EXPECT_EQ(change.newArea, (Rect{0, 0, 800, 600}));
  // Centre (1600, 1100) / 2 = (800, 550) in the middle of the client area.
  EXPECT_EQ(view.viewPosition(), (ImageViewPos{2, 400, 250}));
}

TEST(ImageViewState, HalvesOfTheClientArea) {
  EXPECT_EQ(halfOfClientArea(1, 1, 1001, 600), (Rect{0, 0, 500, 600}));
  EXPECT_EQ(halfOfClientArea(1, 2, 1001, 600), (Rect{500, 0, 1001, 600}));
  EXPECT_EQ(halfOfClientArea(0, 1, 1000, 601), (Rect{0, 0, 1000, 300}));
  EXPECT_EQ(halfOfClientArea(2, 2, 1000, 601), (Rect{0, 300, 1000, 601}));
}

}  // namespace
}  // namespace quvel::app
