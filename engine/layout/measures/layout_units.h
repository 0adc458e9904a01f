#pragma once
// Millimetres of the page an area is laid out on: u = dpi x 4 / 100 pixels
// per millimetre of the working resolution of the state's image (0 without
// an image).

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/millimetres.h"

inline double layoutUnitOf(const LayoutState& state) {
  return pixelsPerMillimetre(state.image != nullptr ? state.image->workResolution : 0);
}
