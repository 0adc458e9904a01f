#pragma once
// The field's character model (Fld::charWidth, charHeight, charGap and the
// refHeight they refer to) re-estimated from the boxes of its lines, and
// scaled to every line's standard sizes. With the overlap merges
// (overlap_merge.h) these make the field pre-pass, run once per field
// before its lines are recognised:
//   mergeOverlapsTight, mergeOverlapsLoose, estimateCharModel,
//   scaleModelToLines (vertical: the v... twins in the same order).
// All return 1; none fails.

#include "records/records.h"

// Runs the size, gap and height statistics (char_model_statistics.h) and,
// only when all three succeed, replaces charWidth, charHeight, charGap and
// refHeight by their results. Every box ends with kind -1.
int estimateCharModel(Fld* field);
int vEstimateCharModel(Fld* field);

// Gives every line the model scaled by its height H against refHeight
// (vertical: its width W): stdWidth = charWidth * H / refHeight, stdHeight,
// stdGap likewise, stdPitch = (charWidth + charGap) * H / refHeight
// (vertical: (charHeight + charGap) * W / refHeight), in real arithmetic,
// truncated; a result of 0 becomes 1. A refHeight below 1 is taken as the
// line's own size: the line gets the model unscaled.
int scaleModelToLines(Fld* field);
int vScaleModelToLines(Fld* field);
