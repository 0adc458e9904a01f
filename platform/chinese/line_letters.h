#pragma once
// What the Chinese and Korean readers do to the letters Tesseract reads
// from a line before they become character boxes.
//
// - Words: Tesseract's word boundaries in Hangul fall between most
//   syllables, and its letter boxes are too rough to measure gaps by, so
//   the words of a line are found on the picture itself: a run of white
//   columns at least kWordGap hundredths of the text size wide between ink
//   is a space, and the letter whose centre lies past the run's middle
//   starts a word.
// - Punctuation: in Chinese text Tesseract often reads the full-width signs
//   ，。；：？！（） as their ASCII forms. Next to a CJK character (U+2E80
//   and above) an ASCII sign becomes its full-width form in every
//   alternative; between digits and Latin letters it stays.

#include <vector>

#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/tess_reader.h"

namespace quvel::chinese {

// Measured on lines of the training face Noto Sans CJK KR: spaces leave
// 43 to 51 hundredths of the text size white, gaps inside words at most 27.
inline constexpr int kWordGap = 35;

// The middles of the word spaces of a line picture (x in the picture):
// white column runs of at least kWordGap hundredths of the text size across
// (the picture's height inside its margin), between the first and the last
// ink.
std::vector<int> wordSpaceMiddles(const ferrisk::BoxPicture& picture);

// The letters of `words` split into words at the given middles (rising).
std::vector<ferrisk::ReadWord> wordsAtSpaces(const std::vector<ferrisk::ReadWord>& words,
                                             const std::vector<int>& middles);

// All letters of `words` in one word.
std::vector<ferrisk::ReadWord> oneWord(const std::vector<ferrisk::ReadWord>& words);

// Widens the ASCII signs that stand next to CJK characters, in place.
void widenPunctuation(std::vector<ferrisk::ReadWord>& words);

}  // namespace quvel::chinese
