/*
 * Turns cursor positions into self-running scrolling, leaving timer and painting to the caller.
 * WheelAnchor tracks the wheel button and yields a direction state and a step. EdgeScroll takes
 * both as arguments: update turns them and the cursor position into direction bits, and step moves
 * the view by those bits. Zero bits mean that no loop is running.
 */
#include "app/imageview/auto_scroll.h"

#include <algorithm>
#include <cstdlib>

namespace quvel::app {

void WheelAnchor::press(ViewPoint p) {
  state_ = kAnchorPressed;
  point_ = p;
}

bool WheelAnchor::move(ViewPoint p, bool wheelHeld) {
  const int dx = p.x - point_.x;
  const int dy = p.y - point_.y;
  if (state_ == kAnchorPressed) {
    if (!wheelHeld || (std::abs(dx) < kAnchorDeadZone && std::abs(dy) < kAnchorDeadZone)) return false;
    state_ = kAnchored;
    return true;
  }
  if (!anchored()) return false;
  const bool horizontal = std::abs(dx) > std::abs(dy);
  const int distance = horizontal ? dx : dy;
  if (std::abs(distance) <= kAnchorDeadZone) {
    state_ = kAnchored;
    return false;
  }
  if (horizontal) {
    state_ = distance > 0 ? kAnchorRight : kAnchorLeft;
  } else {
    state_ = distance > 0 ? kAnchorDown : kAnchorUp;
  }
  // The distance exceeds 4 here, so the step is at least 1: 5 gives 1, 23 gives 4.
  step_ = static_cast<std::int16_t>(std::abs(distance) / 5);
  return false;
}

bool WheelAnchor::releaseWheel() {
  if (state_ != kAnchorPressed) return false;
  state_ = kAnchored;
  return true;
}

void WheelAnchor::end() {
  state_ = kAnchorNone;
  point_ = {-1, -1};
}

EdgeScroll::Request EdgeScroll::update(bool leftHeld, ViewPoint p, std::int16_t anchorState,
                                       const ImageViewState& view) {
  const bool anchored = anchorState >= kAnchorHeld;
  if (!leftHeld && !anchored) return {};
  const bool inside = p.x >= 0 && p.y >= 0 && p.x < view.clientWidth() && p.y < view.clientHeight();
  if (inside && !anchored) {
    flags_ = 0;
    return {};
  }
  std::int16_t flags = 0;
  if (p.x >= view.clientWidth() || anchorState == kAnchorRight) {
    flags |= kEdgeRight;
  } else if (p.x < 0 || anchorState == kAnchorLeft) {
    flags |= kEdgeLeft;
  }
  if (p.y >= view.clientHeight() || anchorState == kAnchorDown) {
    flags |= kEdgeDown;
  } else if (p.y < 0 || anchorState == kAnchorUp) {
    flags |= kEdgeUp;
  }
  // The old bits tell whether a loop already runs, so they are read before being overwritten;
  // otherwise each move would start another loop.
  const bool running = flags_ != 0;
  flags_ = flags;
  return {1, !running && flags != 0};
}

bool EdgeScroll::step(ImageViewState& view, std::int16_t anchorState, std::int16_t anchorStep) {
  if (flags_ == 0) return false;
  const int divisor = view.divisor();
  // Raising the anchor step to the divisor keeps the division below from giving 0: step 2 at
  // divisor 4 becomes 4 / 4 = 1.
  const int pixels = anchorState >= kAnchorHeld ? std::max<int>(anchorStep, divisor) : kEdgeScrollStep;
  const int delta = pixels / divisor;
  int x = view.scrollX();
  int y = view.scrollY();
  if (flags_ & kEdgeRight) x += delta;
  if (flags_ & kEdgeLeft) x -= delta;
  if (flags_ & kEdgeDown) y += delta;
  if (flags_ & kEdgeUp) y -= delta;
  if (!view.scrollTo(x, y)) {
    flags_ = 0;
    return false;
  }
  return true;
}

}  // namespace quvel::app
