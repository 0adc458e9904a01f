#pragma once
// Spaces inside recognised lines: full-width spaces where a Japanese line
// leaves room for whole characters, word spaces between full-width Latin
// words, and leading spaces where a line starts right of its field's edge.
// Spaces are boxes linked into a line's result list (TextLine::chosen):
// code 0x8140 as the only candidate, distance 0, kind 0; spaces made from
// gap statistics or at a line's end carry attribute 2.
//
// Lines are read with their size statistics (stdWidth, stdHeight, stdGap)
// and the field's character model (charWidth, charHeight, charGap).

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Attribute word of a space made from gap statistics or at a line end.
inline constexpr std::int16_t kSpaceMarked = 2;

// Spaces of a recognised field: frees every line's work list, runs the
// Japanese-English spacing of full-width Latin runs (while it is switched on
// and the field is not European), then, when the field's space switch is
// set and no dotted separator crosses an automatically laid-out field, the
// spaces of each line by its writing and language. `image` is the page
// image (its working resolution is read), `flds` the page's field lists
// (its separator lists are read); either may be null. Returns 1, kNoMemory when
// a space cannot be allocated (the spaces made so far stay), or the failure
// of a step.
QUVEL_C_EXPORT int insertBlancCode(Fld* field, CPICT_INFO* image, LayoutFlds* flds);

// The process-wide switch of the Japanese-English spacing, initially 1.
// SetJpEnglishSpace stores 1 for a nonzero `on`, else 0, and returns the
// stored value; GetJpEnglishSpace returns it.
QUVEL_C_EXPORT int SetJpEnglishSpace(int on);
QUVEL_C_EXPORT int GetJpEnglishSpace();

// Whether the field is read as English: European flag 1, or flag 0 with
// language code 1.
bool isEnglishFld(const Fld& field);

// Links a space box over (x1, y1)-(x2, y2) after `after`. 1 or kNoMemory.
int insertSpaceBox(Recg* after, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int16_t attribute);

// The mean gap between neighbouring boxes of `list` (gap = next x1 - x2 -
// 1, negative as 0) after dropping gaps outside two deviations of the gaps
// up to `limit`. False when no gap is at most `limit` or none lies in the band.
bool meanGap(const Recg* list, int limit, double* mean);

// The spaces of one horizontal line of a Japanese field (kind 103 gives a
// fixed gap of a fifth of the width): full-width spaces in gaps of whole
// character pitches, then the word spaces of full-width Latin words. 1 or kNoMemory.
int insertJapaneseSpaces(TextLine* line, const CPICT_INFO* image, int fieldKind);

// Word spaces between full-width Latin words (and between such words and
// digits) inside a Japanese line. 1 or kNoMemory.
int insertLatinWordSpaces(const CPICT_INFO* image, TextLine* line);

// Spaces before a horizontal line that starts at least a character width
// right of the field's left edge, one per character pitch; the line's x1
// becomes the field's. Marked in an English field. 1 or kNoMemory.
int insertLeadingSpaces(TextLine* line, const Fld* field);

// The mirror at the line's end against the field's right edge; all marked.
// 1 or kNoMemory.
int insertTrailingSpaces(TextLine* line, const Fld* field);

// The vertical twins: full-width spaces along y, and leading spaces against
// the field's top edge (unmarked). 1 or kNoMemory.
int insertJapaneseSpacesV(TextLine* line, int fieldKind);
int insertLeadingSpacesV(TextLine* line, const Fld* field);
