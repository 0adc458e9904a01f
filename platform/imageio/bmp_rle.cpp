#include "platform/imageio/bmp_rle.h"

#include <algorithm>

#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

namespace {

constexpr std::uint8_t kEscapeEndOfRow = 0;
constexpr std::uint8_t kEscapeEndOfBitmap = 1;
constexpr std::uint8_t kEscapeMove = 2;

// The write position. x runs on past the width (its pixels are dropped) and
// is 64 bits wide so that no number of runs brings it back into the row.
class RleCursor {
 public:
  explicit RleCursor(const RleTarget& t) : t_(t) {}
  bool pastLastRow() const { return y_ >= t_.height; }
  void put(std::uint8_t index) {
    if (x_ < t_.width && y_ < t_.height) {
      std::uint8_t* row = t_.rows.data() + std::size_t(y_) * t_.stride;
      if (t_.bitsPerPixel == 8) {
        row[x_] = index;
      } else {
        setNibble(row, static_cast<std::int32_t>(x_), index);
      }
    }
    ++x_;
  }
  void endRow() {
    x_ = 0;
    ++y_;
  }
  void move(std::uint8_t right, std::uint8_t down) {
    x_ += right;
    y_ += down;
  }

 private:
  const RleTarget& t_;
  std::uint64_t x_ = 0;
  std::uint64_t y_ = 0;
};

// Pixel k of a run of `count` that repeats `value`.
std::uint8_t runPixel(int bits, std::uint8_t value, std::size_t k) {
  if (bits == 8) return value;
  return (k & 1) ? static_cast<std::uint8_t>(value & 0x0F) : static_cast<std::uint8_t>(value >> 4);
}

}  // namespace

bool decodeBmpRle(std::span<const std::uint8_t> coded, const RleTarget& target) {
  if (target.rows.size() < target.stride * target.height) return false;
  RleCursor cursor(target);
  const int bits = target.bitsPerPixel;
  std::size_t i = 0;
  while (!cursor.pastLastRow()) {
    if (coded.size() - i < 2) return false;
    const std::uint8_t count = coded[i];
    const std::uint8_t value = coded[i + 1];
    i += 2;
    if (count > 0) {
      for (std::size_t k = 0; k < count; ++k) cursor.put(runPixel(bits, value, k));
      continue;
    }
    if (value == kEscapeEndOfRow) {
      cursor.endRow();
    } else if (value == kEscapeEndOfBitmap) {
      return true;
    } else if (value == kEscapeMove) {
      if (coded.size() - i < 2) return false;
      cursor.move(coded[i], coded[i + 1]);
      i += 2;
    } else {
      // Single pixels: `value` of them, in whole bytes, padded to an even
      // number of bytes (the padding may be missing at the very end).
      const std::size_t bytes = bits == 8 ? value : (std::size_t(value) + 1) / 2;
      if (coded.size() - i < bytes) return false;
      for (std::size_t k = 0; k < value; ++k) cursor.put(bits == 8 ? coded[i + k] : runPixel(4, coded[i + k / 2], k));
      i += std::min(bytes + (bytes & 1), coded.size() - i);
    }
  }
  return true;
}

}  // namespace quvel::imageio
