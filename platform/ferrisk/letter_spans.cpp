/*
 * Lines up the letter boxes of all words and trims a box where it covers a neighbour past the
 * middle. The tests read an untouched copy while the cuts go into a second one, so the result does
 * not depend on the order of the cuts. A trimmed box then has its rows drawn in to the black
 * pixels left between its new sides.
 */
#include "platform/ferrisk/letter_spans.h"

#include <algorithm>

namespace quvel::ferrisk {
namespace {

int middle(const LetterSpan& s) { return (s.left + s.right - 1) / 2; }

// Eight pixels share a byte, the leftmost in the highest bit; x and y must lie inside the picture,
// which fitRowsToInk ensures by clamping.
bool pictureBlack(const BoxPicture& p, int x, int y) {
  const std::uint8_t byte = p.bits[static_cast<std::size_t>(y) * p.bytesPerLine + x / 8];
  return (byte & (0x80 >> (x % 8))) == 0;  // 1 = white
}

// Top and bottom of `s` fitted to the ink between its left and right ends;
// unchanged without ink there.
void fitRowsToInk(LetterSpan& s, const BoxPicture& p) {
  const int x1 = std::max(s.left, 0), x2 = std::min(s.right, p.width);
  const int y1 = std::max(s.top, 0), y2 = std::min(s.bottom, p.height);
  int top = -1, bottom = -1;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      if (!pictureBlack(p, x, y)) continue;
      if (top < 0) top = y;
      bottom = y;
      break;
    }
  }
  if (top < 0) return;
  s.top = top;
  s.bottom = bottom + 1;
}

}  // namespace

std::vector<LetterSpan> separateLetterSpans(std::span<const ReadWord> words, const BoxPicture& picture) {
  std::vector<LetterSpan> own;
  for (const ReadWord& word : words)
    for (const ReadLetter& l : word.letters) own.push_back({l.left, l.top, l.right, l.bottom});
  std::vector<LetterSpan> spans = own;
  for (std::size_t k = 0; k < own.size(); ++k) {
    const LetterSpan& s = own[k];
    int left = s.left, right = s.right;
    if (k > 0) {
      const LetterSpan& before = own[k - 1];
      // For a box 8 to 40 after a box 10 to 20, 8 is not past the middle 14 and 20 is below 40, so
      // left becomes 20.
      if (s.left <= middle(before) && before.right < s.right) left = before.right;
    }
    if (k + 1 < own.size()) {
      const LetterSpan& after = own[k + 1];
      if (s.right - 1 >= middle(after) && after.left > s.left) right = after.left;
    }
    if ((left == s.left && right == s.right) || left >= right) continue;
    spans[k].left = left;
    spans[k].right = right;
    if (!picture.bits.empty()) fitRowsToInk(spans[k], picture);
  }
  return spans;
}

}  // namespace quvel::ferrisk
