#pragma once
// Run-length coded BMP pixels (RLE8 and RLE4) decoded into plain bitmap
// rows.
//
// The code is a sequence of byte pairs. A pair (n, v) with n > 0 repeats v
// for n pixels (RLE4: the two nibbles of v in turn, high first). A pair
// (0, e) is an escape: e = 0 ends the row, 1 ends the bitmap, 2 moves right
// and down by the next two bytes, and e >= 3 is followed by e pixels given
// one by one (RLE4: two a byte), padded to an even number of bytes.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quvel::imageio {

// Where the decoded pixels go: `height` rows of `stride` bytes, in the
// order the bitmap stores them, `width` pixels of `bitsPerPixel` (8 or 4)
// bits each.
struct RleTarget {
  std::span<std::uint8_t> rows;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t stride = 0;
  int bitsPerPixel = 8;
};

// Decodes `coded` into the rows. Pixels the code skips (moves, early ends
// of rows and of the bitmap) keep what the rows held. Pixels coded past the
// end of a row are dropped, and decoding stops at the last row, so nothing
// is written outside the rows whatever the code says. False when the code
// ends inside a pair, a move or a run of single pixels, or before the last
// row without an end of bitmap: a truncated file.
[[nodiscard]] bool decodeBmpRle(std::span<const std::uint8_t> coded, const RleTarget& target);

}  // namespace quvel::imageio
