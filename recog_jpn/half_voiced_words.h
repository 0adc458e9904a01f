#pragma once
// A katakana of the ハ row read without its ゜: in light print the thin ring
// breaks into specks that are dropped (パ read ハ) or read as ゛ (パ read
// バ). The box takes its ゜ form when only that form spells a whole word of
// the context dictionary with its neighbours; the ring's form of the code.

#include <cstdint>

#include "recog_jpn/context_dictionary.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// The ゜ form of ハ..ホ and of their ゛ forms バ..ボ; 0 for any other code.
std::uint16_t halfVoicedForm(std::uint16_t code);

// Checks every box from `first` to `head` of the line's chosen list and
// puts the ゜ form first in a box where it alone spells a whole word of at
// least three characters (or one two longer than any the reading spells).
// Always 1 (kRcgOk); nothing changes when the match lists cannot be had.
std::int16_t halfVoicedWordCheckWith(const ContextDictionary& dictionary, TextLine* line, Recg* head, Recg* first);

}  // namespace quvel::kestrun
