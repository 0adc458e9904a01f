#pragma once
// The candidate areas of the recursive area cut: four process-wide lists
// (row gaps, column gaps, the areas cut at rows and those cut at columns)
// that belong to the region being laid out, and the bounds rectangles the
// cut and its judgements measure against.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// One candidate area or cut gap. Lists are circular with a sentinel; a new
// node and a sentinel start with the rectangle, narrow, leaf and doubtful
// at -1 and pixels at 0; a flag counts as set only when it is 1.
struct CandidateArea {
  CandidateArea* prev;
  CandidateArea* next;
  std::int32_t x1, y1, x2, y2;
  std::int32_t pixels;    // black pixels, counted when the area is judged as a picture
  std::int32_t narrow;    // 1: the cut gap was no longer than the inner minimum run
  std::int32_t leaf;      // 1: no further cut inside the area
  std::int32_t doubtful;  // 1: the area was judged not text
};

// The four lists (null sentinel: empty).
struct PendingAreaLists {
  CandidateArea* rowGaps;
  CandidateArea* columnGaps;
  CandidateArea* rowAreas;
  CandidateArea* columnAreas;
};

// The lists of the region being laid out.
PendingAreaLists& pendingAreaLists();

// Appends a node with the rectangle to *list (its sentinel made first when
// absent); the node, or null when memory runs out.
CandidateArea* appendCandidateArea(CandidateArea** list, const quvel::Rect& rect);

// Nodes of a list, its sentinel not counted.
int numberOfCandidateAreas(const CandidateArea* list);

// Frees every node of the four lists with their sentinels and empties them.
void freePendingAreaLists();

// Nonzero while one of the four lists holds a node.
int pendingAreasHeld();

// The bounds rectangles, rebuilt for each region.
struct CutBounds {
  quvel::Rect objectBox;      // pictures counted in the profiles lie inside it
  quvel::Rect rowRuleBox;     // horizontal ruled lines counted in the row profile
  quvel::Rect columnRuleBox;  // vertical ruled lines counted in the column profile
  quvel::Rect centralBox;     // inner / outer test of gaps and areas
  quvel::Rect marginBandBox;  // the fifths used when judging blocks
};

// `box` less ay % of its height at top and bottom and bx % of its width at
// left and right; `fallback` when the result is inverted.
quvel::Rect shrinkBounds(const quvel::Rect& box, int ay, int bx, const quvel::Rect& fallback);

// The side share of centralBox on an image of width x height: 10 on an
// upright page, 20 from a width of 1.415 heights on, between them growing
// with the aspect ratio.
int centralSidePercent(std::int32_t width, std::int32_t height);

// The bounding box of the region's objects (blocks more than half a
// character wide or high, picture candidates, table regions and ruled
// lines), else areaRect; and the five rectangles made from it.
quvel::Rect objectBounds(const LayoutState& state);
CutBounds cutBoundsOf(const LayoutState& state);

// The bounds rectangles of the region being laid out: set by the area cut
// when it builds the lists, read by the judgements of its areas.
CutBounds& pendingCutBounds();
