#pragma once
// Size tests of character boxes against their line (chkCharHSize,
// chkCharSize, chkCharVSize) and the fit of a box to its ink (fitOutline)
// (box_measures.cpp).

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// The engine's character box and text line (records/records.h).
struct Recg;
struct TextLine;

// Whether a box is of plausible character size for its line: the full size
// its first code implies (getStdWidth / getStdHeight) lies within `percent`
// of the line's stdWidth (chkCharHSize, horizontal lines), of both stdWidth
// and stdHeight (chkCharSize, horizontal lines) or of stdHeight
// (chkCharVSize, vertical lines, upright forms). A line without standard
// sizes rejects nothing. 1 yes, 0 no or bad arguments.
QUVEL_C_EXPORT std::int16_t chkCharHSize(const Recg* box, const TextLine* line, std::int16_t percent);
QUVEL_C_EXPORT std::int16_t chkCharSize(const Recg* box, const TextLine* line, std::int16_t percent);
QUVEL_C_EXPORT std::int16_t chkCharVSize(const Recg* box, const TextLine* line, std::int16_t percent);

// Shrinks the box's rectangle to the ink inside it (clipped to the picture).
// The picture is 1-bit (bit 7 leftmost, set = black) and only its pixel
// pointer, bytes per row and height are read. A box without ink keeps its
// rectangle. Returns 1, 0 for bad arguments.
QUVEL_C_EXPORT std::int16_t fitOutline(const CPICT_INFO* image, Recg* box);
