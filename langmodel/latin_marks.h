#pragma once
// Marks beside Latin words, which the model, trained on Japanese text,
// would take for Japanese punctuation:
//   - latinMarkRefuses: whether a candidate may not replace the engine's
//     reading of a period or ideographic comma beside a Latin letter or
//     digit.
//   - latinCaseRefuses: whether a candidate may not replace the engine's
//     capital Latin letter after Japanese text by the small one;
//   - latinTwoLetterCaseRefuses: nor the engine's small letter of a
//     two-letter word after its capital by the capital.
//
// A period the engine read right before a Latin letter or digit opens a
// file name's extension (．ｄｅｂ, ．ｚ); after Japanese text the model
// would read it as 、 。 ， or a dash. After す or ん (ます, ません) the model
// weighs it as before: there a blurred 。 is far likelier. An ideographic comma the engine read
// beside a Latin word (ｄｅｂ、または) stays 、 against ， and 。, which the
// box reads about as near. Either way the box alone tells the marks apart
// (the engine chose by it), the model only guesses from the words.

#include <cstdint>

namespace quvel::langmodel {

// Whether `candidate` (CP932) may not replace the engine's reading
// `engineCode` of a cell whose neighbours in its run are `before` and
// `after` (0 at the run's ends).
bool latinMarkRefuses(std::uint16_t engineCode, std::uint16_t before, std::uint16_t after, std::uint16_t candidate);

// Whether `candidate` may not replace the engine's capital Latin letter
// `engineCode` at the start of a word after Japanese text by the same
// letter in small (full-width or ASCII, either form against either), the
// cell's neighbour before it in its run being `before` (0 at the run's
// start). The engine tells the case by the letter's height against the
// line's other Latin letters (c o s u v w x z differ in nothing else); the
// corrector reads the box alone, where both forms of those letters match
// alike, and its model, trained on Japanese text, reads the Latin words
// that follow Japanese text in small letters: "closes" for the "Closes" of
// a changelog entry, "linux" for "Linux". Elsewhere (after a sign, a digit
// or a letter: ".Zip", "/USr", "Vcs") the model's words weigh the case.
bool latinCaseRefuses(std::uint16_t engineCode, std::uint16_t before, std::uint16_t candidate);

// Whether `candidate` may not replace the engine's small c o s u v w x z
// `engineCode` that ends a word of two letters after a capital, the word
// standing between Japanese text or signs (`first` the capital, `before`
// the cell before it and `after` the cell after the small letter, 0 past
// a run's end): the model reads the capital's word in capitals ("TO" for
// the "To" of a mail header), where the engine's letter, as tall as the
// line's small letters, shows its case.
bool latinTwoLetterCaseRefuses(std::uint16_t engineCode, std::uint16_t before, std::uint16_t first,
                               std::uint16_t after, std::uint16_t candidate);

// A Latin letter or digit in its full-width form (the corrector's cells)
// or as ASCII.
bool isLatinOrDigitCode(std::uint16_t code);

}  // namespace quvel::langmodel
