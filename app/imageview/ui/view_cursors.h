#pragma once
// The image view's cursors and the wheel-button anchor's mark, drawn here:
// the zoom tool's magnifier, the anchor's neutral cursor and its four
// direction cursors, and the 26 x 26 mark left at the anchor point.

#include <QCursor>
#include <QPixmap>
#include <cstdint>

#include "app/recognition/recg_area_mouse.h"

namespace quvel::app {

// The cursor of an anchor state: the neutral one for states 1 to 3, the
// up, down, right or left one for states 4 to 7; the arrow otherwise.
QCursor anchorCursor(std::int16_t anchorState);
// The zoom tool's cursor over the image.
QCursor zoomCursor();
// The area editor's cursor: Qt's shapes, and for drawing invalid regions
// a cross with a hatched square of our own.
QCursor areaCursor(AreaCursor cursor);
// The anchor mark, 26 x 26, transparent around its drawing.
QPixmap drawAnchorMark();
inline constexpr int kAnchorMarkSize = 26;

}  // namespace quvel::app
