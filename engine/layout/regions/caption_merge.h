#pragma once
// The caption merge of an area's result fields: small text fields (a
// caption, a label) and picture pieces next to a picture field are taken
// into the picture field's rectangle, and the fields taken in are deleted.
// The region pipeline runs it while the caption switch is on.

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Merges, pass after pass until a pass merges nothing, into every picture
// field (kind 101 or 104) the picture fields lying within one character
// size of it and the small text fields that its distance, position and the
// region classifier admit. Sizes are the state's charWidth and charHeight;
// state.innerAreaRect tells how far the picture reaches into the area.
// Returns 1, or kNoMemory when a classification runs out of memory (the merges
// made before stay).
int mergeCaptionFlds(LayoutState& state, Fld** fields);
