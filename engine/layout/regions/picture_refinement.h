#pragma once
// Steps on an area's picture candidates between classification and
// segmentation: confirming candidates that hold no characters, merging
// near small candidates, growing unconfirmed candidates over the components
// they overlap, and merging near-coinciding candidates. u = dpi x 4 / 100
// of state.image's working resolution; cw, ch the area's character size.

#include "engine/layout/measures/layout_state.h"

// Nothing when attribute byte 1 is 2 or state.outlines or state.pictures is
// empty.
// 1. Each candidate P not marked 552 and no larger than trunc(50 u) both
//    ways that the region classifier calls neither 100, 103 nor 104: when
//    the components of state.outlines inside P of character size (40 % to
//    130 % of cw and of ch) cover no more than 5 % of P's area, P gets mark
//    552 and the components inside it and the tiny components overlapping
//    it are deleted.
// 2. With g = trunc(2.5 u) and L = trunc(60 u): a candidate A no larger
//    than L both ways takes in each candidate B no larger than L within g
//    of it (looked for from the first candidate until one starts below A)
//    when the union stays below L in both directions: A gets the union box,
//    mark 552 when both had it (else 553) and both pixel counts; B is
//    deleted and the look starts again.
// Returns 1, or kNoMemory when memory runs out (also in the classifier).
int refinePictures(LayoutState& state);

// Nothing when attribute byte 1 is 2 or a list is empty. Each candidate not
// marked 552 grows to the union with every component of state.outlines it
// overlaps, walking the components in top-edge order up to the first that
// starts below its bottom edge and starting again after each growth (a
// component is taken once). state.outlines is not changed.
// Returns 1, or kNoMemory when memory runs out.
int growPictureBoxes(LayoutState& state);

// Merges candidates of `candidates` (usually state.pictures) with t =
// trunc(2 u), after sorting state.outlines by top then left edge:
// 1. near-coinciding pairs P, Q (|P.x1 - Q.x1 + 1| <= t and so on for the
//    four sides): P takes the union (mark 552 when Q had it), the region
//    classifier judges P (101: checkPictureProfile, 104:
//    checkPictureProfileBoth); a confirmed P gets mark 552 and the
//    components of state.outlines inside it are deleted; Q is deleted and
//    the look starts again;
// 2. pairs of candidates that were at most trunc(100 u) wide or high before
//    this step, within t of each other, whose union is at most trunc(100 u)
//    wide and high: the same union, test and deletion.
// Every candidate then has kind 101. Returns 1, or kNoMemory when memory runs
// out (also in the classifier).
int mergePictureCandidates(Outline* candidates, LayoutState& state);
