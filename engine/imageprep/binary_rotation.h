#pragma once
// Rotation of a 1-bit picture about its centre by a small arbitrary angle,
// nearest pixel, for deskewing. A positive angle turns the picture
// counter-clockwise as seen on the page (y grows downwards), which levels
// text lines that descend to the right by that angle. The geometry is the
// image layer's MIExtendRotation's, so binary and grey pages of one page
// turned by the same angle stay aligned.

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Result codes.
enum : int {
  kRotationOk = 1,
  kRotationNoMemory = dorvane::imageprep::kNoMemory,
};

// Rotates `image` in place: on success the old pixels are released and the
// record describes the turned picture (enlarged to hold the whole page when
// `enlarge` is 1); on kRotationNoMemory the image is left as it was. An
// image without pixels stays unchanged (kRotationOk).
int rotateBinaryImage(CPICT_INFO* image, double angle, std::int16_t enlarge);

// Makes `out` the turned copy of `source`: a copy of the source record with
// new geometry and new pixels (ICALLOC; the caller releases them with
// ClearCPictInfo). With W = source bytes per row * 8 and H its height,
// enlarge 1 gives bytes per row trunc((W|cos| + H|sin| + 0.5) / 8 + 0.5)
// raised to a multiple of 4 and height trunc(W|sin| + H|cos| + 0.5); other
// values keep the source's bytes per row and height. The width is bytes per
// row * 8. Output pixel (u, v) takes the source pixel at
//   xs = trunc(cx + (u - cx') cos - (v - cy') sin + 0.5)
//   ys = trunc(cy + (u - cx') sin + (v - cy') cos + 0.5)
// with the centres cx' = B / 2 * 8, cy' = H' / 2, cx = bytes per row / 2 * 8,
// cy = H / 2. A source without pixels gives kRotationOk with the copied record.
// kRotationOk or kRotationNoMemory (`out` then holds no pixels).
int rotateBinaryByAngle(CPICT_INFO* out, const CPICT_INFO* source, double angle, std::int16_t enlarge);
