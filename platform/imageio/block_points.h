#pragma once
// The block reduction of the skew measure (skew_measure.cpp): SkewPoint,
// the points of the reduced area; BandBytes, the rows of one band of blocks
// ORed together; forEachBlockPoint, the black blocks of an area of a 1-bit
// picture. Internal to the image layer.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

// A point of the reduced area. Its coordinates are whole numbers; they are
// kept as doubles, the type the projections are computed in, so that no
// angle converts them again.
struct SkewPoint {
  double x, y;
};

// The bytes of the rows of one band of blocks ORed together: bytes
// firstByte.. of the rows, eight at a time where they can be.
class BandBytes {
 public:
  BandBytes(std::int32_t firstByte, std::int32_t lastByte)
      : firstByte_(firstByte), count_(lastByte - firstByte + 1), words_((std::size_t(count_) + 7) / 8) {}

  // Clears the band, then ORs in rows top..bottom.
  void gather(const CPICT_INFO& bin, std::int32_t top, std::int32_t bottom) {
    std::fill(words_.begin(), words_.end(), 0);
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(words_.data());
    for (std::int32_t y = top; y <= bottom; ++y) {
      const std::uint8_t* row = rowOf(bin, y) + firstByte_;
      std::int32_t b = 0;
      for (; b + 8 <= count_; b += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + b, sizeof word);
        words_[std::size_t(b) / 8] |= word;
      }
      for (; b < count_; ++b) bytes[b] |= row[b];
    }
  }

  // The first black column at or after `from` up to `last`; last + 1 when
  // there is none.
  std::int32_t nextBlack(std::int32_t from, std::int32_t last) const {
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(words_.data());
    std::int32_t i = (from >> 3) - firstByte_;
    unsigned v = bytes[i] & (0xFFu >> (from & 7));
    while (v == 0) {
      if (++i == count_) return last + 1;
      v = bytes[i];
    }
    return std::min(last + 1, (firstByte_ + i) * 8 + std::countl_zero(static_cast<std::uint8_t>(v)));
  }

 private:
  std::int32_t firstByte_;
  std::int32_t count_;
  std::vector<std::uint64_t> words_;
};

// The black pixels of the area of a binary picture, reduced by blocks of
// `block` x `block` pixels (cut at the area's right and bottom edges): a
// reduced pixel is black when any pixel of its block is. `visit(tx, ty)` is
// called for each, row by row, left to right, in the reduced coordinates of
// the area. The rows of a band of blocks are ORed first; a black block is
// found from its first black column, and the search goes on from the next
// block.
template <class Visit>
void forEachBlockPoint(const CPICT_INFO& bin, const quvel::Rect& area, std::int32_t block, Visit visit) {
  BandBytes band(area.x1 >> 3, area.x2 >> 3);
  for (std::int32_t top = area.y1, ty = 0; top <= area.y2; top += block, ++ty) {
    band.gather(bin, top, std::min(area.y2, top + block - 1));
    for (std::int32_t x = band.nextBlack(area.x1, area.x2); x <= area.x2;) {
      const std::int32_t tx = (x - area.x1) / block;
      visit(tx, ty);
      const std::int32_t next = area.x1 + (tx + 1) * block;
      x = next <= area.x2 ? band.nextBlack(next, area.x2) : area.x2 + 1;
    }
  }
}

}  // namespace quvel::imageio
