// Word grouping and punctuation of the letters of a Chinese or Korean line.

#include "platform/chinese/line_letters.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quvel::chinese {
namespace {

using ferrisk::LetterChoice;
using ferrisk::ReadLetter;
using ferrisk::ReadWord;

constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 8> kWideSigns{{
    {',', 0xFF0C}, {'.', 0x3002}, {';', 0xFF1B}, {':', 0xFF1A},
    {'?', 0xFF1F}, {'!', 0xFF01}, {'(', 0xFF08}, {')', 0xFF09},
}};

// Answers 0 for a code without a wide form; no entry maps to 0, so callers can test for it.
std::uint32_t wideSign(std::uint32_t code) {
  for (const auto& [narrow, wide] : kWideSigns)
    if (narrow == code) return wide;
  return 0;
}

// Judges by the first choice alone; null, as at either end of the line, is not CJK. Wide signs
// such as U+3002 lie above the limit and count too.
bool isCjk(const ReadLetter* letter) {
  return letter != nullptr && !letter->choices.empty() && letter->choices.front().code >= 0x2E80;
}

// The pointers lead into the words' own letter vectors, so they hold only while no letter is added
// or removed.
std::vector<ReadLetter*> lettersOf(std::vector<ReadWord>& words) {
  std::vector<ReadLetter*> out;
  for (ReadWord& w : words)
    for (ReadLetter& l : w.letters) out.push_back(&l);
  return out;
}

// Each ASCII sign among the alternatives becomes its wide form; repeats
// that this makes are dropped.
void widen(ReadLetter& letter) {
  std::vector<LetterChoice> out;
  for (LetterChoice c : letter.choices) {
    if (const std::uint32_t wide = wideSign(c.code); wide != 0) c.code = wide;
    // The first of equal codes keeps its place: ',', U+FF0C, '.' ends as U+FF0C, U+3002.
    const bool seen = std::any_of(out.begin(), out.end(), [&c](const LetterChoice& k) { return k.code == c.code; });
    if (!seen) out.push_back(c);
  }
  letter.choices = std::move(out);
}

}  // namespace

std::vector<int> wordSpaceMiddles(const ferrisk::BoxPicture& p) {
  std::vector<int> middles;
  const int textSize = p.height - 2 * ferrisk::kPictureMargin;
  if (textSize <= 0) return middles;
  auto inkAt = [&p](int x) {
    for (int y = 0; y < p.height; ++y)
      if ((p.bits[static_cast<std::size_t>(y) * p.bytesPerLine + x / 8] & (0x80 >> (x % 8))) == 0) return true;
    return false;
  };
  // No ink yet, so the white before the first ink is not taken for a space.
  int lastInk = -1;
  for (int x = 0; x < p.width; ++x) {
    if (!inkAt(x)) continue;
    const int run = x - lastInk - 1;
    // With text 20 high, ink at 49 and next at 60 leaves 10 white columns; 1000 reaches 35 * 20 =
    // 700, and the middle is 54.
    if (lastInk >= 0 && run * 100 >= kWordGap * textSize) middles.push_back((lastInk + x) / 2);
    lastInk = x;
  }
  return middles;
}

std::vector<ReadWord> wordsAtSpaces(const std::vector<ReadWord>& words, const std::vector<int>& middles) {
  std::vector<ReadWord> out;
  std::size_t next = 0;
  for (const ReadWord& w : words)
    for (const ReadLetter& l : w.letters) {
      bool starts = out.empty();
      // Passing several middles at once still starts one word, so no empty word arises. For middle
      // 54, a box from 33 to 56 has centre 44 and stays; one from 58 to 80 has centre 69 and
      // starts a word.
      while (next < middles.size() && (l.left + l.right) / 2 > middles[next]) {
        starts = true;
        ++next;
      }
      if (starts) out.emplace_back();
      out.back().letters.push_back(l);
    }
  return out;
}

std::vector<ReadWord> oneWord(const std::vector<ReadWord>& words) {
  std::vector<ReadWord> out(1);
  for (const ReadWord& w : words) out[0].letters.insert(out[0].letters.end(), w.letters.begin(), w.letters.end());
  if (out[0].letters.empty()) out.clear();
  return out;
}

void widenPunctuation(std::vector<ReadWord>& words) {
  const std::vector<ReadLetter*> letters = lettersOf(words);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    ReadLetter& l = *letters[i];
    if (l.choices.empty() || wideSign(l.choices.front().code) == 0) continue;
    const ReadLetter* before = i > 0 ? letters[i - 1] : nullptr;
    const ReadLetter* after = i + 1 < letters.size() ? letters[i + 1] : nullptr;
    // Runs left to right on letters already changed: in 中)? the bracket widens beside 中, then the
    // question mark beside the wide bracket.
    if (isCjk(before) || isCjk(after)) widen(l);
  }
}

}  // namespace quvel::chinese
