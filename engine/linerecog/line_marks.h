#pragma once
// Marks on the caller's page view: while a page is recognised every
// finished line is inverted on the view the caller gave the recognition
// call, so the user sees the work advance. Inverting twice restores the view.
//
// Process-wide: the drawing target taken by the recognition call (the view
// and the reduction divisor of its picture) and a switch that the oblique
// pass turns off while it works on a sheared copy of the page.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/ui/engine_ui.h"

// Taken by the recognition call for its whole run; a null view draws nothing.
void beginRecgDrawing(quvel::ui::WindowRef view, int divisor);
void endRecgDrawing();
// Drawing on or off while the target is held (on when taken).
void setRecgDrawingOn(bool on);

// Inverts the page rectangle x1, y1, x2, y2 (inclusive, page pixels) on the
// held view: each coordinate divided by `divisor` (16-bit division) less
// the view's scroll position, the right and bottom edges plus 1. Returns 1
// when drawn; 0 without a view, while drawing is off, or for a divisor
// below 1.
int drawInvertedRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int divisor);

// FillRectReverse: drawInvertedRect with the divisor of the recognition call.
QUVEL_C_EXPORT int FillRectReverse(int x1, int y1, int x2, int y2);
