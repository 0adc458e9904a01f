#pragma once
// Confirmation of a picture candidate from the projection profiles of its
// black pixels against the components lying inside it: text shows as
// columns and rows whose ink is explained by the character components, a
// picture as ink the components do not account for. These are the picture
// tests after a region-classifier verdict of 101 (checkPictureProfile) and
// of 104 (checkPictureProfileBoth).

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/imageio/cpict_info.h"

// After a 101 verdict with picture probability p1: 0 when p1 < 0.6, 1 when
// p1 >= 0.7. Otherwise, over the component's box (W x H): cb, rb = black
// pixels per column and per row of `image`; cc, rc = for every other
// component of state.outlines wholly inside the box, its height added over
// its columns and its width over its rows. qa, qb count the columns with
// cb < 2 x cc in the first quarter (0 .. (W - 1) / 4) and the last quarter
// (3 (W - 1) / 4 .. W - 1), qc, qd the rows likewise. 0 when qa, qb > W / 8
// or qc, qd > H / 8, else 1. 1 when a profile array cannot be had.
int checkPictureProfile(const LayoutState& state, const CPICT_INFO* image, const Outline& component, double p1);

// After a 104 verdict: 0 when (p1 - p2 < 0.05, p2 < p1 and p2 < 0.6), or
// p1 < 0.55, or p2 < 0.55. Otherwise the profiles above: 0 when qa + qb >
// W / 4 or qc + qd > H / 4, else 1. 1 when a profile array cannot be had.
int checkPictureProfileBoth(const LayoutState& state, const CPICT_INFO* image, const Outline& component, double p1,
                            double p2);
