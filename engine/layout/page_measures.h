#pragma once
// The layout's answers to the skew measurement and the paper direction, for
// one page: the region classifier, the density trial and the writing
// direction decision, each run with the page's context.

#include "engine/core/recognition_port.h"
#include "engine/imageprep/layout_measures.h"

class PageLayoutMeasures final : public LayoutMeasures {
 public:
  explicit PageLayoutMeasures(const PageContext& page) : page_(page) {}
  int areaKind(std::int16_t* kind, CPICT_INFO* image, const quvel::Rect& rect) const override;
  int pageDensity(std::int16_t* decision, CPICT_INFO* image) const override;
  int textDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) const override;

 private:
  PageContext page_;
};
