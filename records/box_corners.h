#pragma once
// Copying a box from one record to another.
//
// Every record that covers part of the page (fields, text lines, character
// boxes, components, ruled lines, quvel::Rect) names its corners x1, y1, x2
// and y2. copyCorners copies those four between any two such records and
// leaves every other field of the destination as it was.

namespace dorvane {

template <class To, class From>
void copyCorners(To& to, const From& from) {
  to.x1 = from.x1;
  to.y1 = from.y1;
  to.x2 = from.x2;
  to.y2 = from.y2;
}

}  // namespace dorvane
