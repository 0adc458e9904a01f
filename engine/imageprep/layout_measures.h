#pragma once
// What the skew measurement and the paper direction ask of the layout above
// them: the kind of a rectangle, whether a page is dominated by tables, and
// the writing direction of a rectangle. The frame hands down the layout's
// answers for the page it reads (engine/layout/page_measures.h); tests give
// their own.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

class LayoutMeasures {
 public:
  virtual ~LayoutMeasures() = default;
  // The kind of a rectangle of a 1-bit page: 100 or 103 text, 101 or 104
  // picture. 1, or kNoMemory when memory runs out.
  virtual int areaKind(std::int16_t* kind, CPICT_INFO* image, const quvel::Rect& rect) const = 0;
  // Whether a page is dominated by tables with little text: *decision 2
  // (letters measure it first) or -1 (contours first). 1, kNoMemory, or -1 when
  // the trial cannot run.
  virtual int pageDensity(std::int16_t* decision, CPICT_INFO* image) const = 0;
  // The writing direction of a rectangle: *direction 0 horizontal or 1
  // vertical. 1 or kNoMemory.
  virtual int textDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) const = 0;
};

// The answers without a layout: every rectangle is text (kind 100), letters
// measure first (decision 2), text runs horizontally (0).
class UnlaidMeasures : public LayoutMeasures {
 public:
  int areaKind(std::int16_t* kind, CPICT_INFO* image, const quvel::Rect& rect) const override;
  int pageDensity(std::int16_t* decision, CPICT_INFO* image) const override;
  int textDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) const override;
};
