#pragma once
// The second correction of a line's chosen list: for each box whose first
// code belongs to a family of look-alikes (ロ/口, エ/工, 二/ニ, す/寸, ー/－/一,
// １/Ｉ/ｌ, へ/ヘ, rings, brackets read as bars ...), the member that fits
// the script of its neighbours, its size against the line's standard size,
// the gaps to its neighbours, or its ink (an unbroken upright bar among
// the Latin letters of a vertical line is a letter in the middle of the
// line and ＿ along its left edge, not a hyphen; one that follows on from a
// hiragana or a kanji before a hiragana is a し that lost its hook; a ・
// at the right end of an empty cell is what light print left of mincho's
// 一).

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Judges each box once, in list order. 1; -110 when the column or row
// projection of a bar cannot be had (boxes before it keep their changes).
std::int16_t lookAlikePass(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);

// 1 when the box is not the head, reads カ, か or 力, and the box after it
// (not the head) reads 月.
std::int16_t isMonthCounter(const Recg* box, const Recg* head);

// 1 when, walking back from the box over the field's chosen lists, 「 comes
// before 」; else 0.
std::int16_t openCornerBracketBefore(const TextLine* line, const Recg* box);

}  // namespace quvel::kestrun
