/*
 * Forwards the trial calls of lower layout steps to the pipeline's free functions and returns
 * their results unchanged.
 */
#include "engine/layout/pipeline/pipeline_trials.h"

#include "engine/layout/pipeline/picture_decision.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/vertical_direction.h"

int PipelineTrials::layOutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                               KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs,
                               std::int16_t keep, LayoutState& state, CPICT_INFO* closedImage) const {
  // The state is started afresh for this area and cleared after segmentation unless keep is
  // kPipelineKeepState; an earlier error or end skips that clearing.
  return layoutArea(rects, out, image, rcgImage, keisen, attrs, excludedFlds, ownRecgs, keep, state, closedImage);
}

int PipelineTrials::decideDirectionByLineSpread(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                                LayoutState& state) const {
  return decideDirectionByTrial(direction, rect, singleColumn, state);
}

int PipelineTrials::groupOutlineBySizeBand(LayoutState& state, std::int32_t joinDistance) const {
  // Without the leading :: the name would find this member and recurse endlessly.
  return ::groupOutlineBySizeBand(state, joinDistance);
}

// The :: is needed here too; a null or empty picture list gives kOk at once.
int PipelineTrials::decidePictureCandidates(LayoutState& state) const { return ::decidePictureCandidates(state); }
