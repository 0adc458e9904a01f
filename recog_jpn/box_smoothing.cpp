#include "recog_jpn/box_smoothing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/base/bit_row_words.h"
#include "recog_jpn/bit_picture.h"

namespace quvel::kestrun {

namespace {

// A row of the picture as 64-bit words, its first pixel in the top bit of
// the first word; the pixels from `width` on (the row's padding) and the
// rows outside the picture read as white.
void loadRowWords(const BitPicture& p, std::int32_t y, std::vector<std::uint64_t>& words) {
  std::fill(words.begin(), words.end(), std::uint64_t{0});
  if (y < 0 || y >= p.height) return;
  const std::uint8_t* row = p.row(y);
  const std::size_t bytes = std::size_t(p.width + 7) / 8;
  for (std::size_t b = 0; b < bytes; b += 8) words[b / 8] = loadBitRowWord(row + b, std::min<std::size_t>(8, bytes - b));
  const std::int32_t past = std::int32_t(words.size()) * 64 - p.width;  // columns of the last word from `width` on
  if (past > 0) words.back() &= ~std::uint64_t{0} << past;
}

// The 3 x 3 majority of each pixel of the middle row's word i: 1 where five
// or more of the nine pixels around it (itself included) are black. The
// three rows' pixels and their left and right neighbours are added as bits
// side by side: each row's three bits with a full adder, then the three
// sums and the three carries, so that the count is t0 + 2 v0 + 4 (v1 + u1).
std::uint64_t majorityOfWord(const std::vector<std::uint64_t>* rows[3], std::size_t i) {
  std::uint64_t sum[3], carry[3];
  for (int r = 0; r < 3; ++r) {
    const std::vector<std::uint64_t>& w = *rows[r];
    const std::uint64_t x = w[i];
    const std::uint64_t left = (x >> 1) | (i > 0 ? w[i - 1] << 63 : 0);
    const std::uint64_t right = (x << 1) | (i + 1 < w.size() ? w[i + 1] >> 63 : 0);
    sum[r] = left ^ x ^ right;
    carry[r] = (left & x) | (left & right) | (x & right);
  }
  const std::uint64_t t0 = sum[0] ^ sum[1] ^ sum[2];
  const std::uint64_t t1 = (sum[0] & sum[1]) | (sum[0] & sum[2]) | (sum[1] & sum[2]);
  const std::uint64_t u0 = carry[0] ^ carry[1] ^ carry[2];
  const std::uint64_t u1 = (carry[0] & carry[1]) | (carry[0] & carry[2]) | (carry[1] & carry[2]);
  const std::uint64_t v0 = t1 ^ u0, v1 = t1 & u0;
  // Fours: v1 + u1. Two of them are eight or more; one is five or more
  // with any of the ones and twos.
  return (v1 & u1) | ((v1 | u1) & (t0 | v0));
}

}  // namespace

std::int32_t smoothBitPictureEdges(const CPICT_INFO& picture) {
  const BitPicture p(picture);
  if (p.empty()) return 0;
  // Every pixel is judged on the picture as it was: the rows above, at and
  // below the one written are held as words before it changes.
  const std::size_t count = std::size_t(p.width + 63) / 64;
  std::vector<std::uint64_t> above(count), at(count), below(count);
  loadRowWords(p, -1, above);
  loadRowWords(p, 0, at);
  const std::size_t bytes = std::size_t(p.width + 7) / 8;
  std::int32_t changed = 0;
  for (std::int32_t y = 0; y < p.height; ++y) {
    loadRowWords(p, y + 1, below);
    const std::vector<std::uint64_t>* rows[3] = {&above, &at, &below};
    std::uint8_t* row = p.row(y);
    for (std::size_t i = 0; i < count; ++i) {
      // Past the width both are white: the majority there sees three black
      // pixels at most.
      const std::uint64_t flips = majorityOfWord(rows, i) ^ at[i];
      if (flips == 0) continue;
      changed += blackPixelsInWord(flips);
      const std::size_t n = std::min<std::size_t>(8, bytes - 8 * i);
      storeBitRowWord(loadBitRowWord(row + 8 * i, n) ^ flips, row + 8 * i, n);
    }
    std::swap(above, at);
    std::swap(at, below);
  }
  return changed;
}

bool smoothedBoxPicture(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, ThinnedBox& out) {
  if (!boxPictureOnMargin(picture, x, y, width, height, out)) return false;
  out.cleared = smoothBitPictureEdges(out.picture);
  return true;
}

bool smoothedReadingWanted(std::int32_t bestDistance, const BoxStrokes& strokes) {
  return bestDistance > kPoorReadingDistance && strokes.pixels >= kSmoothedStrokePixels;
}

std::int32_t smoothedReadingBar(std::int32_t bestDistance) { return bestDistance - kSmoothedReadingGain; }

}  // namespace quvel::kestrun
