#pragma once
// A katakana of the ハ row read with the ring of ゜ wrong: in light print
// the thin ring breaks into specks that are dropped (パ read ハ) or read as
// ゛ (パ read バ); in heavy or blurred print the two strokes of ゛ run into a
// blot read as the ring (バ read パ), and a blot of noise by the letter
// reads as one (フ read プ). The box takes the ring's form, or drops the
// ring for the plain or ゛ form, when only that form spells a whole word of
// the context dictionary with its neighbours. The plain and ゛ forms are
// not traded for each other: that turned more right readings into other
// words (ビュー into ヒュー, ト into ド) than it mended.

#include <cstdint>

#include "recog_jpn/context_dictionary.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// The ゜ form of ハ..ホ and of their ゛ forms バ..ボ; 0 for any other code.
std::uint16_t halfVoicedForm(std::uint16_t code);

// The forms a katakana of the ハ row may be taken for: the ゜ form of a
// plain or ゛ one, the plain and ゛ forms of a ゜ one; none for any other
// code.
struct KatakanaForms {
  std::uint16_t codes[2] = {0, 0};
  int count = 0;
};
KatakanaForms otherVoicingForms(std::uint16_t code);

// Checks every box from `first` to `head` of the line's chosen list and
// puts another form first in a box where it alone spells a whole word of at
// least three characters, four where the ring is dropped (or one two longer
// than any the reading spells); the first such form of otherVoicingForms'
// order.
// Always 1 (kRcgOk); nothing changes when the match lists cannot be had.
std::int16_t halfVoicedWordCheckWith(const ContextDictionary& dictionary, TextLine* line, Recg* head, Recg* first);

}  // namespace quvel::kestrun
