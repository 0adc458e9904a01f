#pragma once
// The deblurring library: restores camera pictures blurred by missed focus
// or by a shaking hand.
//
// - ICorrectGetPSF estimates the blur (its point spread) from the profiles of
//   the picture's edges: a Gaussian (defocus) or a straight motion (shake);
// - ICorrectGetImage restores the picture by Richardson-Lucy deconvolution
//   with that point spread.
//
// Both take packed 24-bit rows (width * 3 bytes per row, no padding) and a
// progress callback that is handed `window` and a percentage; when the
// callback answers 1 the work stops.

#include <cstdint>

#include "platform/base/export.h"

// Results.
enum : int {
  kICorrectOk = 0,
  kICorrectBadArgument = -16001,  // null data, a size of 0 or less, unknown blur kind
  kICorrectNoEdges = -16002,      // no edge to measure: the default blur was set
  kICorrectStopped = -16003,      // the progress callback asked to stop
  kICorrectNoMemory = -16004,
};

// The kinds of blur, the first parameter of a point spread.
enum : int {
  kICorrectGaussian = 0,  // p2: standard deviation in pixels; p3 unused (0)
  kICorrectMotion = 1,    // p2: length in pixels; p3: direction in degrees (0 along rows, 90 across)
};

// Progress callback: percent 0..100; returns 1 to stop, 0 to go on.
using ICorrectProgress = int (*)(void* window, int percent);

// Estimates the point spread of `data` (width x height packed 24-bit rows)
// into p1 (kind), p2 and p3. kICorrectOk; kICorrectNoEdges with the default
// (a Gaussian of 1 pixel) when the picture has no edge to measure;
// kICorrectBadArgument. The callback (may be null) is told 0 and 100.
QUVEL_C_EXPORT int ICorrectGetPSF(const std::uint8_t* data, int width, int height, double* p1, double* p2,
                                  double* p3, ICorrectProgress callback, void* window);

// Restores `data` into `out` (both width x height packed 24-bit rows) with
// the point spread (p1, p2, p3). `extent` is the half size of the kernel in
// standard deviations (3 takes the whole Gaussian); `damping` bounds each
// step's change of a pixel to a factor within [1 - damping, 1 + damping],
// which keeps noise and ringing from growing. The luminance is restored
// and the change added to every colour component, so colours keep their
// balance. The callback (may be null) is told the percentage after each
// iteration. kICorrectOk; kICorrectStopped (out is then unspecified);
// kICorrectBadArgument; kICorrectNoMemory.
QUVEL_C_EXPORT int ICorrectGetImage(const std::uint8_t* data, std::uint8_t* out, int width, int height, double p1,
                                    double p2, double p3, double extent, double damping, ICorrectProgress callback,
                                    void* window);
