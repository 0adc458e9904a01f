#pragma once
// The region classifier's verdict on a rectangle of the page, as the noise
// decisions of the segmentation ask it: is it a picture (kind 101, or 104
// mixed)?

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// Sets *picture to whether classifyAreaKind calls `rect` of state.image
// 101 or 104. A rectangle the classifier cannot measure (no image) counts
// as not a picture. 1, or -111 when memory runs out.
[[nodiscard]] int classifiedAsPicture(LayoutState& state, const quvel::Rect& rect, bool* picture);

// Sets *text to whether the classifier calls `rect` text (100) or cell
// text (103). A rectangle it cannot measure counts as text. 1 or -111.
[[nodiscard]] int classifiedAsText(LayoutState& state, const quvel::Rect& rect, bool* text);
