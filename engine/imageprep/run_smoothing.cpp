// Run smoothing of 1-bit pictures and clearing of rectangles.

#include "engine/imageprep/run_smoothing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/bit_rows.h"
#include "platform/alloc/alloc_array.h"
#include "platform/imageio/imageio.h"

namespace {

bool isBitPicture(const CPICT_INFO* p) {
  return p != nullptr && p->pixels != nullptr && p->bitsPerPixel == 1 && p->width > 0 && p->height > 0;
}

int copyResult(short r) { return r == kImgOk ? kSmoothOk : r == kImgNoMemory ? kSmoothNoMemory : kSmoothWrongKind; }

// The first column of the row at or after x whose pixel is black (`black`)
// or white, or end when there is none before it. Where the eight bytes from
// x's byte lie before end they are read as one word, its leftmost pixel in
// the top bit; the last bytes of the row one at a time.
std::int32_t nextColumnOf(bool black, const std::uint8_t* row, std::int32_t x, std::int32_t end) {
  const std::uint8_t otherColour = black ? 0x00 : 0xFF;  // a whole byte of the other colour
  const std::uint64_t flip = black ? 0 : ~std::uint64_t{0};
  while (x < end) {
    const std::int32_t first = x & ~7;
    if (end - first >= 64) {
      std::uint64_t word;
      std::memcpy(&word, row + (x >> 3), sizeof word);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
      // Set bits: pixels of the colour looked for, from column x on.
      word = (word ^ flip) & (~std::uint64_t{0} >> (x & 7));
      if (word == 0) {
        x = first + 64;
        continue;
      }
      return first + std::countl_zero(word);  // before first + 64 <= end
    }
    const std::uint8_t byte = static_cast<std::uint8_t>((row[x >> 3] ^ otherColour) & bitMaskFrom(x));
    if (byte == 0) {
      x = (x | 7) + 1;
      continue;
    }
    // The leftmost set bit of the masked byte is the first such column.
    const std::int32_t b = first + std::countl_zero(byte);
    return b < end ? b : end;
  }
  return end;
}

std::int32_t nextBlack(const std::uint8_t* row, std::int32_t x, std::int32_t end) {
  return nextColumnOf(true, row, x, end);
}
std::int32_t nextWhite(const std::uint8_t* row, std::int32_t x, std::int32_t end) {
  return nextColumnOf(false, row, x, end);
}

// Sets columns x1..x2 of the row black.
void fillBits(std::uint8_t* row, std::int32_t x1, std::int32_t x2) {
  const std::int32_t b1 = x1 >> 3, b2 = x2 >> 3;
  if (b1 == b2) {
    row[b1] |= static_cast<std::uint8_t>(bitMaskFrom(x1) & bitMaskTo(x2));
    return;
  }
  row[b1] |= bitMaskFrom(x1);
  if (b2 > b1 + 1) std::memset(row + b1 + 1, 0xFF, std::size_t(b2 - b1 - 1));
  row[b2] |= bitMaskTo(x2);
}

void smoothRow(std::uint8_t* row, std::int32_t width, std::int32_t d) {
  std::int32_t x = 0;
  while (x < width) {
    const std::int32_t start = nextWhite(row, x, width);
    if (start >= width) return;
    const std::int32_t stop = nextBlack(row, start, width);  // one past the white run
    if (stop - start <= d) fillBits(row, start, stop - 1);
    x = stop;
  }
}

}  // namespace

int smoothRowRuns(const CPICT_INFO* source, std::int16_t d, CPICT_INFO* output) {
  if (!isBitPicture(source) || output == nullptr) return kSmoothWrongKind;
  if (const short r = MICopyCPictToCPict(source, output); r != kImgOk) return copyResult(r);
  if (d <= 0) return kSmoothOk;
  const std::int32_t width = std::min(output->width, bitRowPixels(*output));
  for (std::int32_t y = 0; y < output->height; ++y) smoothRow(bitRow(*output, y), width, d);
  return kSmoothOk;
}

int smoothColumnRuns(const CPICT_INFO* source, std::int16_t d, CPICT_INFO* output) {
  if (!isBitPicture(source) || output == nullptr) return kSmoothWrongKind;
  if (const short r = MICopyCPictToCPict(source, output); r != kImgOk) return copyResult(r);
  if (d <= 0) return kSmoothOk;
  const std::int32_t width = std::min(output->width, bitRowPixels(*output));
  const std::int32_t height = output->height;
  // Walks the rows once, keeping per column the last black row seen (-1
  // before the first), and fills each short gap when its lower end shows up.
  quvel::alloc::AllocArray<std::int32_t> last;
  if (!last.allocate(std::size_t(width))) return kSmoothNoMemory;
  for (std::int32_t& v : last) v = -1;
  auto fillColumn = [&](std::int32_t x, std::int32_t y1, std::int32_t y2) {
    for (std::int32_t y = y1; y <= y2; ++y) bitSet(bitRow(*output, y), x);
  };
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bitRow(*output, y);
    for (std::int32_t x = nextBlack(row, 0, width); x < width; x = nextBlack(row, x + 1, width)) {
      const std::int32_t gap = y - last[x] - 1;
      if (gap > 0 && gap <= d) fillColumn(x, last[x] + 1, y - 1);
      last[x] = y;
    }
  }
  for (std::int32_t x = 0; x < width; ++x) {
    if (height - 1 - last[x] <= d) fillColumn(x, last[x] + 1, height - 1);
  }
  return kSmoothOk;
}

int smoothRuns(const CPICT_INFO* source, std::int16_t rowLength, std::int16_t columnLength, CPICT_INFO* outRows,
               CPICT_INFO* outColumns, CPICT_INFO* outUnion) {
  if (!isBitPicture(source) || outRows == nullptr || outColumns == nullptr || outUnion == nullptr) {
    return kSmoothWrongKind;
  }
  if (int r = smoothRowRuns(source, rowLength, outRows); r != kSmoothOk) return r;
  if (int r = smoothColumnRuns(source, columnLength, outColumns); r != kSmoothOk) return r;
  CPICT_INFO both = *source;
  both.pixels = nullptr;
  both.colorTable = nullptr;
  both.colorCount = 0;
  if (const short r = CreateNewImageToCPictInfo(&both); r != kImgOk) return copyResult(r);
  const std::size_t bytes = std::size_t(both.bytesPerRow) * std::size_t(both.height);
  for (std::size_t i = 0; i < bytes; ++i) both.pixels[i] = outRows->pixels[i] | outColumns->pixels[i];
  ClearCPictInfo(outUnion);
  *outUnion = both;
  return kSmoothOk;
}

void clearImageRect(CPICT_INFO* image, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2) {
  if (image == nullptr || image->pixels == nullptr) return;
  if (x2 < x1 || x1 < 0 || y1 < 0 || x2 >= bitRowPixels(*image) || y2 >= image->height) return;
  const quvel::Rect rect{x1, y1, x2, y2};
  if (y2 >= y1) eraseImageRect(image, &rect);
}
