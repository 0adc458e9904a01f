#pragma once
// A hiragana of the は row read with ゜ where Japanese writes ゛: in heavy or
// blurred print the two strokes of ゛ run into one blot that reads as the
// ring (なければ read なけれぱ, あるべき read あるぺき). Inside a word the ゜
// forms of hiragana come after っ or ん (いっぱい, しんぷん) or begin a
// sound word that runs on with っ (ぴったり); after any other hiragana or a
// kanji the box takes its ゛ form.

#include <cstdint>

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// The ゛ form of ぱ ぴ ぷ ぺ ぽ; 0 for any other code.
std::uint16_t voicedFormOfRingHiragana(std::uint16_t code);

// Walks the line's chosen list from `first` to `head` and puts the ゛ form
// first in each box read as a ゜ hiragana after another hiragana (not っ or
// ん) or a kanji, unless っ or ー follows it or it repeats the letter two
// before it (ぱらぱら). Boxes read from a trusted learned template stay.
// The previous line's last box counts as the one before a line's first.
// Always 1 (kRcgOk).
std::int16_t voicedHiraganaCheck(TextLine* line, Recg* head, Recg* first);

}  // namespace quvel::kestrun
