#pragma once
// Letters read by Tesseract as character boxes: page rectangles, engine
// codes (for the English recogniser full-width Shift-JIS codes that the
// current character-kind map admits), distances on the Japanese
// recogniser's scale and a confidence level; word spaces between the words
// of a line.

#include <cstdint>
#include <functional>
#include <span>

#include "records/records.h"
#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/distance_map.h"
#include "platform/ferrisk/tess_reader.h"

namespace quvel::ferrisk {

// A box whose letters the kind map refuses all: the full-width space with
// this distance and no candidate.
inline constexpr std::uint16_t kRefusedDistance = 1500;
// The English-read word of a box read from a picture turned a quarter turn.
inline constexpr std::int16_t kReadRotated = 90;

// The confidence level (0..9) of a letter with `count` candidates whose
// first distance is `distance`.
std::uint8_t letterConfidenceLevel(std::uint16_t distance, int count);

// The engine code of a letter's code point; 0 refuses the letter.
using LetterCode = std::function<std::uint16_t(std::uint32_t)>;

// The English codes (englishCodeToSjis) that kindMap (a table of 65536
// entries, 0 = refused) admits; a null kindMap refuses nothing.
LetterCode englishLetterCode(const std::uint8_t* kindMap);

// Fills the candidates of `box` from a letter's alternatives.
void fillLetterCandidates(Recg& box, const ReadLetter& letter, const DistanceMap& map, const LetterCode& codeOf);
void fillLetterCandidates(Recg& box, const ReadLetter& letter, const DistanceMap& map, const std::uint8_t* kindMap);

// Appends the letters of `words` to *list (made when null) as boxes in page
// coordinates. With wordSpaces a space box (full-width space, distance 0,
// attribute 2) goes between two words, over the middle half of `line`.
// 1, or -111 out of memory (boxes made so far stay in the list).
int appendLetterBoxes(Recg** list, std::span<const ReadWord> words, const BoxPicture& picture,
                      const DistanceMap& map, const std::uint8_t* kindMap, bool wordSpaces);
int appendLetterBoxes(Recg** list, std::span<const ReadWord> words, const BoxPicture& picture,
                      const DistanceMap& map, const LetterCode& codeOf, bool wordSpaces);

}  // namespace quvel::ferrisk
