/*
 * Provides the stand-by answers for steps that ask for a trial layout. trialLayoutOf returns the
 * state's own trials or a shared object whose methods return -1 and leave their arguments
 * untouched, so a caller tests the result and not a pointer. The attributes of a table trial are
 * also derived here.
 */
#include "engine/layout/measures/trial_layout.h"

#include "engine/layout/measures/layout_state.h"

namespace {

// What a trial answers without the pipeline.
constexpr int kNoTrial = -1;

}  // namespace

int NoTrialLayout::layOutArea(const quvel::Rect*, LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*,
                              AreaAttributes*, Fld*, Recg*, std::int16_t, LayoutState&, CPICT_INFO*) const {
  return kNoTrial;
}

int NoTrialLayout::decideDirectionByLineSpread(std::int16_t*, const quvel::Rect&, int, LayoutState&) const {
  return kNoTrial;
}

int NoTrialLayout::groupOutlineBySizeBand(LayoutState&, std::int32_t) const { return kNoTrial; }

int NoTrialLayout::decidePictureCandidates(LayoutState&) const { return kNoTrial; }

const TrialLayout& trialLayoutOf(const LayoutState& state) {
  // Static because a reference to it is returned; it has no data members, so states can share it.
  static const NoTrialLayout none;
  return state.trialLayout != nullptr ? *state.trialLayout : none;
}

AreaAttributes tableTrialAttributes(const AreaAttributes& base) {
  AreaAttributes a = base;
  a.code = kAreaCodeAuto;
  a.table = 1;
  a.ignoreDottedSeparators = a.checkSmallText = a.removeTouchingRules = a.removeUnderlines = 0;
  return a;
}
