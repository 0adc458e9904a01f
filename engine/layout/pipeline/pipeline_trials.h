#pragma once
// The region pipeline's trial layouts, handed down in the layout state to
// the steps below it that lay an area out again: the region pipeline itself,
// the segmentation's decision by line spread and line grouping, and the
// picture decision. The layout main and the other entries that start a
// layout state hand one down.

#include "engine/layout/measures/trial_layout.h"

class PipelineTrials final : public TrialLayout {
 public:
  int layOutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                 KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep,
                 LayoutState& state, CPICT_INFO* closedImage) const override;
  int decideDirectionByLineSpread(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                  LayoutState& state) const override;
  int groupOutlineBySizeBand(LayoutState& state, std::int32_t joinDistance) const override;
  int decidePictureCandidates(LayoutState& state) const override;
};
