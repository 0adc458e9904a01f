/*
 * Does the arithmetic of zooming and scrolling an image view, without drawing anything. The zoom
 * is a divisor from the ladder kZoomDivisors: a shown pixel is an image pixel divided by it, and a
 * client position is that minus the scroll position. The free functions choose divisors and wheel
 * actions; ImageViewState holds the sizes, divisor, scroll position and highlight. Changes of
 * size, divisor or position all end in scrollTo, which keeps the position within the current
 * range.
 */
#include "app/imageview/image_view_state.h"

#include <algorithm>
#include <cstdlib>

namespace quvel::app {
namespace {

constexpr int kWheelNotch = 120;

// A divisor that is not on the ladder gives -1, and each caller has its own fallback for that.
int ladderIndex(int divisor) {
  for (std::size_t i = 0; i < kZoomDivisors.size(); ++i)
    if (kZoomDivisors[i] == divisor) return int(i);
  return -1;
}

// Narrows without clamping, so callers must pass values that fit in 16 bits.
std::int16_t cut16(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

int GetZoomCommandId(int divisor) {
  const int i = ladderIndex(divisor);
  return kCmdViewZoom1 + std::max(i, 0);
}

int zoomDivisorOfCommand(int command) {
  if (command < kCmdViewZoom1 || command > kCmdViewZoom16) return 1;
  // The command's offset is the ladder index, so the zoom commands must stay consecutive and in
  // the ladder's order.
  return kZoomDivisors[std::size_t(command - kCmdViewZoom1)];
}

int zoomInDivisor(int divisor) {
  const int i = ladderIndex(divisor);
  // At the end of the ladder, or off it, the divisor comes back unchanged; zoomTargetAt reads that
  // as no zoom possible.
  return i > 0 ? kZoomDivisors[std::size_t(i - 1)] : divisor;
}

int zoomOutDivisor(int divisor) {
  const int i = ladderIndex(divisor);
  return i >= 0 && i + 1 < int(kZoomDivisors.size()) ? kZoomDivisors[std::size_t(i + 1)] : divisor;
}

int CalcFitZoom(int imageWidth, int imageHeight, int clientWidth, int clientHeight) {
  // A client area without size would otherwise be a division by zero.
  if (clientWidth <= 0 || clientHeight <= 0) return 16;
  // The added 1 rounds up, even for exact multiples: 2400 x 3300 in 1000 x 800 gives 3 across and
  // 5 down, so the first divisor of at least 5 is taken.
  const int e = std::max(imageHeight / clientHeight + 1, imageWidth / clientWidth + 1);
  for (int divisor : kZoomDivisors)
    if (divisor >= e) return divisor;
  return 16;
}

int fileReadZoomDivisor(int fileReadDispScale, int fitDivisor, bool minimised) {
  // The setting counts from 1, so 1 picks the first ladder entry; values outside the ladder fall
  // through to the fitted divisor.
  if (fileReadDispScale >= 1 && fileReadDispScale <= int(kZoomDivisors.size()))
    return kZoomDivisors[std::size_t(fileReadDispScale - 1)];
  return minimised ? 16 : fitDivisor;
}

WheelAction wheelActionOf(int delta, bool shift, bool control) {
  const bool forward = delta >= kWheelNotch;
  // Less than a full notch either way does nothing, and the remainder is not added up here.
  if (!forward && delta > -kWheelNotch) return WheelAction::kNone;
  // Shift is tested before Control, so it wins when both are held.
  if (shift) return forward ? WheelAction::kLineLeft : WheelAction::kLineRight;
  if (control) return forward ? WheelAction::kZoomIn : WheelAction::kZoomOut;
  return forward ? WheelAction::kLineUp : WheelAction::kLineDown;
}

Rect halfOfClientArea(int layout, int half, int width, int height) {
  if (layout == 1) {
    // The halves meet without a gap, and the second takes the odd pixel: width 101 splits into 50
    // and 51.
    const int middle = width / 2;
    return half == 1 ? Rect{0, 0, middle, height} : Rect{middle, 0, width, height};
  }
  const int middle = height / 2;
  return half == 1 ? Rect{0, 0, width, middle} : Rect{0, middle, width, height};
}

ImageViewState::ImageViewState(int divisor) { setDivisor(divisor); }

void ImageViewState::setImageSize(int width, int height) {
  imageWidth_ = std::max(width, 1);
  imageHeight_ = std::max(height, 1);
  // Setting the old position again clamps it to the new range.
  scrollTo(scrollX_, scrollY_);
}

void ImageViewState::setClientSize(int width, int height) {
  clientWidth_ = std::max(width, 0);
  clientHeight_ = std::max(height, 0);
  scrollTo(scrollX_, scrollY_);
}

void ImageViewState::setDivisor(int divisor) {
  // An unlisted value becomes 1. The scroll position stays in shown pixels and is not rescaled, so
  // a caller that wants to keep a point in view has to scroll to it afterwards.
  divisor_ = ladderIndex(divisor) >= 0 ? divisor : 1;
  scrollTo(scrollX_, scrollY_);
}

ImageViewPos ImageViewState::viewPosition() const { return {cut16(divisor_), scrollX_, scrollY_}; }

// Zero when the image fits, which also keeps the upper bound of the clamp in scrollTo from falling
// below the lower one.
int ImageViewState::maxScrollX() const { return std::max(0, rangeWidth() - clientWidth_); }
int ImageViewState::maxScrollY() const { return std::max(0, rangeHeight() - clientHeight_); }

bool ImageViewState::scrollTo(int x, int y) {
  const std::int16_t nx = cut16(std::clamp(x, 0, maxScrollX()));
  const std::int16_t ny = cut16(std::clamp(y, 0, maxScrollY()));
  // Compared after clamping, so scrolling further at an edge reports no change.
  const bool changed = nx != scrollX_ || ny != scrollY_;
  scrollX_ = nx;
  scrollY_ = ny;
  return changed;
}

bool ImageViewState::centerOn(int shownX, int shownY) {
  return scrollTo(shownX - clientWidth_ / 2, shownY - clientHeight_ / 2);
}

ViewPoint ImageViewState::clientToImage(ViewPoint client) const {
  // With divisor 4 and scroll 100, client 50 becomes image 4 * 150 = 600.
  return {cut16(divisor_ * (client.x + scrollX_)), cut16(divisor_ * (client.y + scrollY_))};
}

ViewPoint ImageViewState::imageToClient(ViewPoint image) const {
  // The division drops the remainder: with divisor 4 and scroll 100, image 600 and 603 both give
  // client 50.
  return {cut16(image.x / divisor_ - scrollX_), cut16(image.y / divisor_ - scrollY_)};
}

Rect ImageViewState::imageRectToClient(const Rect& image) const {
  // The added 1 puts the right and bottom edges past the last shown pixel: with divisor 4 and no
  // scroll, 8..15 becomes 2..4.
  return {image.x1 / divisor_ - scrollX_, image.y1 / divisor_ - scrollY_, image.x2 / divisor_ + 1 - scrollX_,
          image.y2 / divisor_ + 1 - scrollY_};
}

bool ImageViewState::isPointOnImage(ViewPoint client) const {
  const int right = std::min(clientWidth_, rangeWidth() - scrollX_);
  const int bottom = std::min(clientHeight_, rangeHeight() - scrollY_);
  return client.x >= 0 && client.y >= 0 && client.x < right && client.y < bottom;
}

std::optional<ZoomTarget> ImageViewState::zoomTargetAt(ViewPoint client, bool zoomIn) const {
  const int next = zoomIn ? zoomInDivisor(divisor_) : zoomOutDivisor(divisor_);
  if (next == divisor_) return std::nullopt;
  // The point is given in shown pixels of the new divisor, the unit centerOn takes: divisor 4,
  // client 50 and scroll 100 give 300 at divisor 2.
  return ZoomTarget{next,
                    {divisor_ * (client.x + scrollX_) / next, divisor_ * (client.y + scrollY_) / next}};
}

// A line is a hundredth of the range, but at least 1, so that small images still move.
int ImageViewState::lineStepX() const { return std::max(1, rangeWidth() / 100); }
int ImageViewState::lineStepY() const { return std::max(1, rangeHeight() / 100); }

bool ImageViewState::scrollLines(int dxLines, int dyLines) {
  return scrollBy(dxLines * lineStepX(), dyLines * lineStepY());
}

bool ImageViewState::scrollLineCommand(int command) {
  // The result says whether the command was one of these four, not whether the view moved.
  switch (command) {
    case kCmdScrollLineLeft: scrollLines(-1, 0); return true;
    case kCmdScrollLineRight: scrollLines(1, 0); return true;
    case kCmdScrollLineUp: scrollLines(0, -1); return true;
    case kCmdScrollLineDown: scrollLines(0, 1); return true;
    default: return false;
  }
}

bool ImageViewState::handDrag(ViewPoint from, ViewPoint to) {
  // The image follows the pointer: a drag from 100 to 130 scrolls by -30.
  return scrollBy(from.x - to.x, from.y - to.y);
}

bool ImageViewState::scrollToImagePosition(int x, int y, const Rect* rect) {
  if (rect != nullptr) {
    const int left = rect->x1 / divisor_;
    const int right = rect->x2 / divisor_;
    // The left edge is corrected last and so wins when the rectangle is wider than the client:
    // shown 500..1400 in 800 from x 0 gives 600, then 500. The rectangle does not affect y.
    if (right > x + clientWidth_) x = right - clientWidth_;
    if (left < x) x = left;
  }
  return scrollTo(x, y);
}

ImageViewState::HighlightChange ImageViewState::setHighlightRect(const Rect& image) {
  HighlightChange change;
  // Must come before the highlight and the scroll position change, or the area to be cleared would
  // be lost.
  change.oldArea = imageRectToClient(highlight_);
  highlight_ = image;
  const ViewPoint topLeft = imageToClient({image.x1, image.y1});
  const ViewPoint bottomRight = imageToClient({image.x2, image.y2});
  auto inside = [this](ViewPoint p) { return p.x >= 0 && p.y >= 0 && p.x < clientWidth_ && p.y < clientHeight_; };
  if (inside(topLeft) && inside(bottomRight)) {
    change.newArea = imageRectToClient(image);
    return change;
  }
  // Scrolling can move everything shown, so the new area becomes the whole client area, even if
  // clamping leaves the position as it was.
  centerOn((image.x1 + image.x2) / 2 / divisor_, (image.y1 + image.y2) / 2 / divisor_);
  change.centred = true;
  change.newArea = {0, 0, clientWidth_, clientHeight_};
  return change;
}

}  // namespace quvel::app
