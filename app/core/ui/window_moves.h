#pragma once
// Placing one window against another.

class QWidget;

namespace quvel::app {

// Moves `window` (repainting it) so that the top edge of its frame meets the
// top of `reference`'s client area and its right edge the client area's
// right end, in screen coordinates. The window keeps its size. Nothing when
// either is null.
void MoveWindowToTopRight(QWidget* window, const QWidget* reference);

}  // namespace quvel::app
