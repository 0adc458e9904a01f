#pragma once
// Scrolling that runs by itself: the wheel-button anchor (press the wheel
// button, and the page scrolls towards wherever the cursor goes) and the
// edge-scrolling loop of the image view (`DragAutoScroll`), which scrolls
// while the left button is held outside the client area or while anchored.
// The window side moves the cursor, draws the anchor mark and runs the
// loop's timer; these classes decide.

#include <cstdint>

#include "app/imageview/image_view_state.h"

namespace quvel::app {

// Anchor states: 0 none, 1 wheel button pressed, 3 anchored, 4..7 anchored
// and scrolling up, down, right, left. 2 and above mean the button is held
// or the view is anchored.
inline constexpr std::int16_t kAnchorNone = 0;
inline constexpr std::int16_t kAnchorPressed = 1;
inline constexpr std::int16_t kAnchorHeld = 2;
inline constexpr std::int16_t kAnchored = 3;
inline constexpr std::int16_t kAnchorUp = 4;
inline constexpr std::int16_t kAnchorDown = 5;
inline constexpr std::int16_t kAnchorRight = 6;
inline constexpr std::int16_t kAnchorLeft = 7;

// Distance (client pixels) from the anchor point within which nothing
// happens: moving this far with the button held anchors; beyond it the
// anchored view scrolls.
inline constexpr int kAnchorDeadZone = 4;

class WheelAnchor {
 public:
  std::int16_t state() const { return state_; }
  ViewPoint point() const { return point_; }
  std::int16_t step() const { return step_; }
  // States 3 and above: the mark is shown and the view is anchored.
  bool anchored() const { return state_ >= kAnchored; }

  // The wheel button went down at `p`: state 1.
  void press(ViewPoint p);
  // The cursor moved to `p`. In state 1 with the wheel button held, a
  // move of 4 pixels or more anchors (true: draw the mark). Anchored, the
  // larger of the two distances picks the direction: within 4 pixels the
  // neutral state 3, else up, down, right or left with the step distance / 5.
  bool move(ViewPoint p, bool wheelHeld);
  // The wheel button came up: in state 1 the view anchors (true).
  bool releaseWheel();
  // Back to no anchor: state 0, point (-1, -1).
  void end();

 private:
  std::int16_t state_ = kAnchorNone;
  ViewPoint point_{-1, -1};
  std::int16_t step_ = 1;
};

// Edge-scroll direction bits.
inline constexpr std::int16_t kEdgeRight = 1;
inline constexpr std::int16_t kEdgeLeft = 2;
inline constexpr std::int16_t kEdgeDown = 4;
inline constexpr std::int16_t kEdgeUp = 8;

// The step of the edge-scrolling loop in image pixels, unless anchored.
inline constexpr int kEdgeScrollStep = 24;
// The loop's interval.
inline constexpr int kEdgeScrollIntervalMs = 50;

class EdgeScroll {
 public:
  // What DragAutoScroll answers for a mouse move at client point `p`: 0
  // when there is nothing to do, 1 when scrolling was requested (the view
  // then does nothing else with the move). `startLoop` is set when no loop
  // ran before and one must start now.
  struct Request {
    int result = 0;
    bool startLoop = false;
  };
  Request update(bool leftHeld, ViewPoint p, std::int16_t anchorState, const ImageViewState& view);

  // One step of the loop: the view scrolls by the step (24 image pixels, or
  // the anchor step when anchored, never less than the divisor) divided by
  // the divisor in each direction, within the scroll range. False when
  // nothing moved: the flags are cleared and the loop ends.
  bool step(ImageViewState& view, std::int16_t anchorState, std::int16_t anchorStep);

  std::int16_t flags() const { return flags_; }
  void clear() { flags_ = 0; }

 private:
  std::int16_t flags_ = 0;
};

}  // namespace quvel::app
