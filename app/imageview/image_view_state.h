#pragma once
// The image view's state without a window: the zoom divisor and its ladder,
// the scroll position, the client and image sizes, the coordinate rule
// between client and image pixels, zooming at a point, the fit zoom, the
// zoom command ids, the wheel's rules, line scrolling, the hand tool, the
// highlight rectangle, and the scroll requests of the text view.
//
// Shown (display) pixels are image pixels divided by the divisor (integer
// division, truncating); a client point is a shown point less the scroll
// position. The scroll range is the image size divided by the divisor, and
// the scroll position stays within [0, range - client size].

#include <array>
#include <cstdint>
#include <optional>

#include "platform/base/rect.h"

namespace quvel::app {

// The zoom ladder: the image is shown at 1 / divisor.
inline constexpr std::array<int, 9> kZoomDivisors{1, 2, 3, 4, 5, 6, 8, 12, 16};
// Zoom commands "1/1" .. "1/16", one per divisor of the ladder.
inline constexpr int kCmdViewZoom1 = 32855;
inline constexpr int kCmdViewZoom16 = 32863;

// Line scrolling commands of the view.
inline constexpr int kCmdScrollLineLeft = 32894;
inline constexpr int kCmdScrollLineRight = 32895;
inline constexpr int kCmdScrollLineUp = 32896;
inline constexpr int kCmdScrollLineDown = 32897;

// The mouse tools.
inline constexpr int kMouseToolNone = 0;
inline constexpr int kMouseToolHand = 518;
inline constexpr int kMouseToolZoom = 519;

// Zoom divisor and scroll position of the view (16-bit each).
struct ImageViewPos {
  std::int16_t divisor = 1;
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const ImageViewPos&, const ImageViewPos&) = default;
};

struct ViewPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

// The zoom command of a divisor: 32856..32863 for 2..16, 32855 for any
// other value.
int GetZoomCommandId(int divisor);
// The divisor of a zoom command; 1 for an id outside 32855..32863.
int zoomDivisorOfCommand(int command);
// One step up the ladder (a larger picture: 16 -> 12 ... 2 -> 1); the same
// divisor at 1 or for a divisor not on the ladder.
int zoomInDivisor(int divisor);
// One step down (1 -> 2 ... 12 -> 16); the same at 16 or off the ladder.
int zoomOutDivisor(int divisor);

// The divisor at which the image fits the client area: 16 for an empty
// client area; otherwise e = max(height / clientHeight + 1, width /
// clientWidth + 1), and the smallest ladder divisor not below e (16 above
// 12).
int CalcFitZoom(int imageWidth, int imageHeight, int clientWidth, int clientHeight);

// The divisor a page read from a file is shown at, by the setting
// FileReadDispScale: 1..6 for 1/1..1/6, 7 for 1/8, 8 for 1/12, 9 for
// 1/16; any other value fits the page to the window (`fitDivisor`), or
// 1/16 while the main window is minimised.
int fileReadZoomDivisor(int fileReadDispScale, int fitDivisor, bool minimised);

// What a wheel turn does.
enum class WheelAction { kNone, kLineUp, kLineDown, kLineLeft, kLineRight, kZoomIn, kZoomOut };
// A notch is 120: smaller turns do nothing and larger ones count once. With
// Shift +120 scrolls left and -120 right; with Control +120 zooms in and
// -120 out; otherwise +120 scrolls up and -120 down.
WheelAction wheelActionOf(int delta, bool shift, bool control);

// Where zooming at a client point leads: the new divisor and the shown
// point under the cursor at that divisor, on which the view is centred.
struct ZoomTarget {
  int divisor = 1;
  ViewPoint shown;
};

// The half of a client area of `width` x `height` that a window takes
// beside the text view: with `layout` 1 side by side (half 1 the left),
// else one above the other (half 1 the top). Right and bottom exclusive.
Rect halfOfClientArea(int layout, int half, int width, int height);

class ImageViewState {
 public:
  explicit ImageViewState(int divisor = 1);

  // ---- Sizes and position
  // The size of the page image (image pixels); 1 x 1 without one.
  void setImageSize(int width, int height);
  int imageWidth() const { return imageWidth_; }
  int imageHeight() const { return imageHeight_; }
  // The client area (window pixels); the scroll position is clamped again.
  void setClientSize(int width, int height);
  int clientWidth() const { return clientWidth_; }
  int clientHeight() const { return clientHeight_; }
  // Stores a ladder divisor (others are taken as 1) and clamps the scroll
  // position to the new range.
  void setDivisor(int divisor);
  int divisor() const { return divisor_; }
  int scrollX() const { return scrollX_; }
  int scrollY() const { return scrollY_; }
  ImageViewPos viewPosition() const;

  // The scroll range: the image size shown (image size / divisor).
  int rangeWidth() const { return imageWidth_ / divisor_; }
  int rangeHeight() const { return imageHeight_ / divisor_; }
  int maxScrollX() const;
  int maxScrollY() const;

  // Scrolls to (x, y), clamped to [0, range - client]. True when the
  // position changed.
  bool scrollTo(int x, int y);
  bool scrollBy(int dx, int dy) { return scrollTo(scrollX_ + dx, scrollY_ + dy); }
  // Puts the shown point (x, y) in the middle of the client area, as far
  // as the scroll range allows.
  bool centerOn(int shownX, int shownY);

  // ---- Coordinates (16-bit, truncating)
  // Client point to image point: divisor * (client + scroll).
  ViewPoint clientToImage(ViewPoint client) const;
  // Image point to client point: image / divisor - scroll.
  ViewPoint imageToClient(ViewPoint image) const;
  // An inclusive image rectangle on the client: its corners divided by the
  // divisor less the scroll, right and bottom plus one (exclusive).
  Rect imageRectToClient(const Rect& image) const;
  // The point lies in the client area, limited to the shown image.
  bool isPointOnImage(ViewPoint client) const;

  // ---- Zoom, lines and tools
  // The divisor and shown point of a zoom in (or out) at a client point;
  // nothing at the end of the ladder.
  std::optional<ZoomTarget> zoomTargetAt(ViewPoint client, bool zoomIn) const;
  // A line: a hundredth of the scroll range, at least one pixel.
  int lineStepX() const;
  int lineStepY() const;
  // Scrolls by whole lines; true when the position changed.
  bool scrollLines(int dxLines, int dyLines);
  // Line scrolling command 32894..32897; false for any other id.
  bool scrollLineCommand(int command);
  // The hand tool moved from `from` to `to`: the page follows the cursor.
  bool handDrag(ViewPoint from, ViewPoint to);
  // Scroll position of the text view's layout editor: (x, y) clamped; with
  // a rectangle (image pixels), x is moved so that its left and right edges
  // (divided by the divisor) lie inside the client area.
  bool scrollToImagePosition(int x, int y, const Rect* rect);

  // ---- Highlight
  // What SetHighlightRect asks to repaint: the old rectangle's client area,
  // then either the new rectangle's area (both its corners were inside the
  // client area) or, after centring the view on it, the whole view.
  struct HighlightChange {
    Rect oldArea;
    bool centred = false;
    Rect newArea;
  };
  HighlightChange setHighlightRect(const Rect& image);
  const Rect& highlightRect() const { return highlight_; }
  bool highlightOn() const { return highlightOn_; }
  void setHighlightOn(bool on) { highlightOn_ = on; }

 private:
  int imageWidth_ = 1;
  int imageHeight_ = 1;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int divisor_ = 1;
  std::int16_t scrollX_ = 0;
  std::int16_t scrollY_ = 0;
  Rect highlight_{};
  bool highlightOn_ = false;
};

}  // namespace quvel::app
