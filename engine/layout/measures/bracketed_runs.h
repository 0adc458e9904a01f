#pragma once
// Re-layout of poorly read bracketed runs. Text between brackets is often
// set in another size or spacing (a reading, a note, a reference) and the
// line segmentation of the text around it can cut it badly. After a field
// is recognised, the first confidently read opening bracket of a line and
// the first confidently read closing bracket after it delimit a run; when
// the characters between them read badly on average, the run's rectangle
// is laid out again as a small text-only area and read afresh, and the new
// reading replaces the old boxes between the brackets when its mean
// distance is strictly lower.
//
// A box is confident when it has a candidate, its first code is not 0x8140
// and its first distance is at most 800. Only the first run of a line is
// looked at. The temporary layout is the page's layout main (layOutAgain);
// its recognition and mean distance are the page's recognisers'
// (recognizeRegionFlds, listMeanDistances).

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Whether a recognised box counts towards a mean distance: it has a
// candidate and a nonzero first distance, and its first code lies outside
// 0x8140-0x81FF and is none of 0x8250, 0x8268, 0x828C and 0x88EA (stroke-like
// characters whose distances say little).
bool countsForMeanDistance(const Recg& box);

// Every field of the list whose European flag is not 1: a text or cell-text
// field with lines, and each such cell of a table. 1, or the first result
// of relayoutBracketedRuns below 1.
int relayoutBracketedRunsInList(const PageContext& page, Fld* list, CPICT_INFO* image, CPICT_INFO* context);

// The runs of one text or cell-text field (other kinds are left alone).
// 1, kNoMemory, or a failing result of the temporary layout's recognition. Boxes
// replaced in earlier lines stay replaced after a failure.
int relayoutBracketedRuns(const PageContext& page, Fld* field, CPICT_INFO* image, CPICT_INFO* context);

// Lays out `rect` as one text-only area with the field's attributes into
// `out` (its five lists are overwritten) and recognises its result fields.
// 1, kNoMemory, or the recognition's failing result.
int layoutRunAsArea(const PageContext& page, LayoutFlds* out, const quvel::Rect& rect, CPICT_INFO* image,
                    const AreaAttributes& attributes, CPICT_INFO* context);

// Moves the chosen boxes of every line of the list to the end of *out; the
// lines lose their chosen and work lists. 1, or kNoMemory.
int takeRecognisedBoxes(Fld* list, Recg** out);
