#pragma once
// "THREAD.DIC": the text corrector's word lexicon, words of two or more
// CP932 characters in code order, read in place (memory-mapped).
//
// Stored form, little-endian:
//   0   8  magic "QVWORDS1"
//   8   u32 word count N
//   12  u32 code count C
//   16  u16 longest word (characters), then 14 zero bytes
//   32  N+1 u32 word starts (index into the codes): the first 0, the last
//       C, each word 2 to the longest word long
//   ..  C u16 codes
// Nothing follows. Words are distinct and rise in code order (a word
// before every longer word it begins).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/set_manifest.h"

namespace quvel::langmodel {

inline constexpr char kLexiconMagic[8] = {'Q', 'V', 'W', 'O', 'R', 'D', 'S', '1'};
inline constexpr std::size_t kLexiconHeaderSize = 32;
inline constexpr std::size_t kLexiconMaxWordLength = 32;

using Word = std::vector<std::uint16_t>;

// Sorts, removes duplicates and words outside 2..kLexiconMaxWordLength
// characters, and lays the rest out.
std::vector<std::uint8_t> wordLexiconBytes(std::vector<Word> words);

class WordLexicon {
 public:
  // Checks every count, start and the order; false with the byte offset of
  // the first fault in `error`. With ContentCheck::kKnownSound (an earlier
  // check of the same sealed file found them sound) only the header and
  // the first and last start are checked.
  [[nodiscard]] bool parse(std::span<const std::uint8_t> bytes, std::string* error,
                           ContentCheck content = ContentCheck::kMake);

  std::size_t size() const { return words_; }
  std::size_t longest() const { return longest_; }
  // Read in place at every call (inline: the corrector's searches and the
  // blob index ask for millions of them).
  std::size_t length(std::size_t word) const { return start(word + 1) - start(word); }
  std::uint16_t code(std::size_t word, std::size_t at) const { return readLe16(codes_ + (start(word) + at) * 2); }

  // The words of [lo, hi), which share their first `depth` characters,
  // whose next character is `next`: narrows lo and hi; false when none.
  bool narrow(std::size_t& lo, std::size_t& hi, std::size_t depth, std::uint16_t next) const;

 private:
  std::size_t start(std::size_t word) const { return readLe32(starts_ + word * 4); }

  std::size_t words_ = 0, longest_ = 0;
  const std::uint8_t* starts_ = nullptr;
  const std::uint8_t* codes_ = nullptr;
};

// The length of the longest word of `lexicon` that `codes` spell over
// position `at` (starting at or before it, ending at or after it); 0 when
// none does.
std::size_t longestWordThrough(const WordLexicon& lexicon, std::span<const std::uint16_t> codes, std::size_t at);

// For every place `at` of a run, the codes that stand there in the
// lexicon's words of at least `shortest` characters, with at least
// `before` of them before `at`, whose every other character is one of
// `choices` at its place (the readings a position offers): the character a
// box of a known word lost. Each place's codes once, ascending, without
// the codes `choices` offer there; none anywhere when `before` is 0.
std::vector<std::vector<std::uint16_t>> wordCompletions(const WordLexicon& lexicon,
                                                        std::span<const std::vector<std::uint16_t>> choices,
                                                        std::size_t before, std::size_t shortest);

}  // namespace quvel::langmodel
