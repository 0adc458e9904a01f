#pragma once
// Joining the pieces of one ruled line: merging pieces that overlap or
// nearly touch along one straight line, and joining collinear pieces across
// a short gap whose pixels lie along the line. Distances come from the
// scaled ruled-line parameters (keisen_params.h). Null lists are left alone.

#include <cstdint>

#include "records/keisen.h"
#include "records/outline.h"
#include "platform/imageio/cpict_info.h"

// Merges pieces of horizontal lines; `horizontal` is in its standing order
// (sortHKeisen), `vertical` (left to right, or null) separates cells. For
// each line L:
//  1. candidates D: middle height within 3 x hMergeDistance of L's (compared
//     on y1 + y2 against 6 x hMergeDistance; the scan stops past it), and
//     within hMergeReach of L's ends along it;
//  2. distance of D from the line through L: of the middle of D's part
//     facing L when they overlap along x (D's heights there taken on D's
//     own line, integer arithmetic), else of D's middle;
//  3. E the nearest (first on ties); none, or farther than hMergeDistance:
//     L stays;
//  4. when E lies wholly beside L and vertical lines exist: for the two
//     facing ends, the vertical line with an end nearest to each (closer
//     than the ends are to each other); two different nearest lines mean two
//     cells: L stays;
//  5. L takes E's outer end points, or only E's x extent when L is at least
//     20 times as long as E; E is deleted and L looked at again.
// Ends with sortHKeisen.
void mergeHKeisen(Keisen* horizontal, const Keisen* vertical);

// The vertical twin with vMergeDistance and vMergeReach; the candidate
// window compares the integer halves (x1 + x2) / 2 against 3 x
// vMergeDistance. Ends with sortVKeisen.
void mergeVKeisen(Keisen* vertical, const Keisen* horizontal);

// Joins horizontal lines across gaps. For each line L, the later lines D of
// the list whose slope differs from L's by at most 0.5, whose middle
// (integer halves) lies closer than 0.5 mm to the line through L and which
// lie wholly beside L are candidates; E is the one with the smallest gap
// (first on ties). When gap + 1 <= 6.0 mm (cut off) and isHKeisenProfile
// accepts the gap rectangle (between the facing ends, 0.5 mm above and below
// them) at L's slope with `vertical` as crossing lines, `components` as
// characters and a black limit of 50 %, L takes E's far end, E is deleted
// and the walk starts again from the first line. Ends with sortHKeisen.
// Returns 1 or kNoMemory.
int connectHKeisen(Keisen* horizontal, const Keisen* vertical, const Outline* components, const CPICT_INFO& image);

// The vertical twin with isVKeisenProfile; ends with sortVKeisen.
int connectVKeisen(Keisen* vertical, const Keisen* horizontal, const Outline* components, const CPICT_INFO& image);
