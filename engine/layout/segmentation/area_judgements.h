#pragma once
// The judgements of the area cut's candidate areas: areas outside the
// central part of the page (headers, footers, margin notes) that the area
// classifier and the recogniser do not take for text are doubtful, and the
// blocks and picture candidates inside a doubtful area are judged one by
// one; those that are not text are demoted to small components and leave
// the layout. Recognition goes through the page context's
// recogniser (engine/layout/regions/recognition_judgements.h).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/segmentation/pending_areas.h"

// Kinds of objects judged in an area.
inline constexpr int kAreaObjectsBlocks = 100;
inline constexpr int kAreaObjectsPictures = 101;

// Marks doubtful (flag 1) every area of the row-cut list, then of the
// column-cut list, lying wholly outside pendingCutBounds().centralBox whose
// classification says: text (100) that recognition does not confirm;
// picture (101) with a black-pixel density outside [0.1, 0.5] (the count is
// kept in the node's pixels), a natural-log aspect of 1.6 or more either
// way, or a picture by the projection test; mixed (104) with such an
// aspect, a picture by the second projection test, or text recognition
// does not confirm. 1, or -111 when the classifier or recognition runs out
// of memory.
[[nodiscard]] int judgeMarginAreas(LayoutState& state);

// Judges the blocks (state.outlines) and then the picture candidates
// (state.pictures) of every doubtful area with judgeObjectsInArea. Mode 0
// is the only mode: an object is examined when it lies wholly inside the
// area grown by 5 %; other modes change nothing. 1 or -111.
[[nodiscard]] int judgePendingAreasByRecog(LayoutState& state, int mode);

// Judges the objects of *objects lying wholly inside `area` grown by 5 % of
// its width and height on each side (clipped to the image); `kind` says
// what they are (kAreaObjectsBlocks or kAreaObjectsPictures). A picture
// candidate stays when its log aspect lies strictly inside +-1.6 and its
// density in [0.1, 0.5]. A block stays by its position in the margin band
// and the classifier's answer, or when recognition reads it as text. An
// object that does not stay is appended to state.tinyOutlines (its
// rectangle and pixel count) and deleted with its lines. 1 or -111.
[[nodiscard]] int judgeObjectsInArea(LayoutState& state, Outline** objects, const CandidateArea& area, int kind);
