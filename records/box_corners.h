#pragma once
// Copying and uniting the boxes of records.
//
// Every record that covers part of the page (fields, text lines, character
// boxes, components, ruled lines, quvel::Rect) names its corners x1, y1, x2
// and y2. copyCorners copies those four between any two such records and
// leaves every other field of the destination as it was; uniteCorners grows
// the destination's box to hold the source's too.

#include <algorithm>

namespace dorvane {

template <class To, class From>
void copyCorners(To& to, const From& from) {
  to.x1 = from.x1;
  to.y1 = from.y1;
  to.x2 = from.x2;
  to.y2 = from.y2;
}

// `to` takes the smallest box holding both (boxes are inclusive).
template <class To, class From>
void uniteCorners(To& to, const From& from) {
  to.x1 = std::min(to.x1, from.x1);
  to.y1 = std::min(to.y1, from.y1);
  to.x2 = std::max(to.x2, from.x2);
  to.y2 = std::max(to.y2, from.y2);
}

}  // namespace dorvane
