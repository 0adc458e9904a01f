#pragma once
// Codes the recogniser cannot tell apart by shape alone, as the corrector
// weighs them:
//   - shapeTwin: kana, kanji and signs drawn alike (カ and 力, ー and 一),
//     which only the text around them decides;
//   - letterScript: Greek and Cyrillic letters, which share their shapes
//     with Latin letters and kana strokes and belong in Japanese or Latin
//     text only inside a word of their own script.

#include <cstdint>

namespace quvel::langmodel {

// The code drawn alike to `code` (CP932), or 0 when it has none.
std::uint16_t shapeTwin(std::uint16_t code);

enum class LetterScript : std::uint8_t { Other, Greek, Cyrillic };

// The script of a CP932 Greek or Cyrillic letter; Other for every other code.
LetterScript letterScript(std::uint16_t code);

}  // namespace quvel::langmodel
