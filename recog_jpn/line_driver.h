#pragma once
// The line recognition driver behind the export selectRecogPass
// (kestrun.h): for one text field whose lines the layout engine has cut
// into boxes, it reads every box with its alternatives, measures each line,
// chooses each line's segmentation into its chosen list, runs the later
// passes of the table in line_passes.h and marks doubtful characters.
//
// Steps, in order (a failure ends the run where said):
//   1  the caller's page pixels into the recogniser's page-image record
//   2  whether Latin letters and digits are admitted; the field's mean
//      Japanese distance
//   3  the field's figures (a field that cannot be read: -3, no line touched)
//   4  the field's character kinds
//   5  box pass per line: alternate kinds, line figures, box recognition,
//      size statistics, merge-code split, per-box rules, path choice,
//      English runs, kinds restored
//   6  whole-line re-reading by the second English engine
//   7  on failure so far: on to step 10
//   8  context passes on the chosen lists
//   9  reject marks (also after a failed context pass)
//  10  rrpDpclr on every line, whatever happened before: afterwards no
//      chosen box shares a ring of split parts with the box list, so both
//      lists can be freed on their own.

#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// The recogniser's page-image record as the last call of selectRecogPass
// set it: the caller's pixels, bytes per row and height.
const CPICT_INFO& lineDriverPageImage();

}  // namespace quvel::kestrun
