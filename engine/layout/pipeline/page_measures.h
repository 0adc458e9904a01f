#pragma once
// The layout's answers to the skew measurement, the paper direction and the
// line-driven binarisation, for one page: the region classifier, the density
// trial, the writing direction decision, the layout main and ruled-line
// detection, each run with the page's context.

#include "engine/core/recognition_port.h"
#include "engine/imageprep/layout_measures.h"

class PageLayoutMeasures final : public LayoutMeasures {
 public:
  explicit PageLayoutMeasures(const PageContext& page) : page_(page) {}
  int areaKind(std::int16_t* kind, CPICT_INFO* image, const quvel::Rect& rect) const override;
  int pageDensity(std::int16_t* decision, CPICT_INFO* image) const override;
  int textDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) const override;
  int layOutTrial(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                  std::int16_t keep) const override;
  int detectRuledLines(KeisenLists* lists, CPICT_INFO* group, std::int16_t mode) const override;

 private:
  PageContext page_;
};
