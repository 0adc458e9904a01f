#pragma once
// Scores of page text against its ground truth.
//
// Character error rate: the edit distance between the read text and the
// truth, over code points with every white space removed and full-width
// ASCII forms taken as ASCII, divided by the truth's length. Reading order: each truth line is matched to the read
// line that holds most of its characters in order (at least half of
// them); the lines in order are the longest run of truth lines whose
// matched read lines rise, and the share is that run's length over the
// truth's lines.
// Lines found whole are those matched to a read line of about their own
// length: their misreads are counted apart from the page's other errors.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quvel::readpage {

// Code points of UTF-8 text (invalid bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view text);

// Without white space (ASCII and ideographic spaces, tabs, line ends),
// and with full-width ASCII forms (U+FF01..U+FF5E) as ASCII.
std::u32string withoutSpaces(std::u32string_view text);

// Levenshtein distance over code points.
std::size_t editDistance(std::u32string_view a, std::u32string_view b);

struct PageScore {
  std::size_t truthChars = 0;   // truth length without white space
  std::size_t errors = 0;       // edit distance
  std::size_t truthLines = 0;   // non-blank truth lines
  std::size_t linesInOrder = 0;
  // Lines found whole: truth lines matched to a read line of about their
  // length (within a fifth), so the layout cut them right. Misreads on
  // them are the recogniser's; the rest of the errors come from the layout.
  std::size_t linesFound = 0;
  std::size_t foundChars = 0;   // characters of those truth lines
  std::size_t foundErrors = 0;  // edit distance between them and their read lines
  // Substitutions (truth, read) of an edit-distance alignment of those lines.
  std::vector<std::pair<char32_t, char32_t>> substitutions;
};

PageScore scorePage(std::string_view truth, std::string_view read);

// The substituted pairs (a's character, b's character) of one alignment
// of least edit distance.
std::vector<std::pair<char32_t, char32_t>> alignedSubstitutions(std::u32string_view a, std::u32string_view b);

// The look-alike kinds the recogniser confuses most, of a substitution of
// truth character t by read character r: 0 small against full-size kana,
// 1 hiragana against katakana of one shape, 2 kana against a kanji or sign
// of one shape, 3 a Latin letter read as a Greek, Cyrillic or box-drawing
// twin; -1 any other.
inline constexpr int kLookAlikeKinds = 4;
int lookAlikeKind(char32_t t, char32_t r);
const char* lookAlikeKindName(int kind);

// Longest common subsequence length, over code points.
std::size_t commonSubsequence(std::u32string_view a, std::u32string_view b);

}  // namespace quvel::readpage
