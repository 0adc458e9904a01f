/*
 * Stands in for the two trial steps of a layout state, so that a test scripts what a trial
 * returns. Each override hands its arguments unchanged to the callable the test assigned, or to
 * NoTrialLayout when that callable is empty.
 */
#pragma once
// Trial layouts a test hands to a layout state: each step the test sets
// answers as the test says, the others as NoTrialLayout (-1).

#include <cstdint>
#include <functional>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/trial_layout.h"

namespace layouttest {

struct TrialDouble : NoTrialLayout {
  using AreaLayout = std::function<int(const quvel::Rect*, LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*,
                                       AreaAttributes*, Fld*, Recg*, std::int16_t, LayoutState&, CPICT_INFO*)>;
  using LineSpread = std::function<int(std::int16_t*, const quvel::Rect&, int, LayoutState&)>;

  // Empty until a test assigns it. It is looked up again at each call, so a test may swap the
  // callable between two calls on the same state.
  AreaLayout layout;
  LineSpread lineSpread;

  int layOutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                 KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep,
                 LayoutState& state, CPICT_INFO* closedImage) const override {
    // The emptiness check has to come before the call, since invoking an empty std::function
    // throws std::bad_function_call instead of giving the base answer.
    if (!layout) {
      return NoTrialLayout::layOutArea(rects, out, image, rcgImage, keisen, attrs, excludedFlds, ownRecgs, keep,
                                       state, closedImage);
    }
    return layout(rects, out, image, rcgImage, keisen, attrs, excludedFlds, ownRecgs, keep, state, closedImage);
  }
  int decideDirectionByLineSpread(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                  LayoutState& state) const override {
    if (!lineSpread) return NoTrialLayout::decideDirectionByLineSpread(direction, rect, singleColumn, state);
    return lineSpread(direction, rect, singleColumn, state);
  }
};

}  // namespace layouttest
