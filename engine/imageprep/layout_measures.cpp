/*
 * Answers the layout questions with constants, whatever the page, so that steps needing a
 * LayoutMeasures can run without a layout.
 */
#include "engine/imageprep/layout_measures.h"

#include "records/engine_results.h"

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

int UnlaidMeasures::layOutTrial(LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) const {
  return kEngineNotRun;
}

int UnlaidMeasures::detectRuledLines(KeisenLists* lists, CPICT_INFO*, std::int16_t) const {
  // Emptied even though nothing is detected, so lines left from an earlier call are not taken for
  // this page's.
  freeKeisenList(&lists->horizontal);
  freeKeisenList(&lists->vertical);
  return kEngineOk;
}
