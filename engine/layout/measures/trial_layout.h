#pragma once
// TrialLayout: what a step below the pipeline asks of it when it lays an
// area out again on trial. The writing direction of an area, and of a block
// of vertical writing, is decided by laying the rectangle out both ways with
// the region pipeline and comparing the lines it gives; the density trial of
// a page ends with the segmentation's line grouping and the pipeline's
// picture decision. Those steps sit below the passes they call.
//
// The pipeline hands its own trials down in the layout state
// (LayoutState::trialLayout, set where the layout main starts a state); a
// trial state takes its parent's. A state without one answers as an area
// that cannot be laid out (NoTrialLayout), which is what a test of a single
// step gets unless it passes a double of its own.

#include <cstdint>

#include "records/keisen.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

struct LayoutState;

class TrialLayout {
 public:
  virtual ~TrialLayout() = default;

  // The region pipeline's layout of one area (region_pipeline.h, layoutArea):
  // the fields into out->list[1]..[4]. rects holds the work rectangle and the
  // area rectangle, clipped to the image; state is made by initLayoutState.
  // 1 or kNoMemory.
  virtual int layOutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                         KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs,
                         std::int16_t keep, LayoutState& state, CPICT_INFO* closedImage) const = 0;

  // The direction of a rectangle from the spread of its line sizes, laid out
  // both ways as text (the segmentation's decideDirectionByTrial): *direction
  // 2 horizontal or 3 vertical. singleColumn is the trial's single-column
  // switch. 1 or kNoMemory.
  virtual int decideDirectionByLineSpread(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                          LayoutState& state) const = 0;

  // The density trial's last steps. The segmentation's line grouping: the
  // character components of state.outlines into lines, joining neighbours
  // within joinDistance pixels. 1 or kNoMemory.
  virtual int groupOutlineBySizeBand(LayoutState& state, std::int32_t joinDistance) const = 0;
  // The picture and table decision: every candidate of state.pictures a
  // picture, a table (moved to state.tables) or text (dropped). 1 or
  // kNoMemory.
  virtual int decidePictureCandidates(LayoutState& state) const = 0;
};

// The answers without a pipeline, each -1: no layout (the trial has no
// fields), no line-spread decision (the caller decides from the gap ratio),
// no grouping and no picture decision (the density trial does not run).
class NoTrialLayout : public TrialLayout {
 public:
  int layOutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                 KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep,
                 LayoutState& state, CPICT_INFO* closedImage) const override;
  int decideDirectionByLineSpread(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                  LayoutState& state) const override;
  int groupOutlineBySizeBand(LayoutState& state, std::int32_t joinDistance) const override;
  int decidePictureCandidates(LayoutState& state) const override;
};

// The trials a state was handed, or the answers of NoTrialLayout.
const TrialLayout& trialLayoutOf(const LayoutState& state);

// The attributes of a table trial over an area of attributes `base`: an
// automatic table area without the small-text check that heeds dotted
// separator lines and removes neither touching ruled lines nor underlines.
// Direction and the row and column search stay as in `base`.
AreaAttributes tableTrialAttributes(const AreaAttributes& base);
