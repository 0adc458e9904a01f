#pragma once
// What the area editor's mouse handling needs of the image view: the label
// font, the cursor, the property bar and the hover hint, and the frame's
// join-fields setting. The view maps Qt's modifiers onto the key flags.

#include <cstdint>

#include "app/recognition/area_shapes.h"

namespace quvel::app {

// Key flags of a mouse event.
inline constexpr int kMouseKeyShift = 4;
inline constexpr int kMouseKeyCtrl = 8;
// The key code that deletes the selection.
inline constexpr int kAreaKeyDelete = 46;

// Hover codes: where the pointer is on the rectangle being edited.
inline constexpr int kHoverMove = 0;
inline constexpr int kHoverBottom = 1;
inline constexpr int kHoverTop = 2;
inline constexpr int kHoverRight = 4;
inline constexpr int kHoverBottomRight = 5;
inline constexpr int kHoverTopRight = 6;
inline constexpr int kHoverLeft = 8;
inline constexpr int kHoverBottomLeft = 9;
inline constexpr int kHoverTopLeft = 10;
inline constexpr int kHoverNone = 16;
inline constexpr int kHoverOutside = 32;

enum class AreaCursor : std::uint8_t {
  kArrow,
  kCross,
  kInvalidRegion,  // our own drawn cursor (resource 277)
  kSizeNwSe,
  kSizeNeSw,
  kSizeWe,
  kSizeNs,
  kSizeAll,
};

class AreaMouseHost {
 public:
  virtual ~AreaMouseHost() = default;
  virtual LabelFontMetrics LabelFont() const = 0;
  virtual void SetCursor(AreaCursor cursor) = 0;
  virtual void ClosePropertyBar() = 0;
  // The pointer rests at view pixel (x, y) in draw mode 0 (the pop-up hint).
  virtual void HoverHint(int x, int y) = 0;
  // The frame's LayoutFieldConnect setting.
  virtual bool LayoutFieldConnect() const = 0;
};

// The hover code of view point (x, y) on the track rectangle r.
int areaHoverCode(const Rect& r, int x, int y);
// The cursor shown for a hover code in a draw mode.
AreaCursor areaHoverCursor(int code, int drawMode);

}  // namespace quvel::app
