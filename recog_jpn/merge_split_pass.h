#pragma once
// The first correction of a line's chosen list: three middle dots become
// one ellipsis, two closing single quotes one closing double quote, a
// middle dot and ソ, ノ or ン that read together as ッ become ッ, the flat
// bars of a long vowel mark that specks or thin print cut apart become one
// bar (the look-alike pass then decides ー, － or 一), and a chosen box that
// stands for the merge code, an arrow, or a character run together with a
// closing parenthesis after an open one is put back as the boxes it was
// made of.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Walks the chosen list from `first` to `head`. 1; -110 when a new box
// cannot be had (merges made so far stay; the box that could not be
// replaced stays in the list).
std::int16_t mergeSplitPass(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);

// The box of the box list (or of an alternatives chain hanging from one)
// whose alternatives pointer leads to a box with exactly `box`'s rectangle;
// the first in list order, null when none.
Recg* findAlternativeOwner(Recg* boxList, const Recg* box);

// 1 when, walking back from the box over the field's chosen lists, （ comes
// before ）; else 0.
std::int16_t openParenBefore(const TextLine* line, const Recg* box);

}  // namespace quvel::kestrun
