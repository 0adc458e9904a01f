#pragma once
// Fields for the caller's areas: setAreaField and setPageAreaField. A
// fixed-character area gets its character boxes from the layout the caller
// hands down (FixedCharLayout); the library's exports setOneField and
// setPageFld hand down the segmentation over the page being read.

#include <cstdint>

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Lays out the character boxes of a fixed-character area.
class FixedCharLayout {
 public:
  virtual ~FixedCharLayout() = default;
  // Builds the boxes of `field` from the image inside it: 1 boxes made, 0
  // none found, -111 out of memory.
  virtual int layOutChars(Fld* field, CPICT_INFO* image) const = 0;
};

// Appends a field for an area (x1, y1)-(x2, y2) with the attributes `attr`:
//   - a separator (area code 252) keeps its end points and only runs left to
//     right (when wider than tall) or top to bottom; any other area gets the
//     normalised rectangle, smaller corner first;
//   - the attribute record is copied in; a fixed-character area (attribute
//     byte 37 = 1) gets its character boxes from `chars` (none when null);
//   - area code 254 gives kind 101, 255 kind 103, 252 kind 105.
// 1, -111 when out of memory (a field whose boxes failed stays in the list),
// -150 for a null list address or attribute record.
int setAreaField(Fld** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 const AreaAttributes* attr, CPICT_INFO* image, const FixedCharLayout* chars);

// setAreaField over the whole image (0, 0, bytes per row x 8 - 1, height - 1),
// then the fields of the list are numbered. 1, -111, or -150 without an image.
int setPageAreaField(Fld** list, const AreaAttributes* attr, CPICT_INFO* image, const FixedCharLayout* chars);
