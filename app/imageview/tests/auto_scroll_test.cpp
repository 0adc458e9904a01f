// The wheel-button anchor's states and steps, and the edge-scrolling loop's
// directions, steps and end.

#include "app/imageview/auto_scroll.h"

#include <gtest/gtest.h>

namespace quvel::app {
namespace {

// Feeds literal client points to WheelAnchor and EdgeScroll and checks the states, flags and
// scroll positions that follow. The anchor turns presses, releases and moves into a direction
// state and a step size. EdgeScroll::update turns that state, or a left-button drag outside the
// client area, into direction flags, and EdgeScroll::step then scrolls the view along them. An
// update therefore has to come before a step. Scroll positions are in shown pixels, that is, image
// pixels divided by the view's divisor.
TEST(WheelAnchor, PressThenMoveWithTheButtonHeldAnchors) {
  WheelAnchor anchor;
  anchor.press({100, 100});
  EXPECT_EQ(anchor.state(), kAnchorPressed);
  EXPECT_FALSE(anchor.move({103, 97}, true));  // under 4 pixels
  EXPECT_EQ(anchor.state(), kAnchorPressed);
  EXPECT_FALSE(anchor.move({110, 100}, false));  // button no longer held
  // A distance of exactly 4 pixels is enough here, and the anchor point stays where the button
  // went down, not where the pointer is now.
  EXPECT_TRUE(anchor.move({100, 104}, true));
  EXPECT_EQ(anchor.state(), kAnchored);
  EXPECT_EQ(anchor.point(), (ViewPoint{100, 100}));
}

TEST(WheelAnchor, ReleaseWithoutMovingAnchorsThenMovesPickDirections) {
  WheelAnchor anchor;
  EXPECT_FALSE(anchor.releaseWheel());  // nothing pressed
  anchor.press({100, 100});
  EXPECT_TRUE(anchor.releaseWheel());
  EXPECT_TRUE(anchor.anchored());
  // The step is a fifth of the larger distance from (100, 100), truncated: 80 across and 20 down
  // picks right with step 16, and 7 across gives 1.
  struct Case {
    ViewPoint to;
    std::int16_t state, step;
  } cases[] = {
      {{100, 50}, kAnchorUp, 10},    {{100, 160}, kAnchorDown, 12}, {{180, 120}, kAnchorRight, 16},
      {{93, 100}, kAnchorLeft, 1},   {{104, 96}, kAnchored, 1},     // within 4 pixels: neutral, step kept
      {{130, 100}, kAnchorRight, 6},
  };
  // The rows share one anchor and depend on their order: the neutral row still has step 1 because
  // the row before it set that.
  for (const Case& c : cases) {
    anchor.move(c.to, false);
    EXPECT_EQ(anchor.state(), c.state) << c.to.x << "," << c.to.y;
    EXPECT_EQ(anchor.step(), c.step) << c.to.x << "," << c.to.y;
  }
  anchor.end();
  EXPECT_EQ(anchor.state(), kAnchorNone);
  EXPECT_EQ(anchor.point(), (ViewPoint{-1, -1}));
}

// The scroll range is the image size over the divisor, and the furthest position is that range
// less the client size: at divisor 2, 1200 - 400 = 800 across and 1600 - 300 = 1300 down.
ImageViewState pageView(int divisor) {
  ImageViewState view(divisor);
  view.setImageSize(2400, 3200);
  view.setClientSize(400, 300);
  return view;
}

TEST(EdgeScroll, DirectionsFromTheLeftButtonOutsideTheClientArea) {
  const ImageViewState view = pageView(2);
  struct Case {
    bool left;
    ViewPoint p;
    int result;
    std::int16_t flags;
  } cases[] = {
      {false, {500, 500}, 0, 0},                     // no button, not anchored
      {true, {200, 100}, 0, 0},                      // inside
      {true, {400, 100}, 1, kEdgeRight},             // right edge is outside
      {true, {-1, 100}, 1, kEdgeLeft},
      {true, {200, 300}, 1, kEdgeDown},
      {true, {-5, -5}, 1, kEdgeLeft | kEdgeUp},
      {true, {450, 350}, 1, kEdgeRight | kEdgeDown},
  };
  for (const Case& c : cases) {
    // A fresh object for each row, because a loop already running from an earlier row would keep
    // startLoop false.
    EdgeScroll edge;
    const EdgeScroll::Request r = edge.update(c.left, c.p, kAnchorNone, view);
    EXPECT_EQ(r.result, c.result) << c.p.x << "," << c.p.y;
    EXPECT_EQ(edge.flags(), c.flags) << c.p.x << "," << c.p.y;
    EXPECT_EQ(r.startLoop, c.flags != 0);
  }
}

TEST(EdgeScroll, ARunningLoopTakesNewDirectionsAndComingBackStopsIt) {
  const ImageViewState view = pageView(2);
  EdgeScroll edge;
  EXPECT_TRUE(edge.update(true, {500, 100}, kAnchorNone, view).startLoop);
  // The new point is below the client area but no longer right of it, so the flags are replaced,
  // not added to. startLoop stays false because a second loop must not start beside the running
  // one.
  const EdgeScroll::Request again = edge.update(true, {100, 400}, kAnchorNone, view);
  EXPECT_EQ(again.result, 1);
  EXPECT_FALSE(again.startLoop);
  EXPECT_EQ(edge.flags(), kEdgeDown);
  EXPECT_EQ(edge.update(true, {100, 100}, kAnchorNone, view).result, 0);
  EXPECT_EQ(edge.flags(), 0);
}

TEST(EdgeScroll, StepsOf24ImagePixelsUntilTheEdge) {
  ImageViewState view = pageView(2);  // range 1200 x 1600: at most 800 x 1300
  EdgeScroll edge;
  edge.update(true, {500, 100}, kAnchorNone, view);
  EXPECT_TRUE(edge.step(view, kAnchorNone, 1));
  EXPECT_EQ(view.scrollX(), 12);  // 24 / 2
  view.scrollTo(795, 0);
  // 795 + 12 would be 807, so the view stops at 800. That still counts as movement, and only the
  // next step, which moves nothing, ends the loop.
  EXPECT_TRUE(edge.step(view, kAnchorNone, 1));
  EXPECT_EQ(view.scrollX(), 800);
  EXPECT_FALSE(edge.step(view, kAnchorNone, 1));  // at the edge: the loop ends
  EXPECT_EQ(edge.flags(), 0);
}

TEST(EdgeScroll, AnchoredStepIsTheAnchorStepNeverBelowTheDivisor) {
  ImageViewState view = pageView(4);  // range 600 x 800
  WheelAnchor anchor;
  anchor.press({100, 100});
  anchor.releaseWheel();
  anchor.move({100, 150}, false);  // down, step 10
  EdgeScroll edge;
  // Anchored, a move inside the client area still scrolls.
  const EdgeScroll::Request r = edge.update(false, {100, 150}, anchor.state(), view);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(edge.flags(), kEdgeDown);
  edge.step(view, anchor.state(), anchor.step());
  // The anchor's step is in image pixels: 10 / 4 truncates to 2 shown pixels.
  EXPECT_EQ(view.scrollY(), 2);  // 10 / 4
  anchor.move({100, 103}, false);  // neutral: no direction
  EXPECT_EQ(edge.update(false, {100, 103}, anchor.state(), view).startLoop, false);
  EXPECT_EQ(edge.flags(), 0);
  anchor.move({100, 108}, false);  // down, step 1: raised to the divisor
  edge.update(false, {100, 108}, anchor.state(), view);
  edge.step(view, anchor.state(), anchor.step());
  // Undivided, a step of 1 would give 1 / 4 = 0 and the view would stand still; raised to 4 it
  // moves one shown pixel, from 2 to 3.
  EXPECT_EQ(view.scrollY(), 3);
}

}  // namespace
}  // namespace quvel::app
