// The layout's page measures as exports: each runs with the context of the
// page the frame reads.

#include "engine/frame/dorvane.h"
#include "engine/frame/page_context.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/layout/regions/image_direction.h"
#include "engine/layout/pipeline/page_measures.h"
#include "engine/layout/regions/virtual_resolution.h"

int imageDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) {
  return decideImageDirection(image, rect, direction, framePageContext());
}

int getVirtualDpi(std::int16_t* virtualDpi, CPICT_INFO* image) {
  return estimateVirtualDpi(virtualDpi, image, framePageContext());
}

int getSlopeLetterRect(Outline** list, CPICT_INFO* image, const quvel::Rect* rect, std::int16_t step) {
  return slopeLetterRects(PageLayoutMeasures(framePageContext()), list, image, rect, step);
}
