#pragma once
// A small ッ whose two dots and sweep stand apart in thin print, read as a
// middle dot followed by ソ, ノ or ン: the shape test of such a pair and the
// re-reading of the two boxes as one.

#include "platform/imageio/cpict_info.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// The box reads ・ and the next one (not the list's head) ソ, ノ or ン,
// after a kana (for a line's first box, the previous line's last), and the
// two together fit a small-kana box: at most the line's standard width,
// four fifths of its standard height and 0.7 of the line's height, its top
// at least a sixth of the line's height below the line's top (specks or a
// photocopy's edge may raise the line's top) and its foot in the line's
// lower half, the dot starting left of the sweep and its top within the
// sweep's upper half.
bool smallTsuPairShape(const TextLine* line, const Recg* head, const Recg* box);

// The pair passes the shape test and a copy of the box stretched over both
// reads ッ or ツ first (the two differ only in size). Reads only; the
// caller merges.
bool splitSmallTsu(const CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* box);

}  // namespace quvel::kestrun
