#pragma once
// The engine's service table: what one part of the engine needs from a part
// above it (the page state of the frame, the segmentation) or from a part
// that is not in the library yet (ruled-line and skew parameters, the
// engine's message box, deblurring, line-driven binarisation).
//
// Every entry is always callable: it starts as a stand-in that answers the
// way its caller handles a missing service (engine_services.cpp lists them
// all), and the frame replaces the entries it can give when the library
// loads. Tests may replace entries and put the saved table back.

#include <cstddef>
#include <cstdint>

#include "records/records.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

struct KeisenLists;
struct LayoutState;

struct EngineServices {
  // ---- Writing direction and virtual resolution (engine/layout): the
  // region pipeline and the segmentation steps that the direction decision
  // and the density trial run.
  //
  // The region pipeline's entry: lays out one area into out->list[1]..[4].
  // rects holds the work rectangle and the area rectangle, both clipped to
  // the image; excludedFlds and ownRecgs may be null; keep 0 is a normal
  // run; state is made by initLayoutState. 1 or -111.
  // Stand-in: -1 (no layout: the trial has no fields).
  int (*layoutArea)(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                    KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep,
                    LayoutState& state, CPICT_INFO* closedImage);
  // Decides the writing direction of a rectangle by laying it out both
  // ways and comparing the spread of the line sizes: *direction 2
  // horizontal or 3 vertical. singleColumn is the single-column switch of
  // the trial. 1 or -111. Stand-in: -1 (the caller decides from the gap
  // ratio alone).
  int (*decideDirectionByLineSpread)(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                     LayoutState& state);
  // Groups the character components of state.outlines into lines, joining
  // neighbours within joinDistance pixels. 1 or -111. Stand-in: -1 (the
  // density trial does not run).
  int (*groupOutlineBySizeBand)(LayoutState& state, std::int32_t joinDistance);
  // Settles every picture candidate of state.pictures as a picture, a
  // table (moved to state.tables) or text (dropped). 1 or -111.
  // Stand-in: -1 (the density trial does not run).
  int (*decidePictureCandidates)(LayoutState& state);
  // ---- Layout main and the region pipeline (engine/layout): the steps of
  // the segmentation, of the result post-steps and of the table steps that
  // the layout of an area and of a page run.
  //
  // The segmentation drivers of an area, by its writing direction: lay the
  // state's components out into out->list[1]..[4]; keep as for layoutArea.
  // 1 or -111. Stand-ins: -1 (no driver: the area gives no fields).
  int (*segmentHorizontal)(LayoutFlds* out, LayoutState& state, std::int16_t keep);
  int (*segmentVertical)(LayoutFlds* out, LayoutState& state, std::int16_t keep);
  // ---- Segmentation drivers (engine/segment): the judgement of pending
  // areas by recognition, the small-line removal and the table relayout of
  // the result fields. Each answers 1 or -111; the stand-ins answer 1 with
  // nothing changed, so the driver skips the step.
  int (*judgePendingAreasByRecog)(LayoutState& state, int mode);
  int (*removeSmallLines)(Fld* fields);
  int (*relayoutTableFlds)(LayoutFlds* out, LayoutState& state);
};

// The table in force.
EngineServices& engineServices();

// The table of stand-ins alone: what a service answers while its part is
// not in the library.
EngineServices pendingEngineServices();
