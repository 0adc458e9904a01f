#include "engine/imageprep/layout_measures.h"

int UnlaidMeasures::areaKind(std::int16_t* kind, CPICT_INFO*, const quvel::Rect&) const {
  *kind = 100;
  return 1;
}

int UnlaidMeasures::pageDensity(std::int16_t* decision, CPICT_INFO*) const {
  *decision = 2;
  return 1;
}

int UnlaidMeasures::textDirection(CPICT_INFO*, const quvel::Rect*, std::int16_t* direction) const {
  *direction = 0;
  return 1;
}
