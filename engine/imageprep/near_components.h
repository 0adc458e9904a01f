#pragma once
// Merging of components whose boxes lie close together (the parts of one
// letter) in an Outline list.

#include <cstdint>

#include "records/outline.h"

// Sorts the list by top edge, then grows each node's box over every other
// node whose box, widened by `tolerance` pixels on every side, overlaps it,
// and deletes the absorbed node. Forward from a node the walk stops at the
// first node whose top lies more than `reach` below the node's bottom;
// backward, at the first whose bottom lies more than `reach` above its top;
// after each absorption the walk restarts next to the node. Pixel counts are
// kept, not added. A negative tolerance demands a real overlap of that many
// pixels. Returns 1 (also for a null list).
int mergeNearComponents(Outline* list, std::int32_t reach, std::int32_t tolerance);
