#pragma once
// The reduced display image: the page made smaller once per zoom step, so
// that the view draws it pixel for pixel instead of stretching the whole
// page on every paint.

#include "platform/base/global_memory.h"

namespace quvel::app {

struct ZoomedImageOptions {
  // Aliasing: colour and grey pages are shrunk by averaging (else nearest
  // pixel).
  bool aliasing = true;
  // 画像縮小表示色 1: 1-bit pages get no reduced image (they are drawn
  // stretched).
  bool oneBitStretched = false;
};

// The page in `dib` (a packed bitmap) reduced to 1 / divisor: 1-bit pages
// become 8-bit grey, others keep their kind (averaged pages with a palette
// become 24-bit). Null at divisor 1 or below, for a 1-bit page with
// oneBitStretched, and when the page cannot be converted or shrunk.
UniqueGHandle makeZoomedImage(GHandle dib, int divisor, const ZoomedImageOptions& options);

}  // namespace quvel::app
