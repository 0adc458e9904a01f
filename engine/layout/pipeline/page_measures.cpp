/*
 * Answers each page measurement by passing it, with the stored page context, to the layout routine
 * that does the work.
 */
#include "engine/layout/pipeline/page_measures.h"

#include "engine/layout/regions/image_direction.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/pipeline/layout_main.h"
#include "engine/layout/pipeline/pipeline_trials.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/regions/virtual_resolution.h"

int PageLayoutMeasures::areaKind(std::int16_t* kind, CPICT_INFO* image, const quvel::Rect& rect) const {
  double picture = 0, second = 0;
  // The classifier takes *kind by reference, so the caller's value goes in and the answer comes
  // back there; both scores are discarded.
  const int r = classifyAreaKind(*kind, image, rect, picture, second, page_);
  // Only running out of memory counts as failure; every other classifier result becomes kOk, so
  // the outcome must be read from *kind.
  return r == kClassifyNoMemory ? dorvane::layout::kNoMemory : dorvane::layout::kOk;
}

int PageLayoutMeasures::pageDensity(std::int16_t* decision, CPICT_INFO* image) const {
  const PipelineTrials trials;
  // The trials object ends with this call, so nothing may keep a pointer to it.
  return estimatePageDensity(decision, image, page_, trials);
}

int PageLayoutMeasures::textDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) const {
  return decideImageDirection(image, rect, direction, page_);
}

int PageLayoutMeasures::layOutTrial(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                                    std::int16_t keep) const {
  return layoutFldList(flds, image, rcgImage, keisen, keep, nullptr, page_);
}

int PageLayoutMeasures::detectRuledLines(KeisenLists* lists, CPICT_INFO* group, std::int16_t mode) const {
  return extractKeisen(lists, group, mode, recognitionOf(page_));
}
