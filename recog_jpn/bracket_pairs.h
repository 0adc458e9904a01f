#pragma once
// The fourth correction of a line's chosen list: every corner bracket that
// opens is paired with the next closing one at the same depth, and a pair
// of different kinds (「 with 』, 『 with 」) is settled on one kind from
// the candidates of both boxes, their distances and a fresh reading.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Pairs the brackets of the chosen list. Always 1.
std::int16_t bracketPairPass(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first,
                             std::int32_t direction);

// Scans from the box after `opener` (from `start` when there is none) and
// sets `end` to the box where the scan stopped: the closer that ended the
// opener's pair, or `head` when the list ran out.
void pairBrackets(CPICT_INFO* image, Recg* head, Recg* start, Recg* opener, Recg** end, int openerKind,
                  std::int32_t direction);

// A footnote mark [12] whose closing (opening) bracket was read as some
// other narrow upright sign: the box after ［ and one to three digits (before
// the digits and ］) reads as the bracket when it is about as tall as the
// other bracket and clearly taller than the digits. Horizontal lines only.
void readFootnoteMarks(TextLine* line, Recg* head);

// 0 for 「, 1 for 『, else -1; and the same for 」 and 』.
int openBracketIndex(const Recg* box);
int closeBracketIndex(const Recg* box);

}  // namespace quvel::kestrun
