#pragma once
// Dense crossing areas of whole-page ruled-line detection: hatching and
// grids of small cells give many crossings of the raw horizontal and
// vertical runs close together. The crossing points are collected, grouped
// into clusters and the clusters into areas, and the lines are cut out of
// the areas and clusters, so that no ruled line is reported inside them.
// Lengths are in pixels of the image's working resolution.

#include "records/keisen.h"
#include "records/outline.h"
#include "platform/imageio/cpict_info.h"

// Three component lists (null = none), all owned: the crossing points, each
// a box (x, y, x + 1, y + 1) of kind 0; the clusters of points; the dense
// areas made of clusters.
struct CrossingLists {
  Outline* points;
  Outline* clusters;
  Outline* areas;
};

// Frees the three lists and leaves them null.
void freeCrossingLists(CrossingLists& crossings);

// Appends to crossings.points a point (v.x1, h.y1) for every horizontal line
// h and vertical line v with v.y1 <= h.y1, v.y2 >= h.y2, h.x1 <= v.x1 and
// v.x2 <= h.x2 (both lists in their standing order; nothing happens when
// either is null). The vertical list is searched in top-end order and put
// back in its standing order. Returns 1 or kNoMemory.
int collectKeisenCrossings(CrossingLists& crossings, KeisenLists& lists);

// Groups the points, with c1..c4 = 1.0, 2.0, 3.0 and 4.0 mm (cut off; at
// least 10, 20, 30 and 40 pixels):
//  1. the points are put in top-then-left order;
//  2. each point D up to c3 high absorbs the other points within c1 of its
//     growing box (a point ending more than c1 above D leaves the search for
//     good, the first starting more than c1 below ends it) until it is more
//     than c3 high;
//  3. clusters smaller than c2 both ways are deleted; the rest, in top-edge
//     order, become crossings.clusters (points becomes null);
//  4. a copy of the clusters becomes crossings.areas; each area takes in
//     the other areas within c4 of it (above, left, right; the search ends
//     at the first more than c4 below);
//  5. an area covered by less than 60 % (box areas of the clusters meeting
//     it) is deleted.
// Nothing happens without points. Returns 1 or kNoMemory.
int groupCrossingPoints(CrossingLists& crossings, const CPICT_INFO& image);

// Cuts the lines out of the areas, then out of the clusters, each box
// widened by r = 1.0 mm (at least 10 pixels): a line wholly inside the
// widened box is deleted; one reaching into it from one side is cut back to
// the box's edge; one spanning it is split at the box's edges (the new piece
// has flag 1 and is placed by its middle). The lists stay in their standing
// order. Returns 1 or kNoMemory.
int cutKeisenAtCrossingAreas(KeisenLists& lists, CrossingLists& crossings, const CPICT_INFO& image);
