#pragma once
// A rectangle in the program's stored files: four little-endian 32-bit
// values, x1, y1, x2, y2.

#include "platform/base/byte_order.h"
#include "platform/base/rect.h"

namespace quvel::app {

inline void putRect(ByteWriter& w, const Rect& r) {
  w.i32(r.x1);
  w.i32(r.y1);
  w.i32(r.x2);
  w.i32(r.y2);
}

inline Rect takeRect(ByteReader& r) {
  Rect rect;
  rect.x1 = r.i32();
  rect.y1 = r.i32();
  rect.x2 = r.i32();
  rect.y2 = r.i32();
  return rect;
}

}  // namespace quvel::app
