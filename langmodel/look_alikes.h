#pragma once
// Codes the recogniser cannot tell apart by shape alone, as the corrector
// weighs them:
//   - shapeTwin: katakana (and the long vowel mark) and the kanji drawn
//     alike (カ and 力, ー and 一), which only the words around them decide.
// Greek and Cyrillic letters go by their script (recog_jpn/letter_script.h).

#include <cstdint>

namespace quvel::langmodel {

// The code drawn alike to `code` (CP932) in text written as `vertical`
// says, or 0 when it has none. The long vowel mark ー stands upright in
// vertical text, so only horizontal text pairs it with 一.
std::uint16_t shapeTwin(std::uint16_t code, bool vertical);

}  // namespace quvel::langmodel
