#pragma once
// Hand-built area lists for the tests.

#include <cstdint>

#include "engine/frame/dorvane.h"
#include "platform/base/rect.h"
#include "records/records.h"

namespace quvel::app::testing {

// Appends an area with rectangle `r` and area code `code` to *list.
inline Fld* addArea(Fld** list, Rect r, std::uint8_t code) {
  Fld* area = create_userfld(list);
  area->x1 = r.x1;
  area->y1 = r.y1;
  area->x2 = r.x2;
  area->y2 = r.y2;
  area->attr.code = code;
  return area;
}

}  // namespace quvel::app::testing
