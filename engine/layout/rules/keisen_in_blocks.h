#pragma once
// Ruled lines inside text blocks.

#include "engine/layout/measures/layout_state.h"

// Deletes every ruled line of state.hLines and state.vLines that lies
// strictly inside a block of state.outlines (no end on or beyond the
// block's border). Returns 1.
int deleteKeisenInBlock(LayoutState& state);
