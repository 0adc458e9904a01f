#pragma once
// Ruled-line detection: the horizontal and vertical ruled lines of a 1-bit
// image, as a pair of Keisen lists (horizontal lines top to bottom, vertical
// lines left to right, each list holding at least one line or null).
//
// The image argument is an engine image record (keisen_outlines.h): the
// picture in its first record, room for its one-eighth reduction in record
// kKeisenReducedRecord. Lengths come from the ruled-line parameters
// (keisen_params.h), scaled by extractKeisen. `recognition` is what the
// component pass's work state asks about the recognisers (the Chinese mode
// of its size classes): the caller's own, since the detection has no page
// of its own.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "engine/layout/rules/keisen_outlines.h"
#include "records/keisen.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Scales the parameters to the image's working resolution, frees both
// lists of *lists and detects anew (detectPageKeisen). The caller owns the
// lists it gets. Returns 0 when the image has no pixels (the lists are then
// untouched), kNoMemory when memory runs out (both lists freed), else 1.
int extractKeisen(KeisenLists* lists, CPICT_INFO* image, std::int16_t mode, const RecognitionPort& recognition);

// Detects into *lists (freed first) without scaling the parameters: 1 at
// once when the image has no pixels; after detectKeisen, a list without a
// line is freed; a detection stopped by the component limit leaves both
// null. Returns 1, or kNoMemory (both lists freed).
int detectPageKeisen(CPICT_INFO* image, KeisenLists* lists, std::int16_t mode, const RecognitionPort& recognition);

// The detection itself, into two null lists:
//  1-2. horizontal runs (joined over rows within 0.2 mm, at least 3 px),
//       vertical runs;
//  3.   mode 0: lines cut out of dense crossing areas;
//  4-6. lines shorter than minHLength / minVLength, or tilted more than 3
//       degrees, are deleted;
//  7.   the component pass (extractOutlineForKeisen);
//  8.   short lines are checked (checkShortHKeisen, checkShortVKeisen);
//  9.   the components the lines cross are deleted;
//  10-12. pieces merged, joined across gaps, merged again;
//  13.  lines tilted more than 1.5 degrees are deleted.
// Returns 1; 0 when the component extraction reached its limit (the lists
// hold what was found so far; the caller discards them); kNoMemory; or the
// failing result of the reduction in mode 0.
int detectKeisen(KeisenLists& lists, CPICT_INFO* image, std::int16_t mode, const RecognitionPort& recognition);

// Flag values of redetectKeisenInRect that only remove the lines of the
// rectangle.
inline constexpr std::int8_t kKeisenRemoveOnly = -2;
inline constexpr std::int8_t kKeisenRemoveOnlyToo = -3;

// Detects the ruled lines of one rectangle of the page again, with the
// parameters as the last extractKeisen left them. The rectangle is clipped
// to the image in place. With flag -2 or -3 the parts of the page's lines
// inside the rectangle are only removed (cutHKeisenInRect,
// cutVKeisenInRect). Otherwise the rectangle is copied out and searched
// first; only when that worked are the page's lines cut at the rectangle
// and the new ones (in page coordinates) added, so that a failure leaves
// the page's lines as they were. Both page lists end in their standing
// order. Returns 1 (also when nothing was found), kNoMemory, or the failing
// result of the copy or of the reduction.
int redetectKeisenInRect(KeisenLists* pageLines, CPICT_INFO* image, quvel::Rect* rect, std::int16_t mode,
                         std::int8_t flag, const RecognitionPort& recognition);
