#pragma once
// The region pipeline: the layout of one area of a page. It extracts the
// area's components, cleans and classifies them, decides the writing
// direction, separates pictures, dotted rules, underlines and ruled lines
// from the text, hands the rest to the segmentation driver of the direction
// and runs the post-steps on the fields
// it made.
//
// Images are page image slots (the picture in the first record, its
// one-eighth reduction in record kKeisenReducedRecord, made when missing).
// Whatever a step does to the image's pixel reference, the image has its
// own pixels again at every return.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/keisen.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Values of `keep`.
enum : std::int16_t {
  kPipelineNormal = 0,
  kPipelineNested = 1,      // the driver stops after the fields and clears the state
  kPipelineKeepState = 100, // stop after the separator arrays, the state stays filled
};

// Lays out one area (layoutArea and layoutRegion are the same call).
//   rects       the work rectangle (extraction window) and the area
//               rectangle, both clipped to the image
//   out         receives [1] fields, [2] and [3] separator fields (which
//               may already hold the caller's separators), [4] the
//               rectangles of restored underlined text
//   image       the 1-bit picture laid out (its components are erased from
//               it where they are too small)
//   rcgImage    the recognition work image
//   keisen      the page's ruled lines, or null
//   attrs       the area's attributes
//   excludedFlds, ownRecgs  the area's child fields and boxes, or null
//   keep        kPipeline*; any other value is a normal run
//   state       made by initLayoutState; reset here
//   closedImage the page's closed image, or null
// Returns 1 for a finished area (also one with nothing to lay out, or one
// whose extraction reached its component limit), kNoMemory when memory ran out,
// the failing result of the one-eighth reduction, or the result of the
// small-text check when it was not 1.
int layoutRegion(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                 KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep,
                 LayoutState& state, CPICT_INFO* closedImage);
int layoutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
               AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep, LayoutState& state,
               CPICT_INFO* closedImage);

// The removal of ruled lines touching characters in a table area:
// the writing direction and character size (40 / m pixels when no
// component is found, m = 250 / dpi), the region's ruled lines found anew
// (mode 1) and removed from state.workRect into state.rcgImage with the
// strokes they touch restored (bounded by 1.5 character sizes, at least
// 40 m), then the area's components extracted again from the recognition
// image. state.outlines is emptied before that extraction, so no component
// comes twice. Returns 1, 0 when the extraction reached its component limit,
// or kNoMemory.
int removeTouchingLines(LayoutState& state);
