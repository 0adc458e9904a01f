#pragma once
// The component steps of ruled-line detection: the component pass, which
// builds the page's components in a temporary layout work state, classifies
// them and lets the layout's ruled-line validation reject lines; and the
// deletion of the components a ruled line crosses.
//
// Detection works on an engine image record: a page image slot of
// kKeisenImageRecords picture records whose first is the 1-bit image
// (bit 7 leftmost, set bit black; bytes per row x 8 wide) and whose record
// kKeisenReducedRecord holds its one-eighth reduction, empty until made.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/keisen.h"
#include "records/outline.h"
#include "platform/imageio/cpict_info.h"

inline constexpr int kKeisenImageRecords = 5;
inline constexpr int kKeisenReducedRecord = 3;

// Detection modes.
enum : std::int16_t {
  kKeisenWholePage = 0,      // crossing areas, picture cleaning, the one-eighth pass
  kKeisenRegion = 1,         // inside the region pipeline: its own classification
  kKeisenBinarization = 2,   // for the line-driven binarisation: mode 0 without the extras
};

// The component pass. With m = 0.8 mm (at least 20 pixels):
//  1. a work state over the whole image (area code 255 in mode 1, else 1;
//     in mode 2 attribute byte 1 is 2, which keeps the first classification
//     pass and the picture cleaning still), the layout thresholds scaled for
//     the image's resolution;
//  2. the components of at least m (width plus height), limit 1,000,000;
//     the writing direction and character size;
//  3. mode 0: picture candidates from the one-eighth reduction (made in the
//     record when empty) added to the components;
//  4. filterOutlineForKeisen;
//  5. the components are handed out in *components (top-edge order; null
//     when there are none) and the reduction is released.
// Returns 1; 0 when the extraction reached its limit (*components null);
// kNoMemory; or the failing result of the reduction (mode 0).
// The work state reads with `recognition` (a detection has no page).
int extractOutlineForKeisen(KeisenLists& lists, CPICT_INFO* image, Outline** components, std::int16_t mode,
                            const RecognitionPort& recognition);

// The classification and clean-up of the component pass, in this order:
// classifyOutlineForKeisen (mode 1: classifyAutomaticOutline); mode 0:
// cleanPictureOutlineForKeisen; deleteInnerSmallOutline,
// mergeOverlappedOutline, absorbSmallOutline, deleteFrameOutline; the
// classification again; mergePictureCandidates on state.pictures; every
// line made active (flag 1) and validateKeisenInRegion; the lines it
// switched off are deleted and both lists put back in their standing order.
// Returns 1 or kNoMemory.
int filterOutlineForKeisen(LayoutState& state, KeisenLists& lists, std::int16_t mode);

// Deletes the components that a ruled line crosses (isHKeisenCrossRect,
// isVKeisenCrossRect). The lines are put in their standing order; the
// components keep their order, every kind becomes 0. A null list is
// skipped. Returns 1 or kNoMemory.
int deleteOutlineCrossedByKeisen(Outline* components, KeisenLists& lists);
