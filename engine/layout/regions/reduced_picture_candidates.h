#pragma once
// Picture candidates from the components of the page's one-eighth image
// (boxes in page coordinates, pixel counts in reduced pixels), and the copy
// of the long ones into an area's component list.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/imageio/cpict_info.h"

// The sizes of the candidate tests at a resolution (dpi), all cut off:
// `big` 60 mm, `narrow` 10 mm, `low` 15 mm, `caption` 5 mm.
struct PictureCandidateSizes {
  std::int32_t big;
  std::int32_t narrow;
  std::int32_t low;
  std::int32_t caption;
};
PictureCandidateSizes pictureCandidateSizes(std::int32_t dpi);

// The duplicate distance of addLongOutlineToLayoutState: 1 mm, cut off.
std::int32_t longCandidateTolerance(std::int32_t dpi);

// Leaves only picture candidates in `list`, each of kind 101 (sizes from
// the working resolution of `image`, the page image):
// 1. in list order a component is deleted when both sides exceed `big`, one
//    side is more than 20 times the other, its pixel count covers less than
//    1.5 % of its box (so about 96 % of the reduced box), its width is at
//    most `narrow` or its height at most `low`; the region classifier then
//    keeps kinds 101 and 104 (as kind 101) and deletes the rest;
// 2. each candidate no larger than `big` both ways (measured before it
//    grows) absorbs every other component at least `caption` high and no
//    larger than `big` whose box touches its own, when the classifier calls
//    the union neither 100 nor 103 (box united, pixel counts added, the
//    other deleted, the walk restarted from the first component);
// 3. every pixel count is multiplied by 40.
// Returns 1; kNoMemory when memory runs out (also in the classifier; the list
// keeps what was done so far).
int detectPictureOutline(Outline* list, CPICT_INFO* image, const PageContext& page);

// Copies the long candidates into state.outlines (created when missing;
// sorted by top edge, which the duplicate search relies on). A candidate is
// long when, in horizontal writing (direction 0 or 2), its width is at
// least 15 character widths and its height at least 2 character heights
// (vertical: 2 widths and 15 heights); other candidates are deleted from
// `candidates`. A component of state.outlines matching a long candidate
// within less than 1 mm on all four sides takes its kind and mark and the
// candidate is deleted; otherwise a new component with the candidate's box,
// kind, mark and pixel count is appended and the candidate stays.
// Returns 1; kNoMemory when a component cannot be appended (earlier copies stay).
int addLongOutlineToLayoutState(Outline* candidates, LayoutState& state);
