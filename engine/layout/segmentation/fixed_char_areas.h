#pragma once
// Character boxes of a caller's fixed-character area, cut without lines.

#include "engine/core/recognition_port.h"
#include "engine/core/set_one_field.h"
#include "records/keisen.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// The most boxes one area receives.
inline constexpr int kMaxUserfldBoxes = 50;

// Finds the components of the field's rectangle (widened by 1 mm on every
// side for an automatic area), cleans them as the region pipeline does
// before segmentation (writing direction, size classes, inner and
// overlapping components, frames, the area's own boxes, pictures, the given
// ruled lines) and appends the first kMaxUserfldBoxes that remain to the
// field's box list, relative to the field's top left corner. 1 when boxes
// were made, 0 when the field or image is null or no component was found,
// -111 when memory runs out (no box is appended then). The work state reads
// with `recognition` (its size classes ask the Chinese mode).
int layoutUserfldChars(Fld* field, CPICT_INFO* image, KeisenLists* ruledLines, const RecognitionPort& recognition);

// The boxes of the caller's fixed-character areas on the page of a
// context: layoutUserfldChars over the page's ruled lines, read with the
// page's recognisers.
class PageFixedCharLayout final : public FixedCharLayout {
 public:
  explicit PageFixedCharLayout(const PageContext& page) : page_(page) {}
  int layOutChars(Fld* field, CPICT_INFO* image) const override;

 private:
  PageContext page_;
};
