// The colour of a letter: the median colour under its mask.

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/base/bit_pixels.h"
#include "platform/lumwick/lumwick.h"
#include "platform/lumwick/picture_checks.h"

namespace {

using Histogram = std::array<std::uint32_t, 256>;

struct ChannelHistograms {
  std::array<Histogram, 3> channel{};  // red, green, blue
  std::uint32_t count = 0;

  void add(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    ++channel[0][r];
    ++channel[1][g];
    ++channel[2][b];
    ++count;
  }
};

using quvel::lumwick::takesColorPicture;
using quvel::lumwick::takesMask;

// Adds pixel x of a colour row. Palette pictures read their table; a grey
// picture (8 bits without a table) and an index past the table give grey.
void addPixel(ChannelHistograms& h, const CPICT_INFO& p, const std::uint8_t* row, std::int32_t x) {
  if (p.bitsPerPixel == 24) {
    h.add(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    return;
  }
  const std::uint8_t index = p.bitsPerPixel == 8 ? row[x] : ((x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4));
  if (p.colorTable != nullptr && index < p.colorCount) {
    const PictColor& c = p.colorTable[index];
    h.add(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b));
    return;
  }
  h.add(index, index, index);
}

// The lower median of the counted values.
std::uint16_t medianOf(const Histogram& histogram, std::uint32_t count) {
  const std::uint32_t wanted = (count - 1) / 2;
  std::uint32_t seen = 0;
  for (std::size_t v = 0; v < histogram.size(); ++v) {
    seen += histogram[v];
    if (seen > wanted) return static_cast<std::uint16_t>(v);
  }
  return 0;
}

}  // namespace

int MIGetLetterColorFromCPICT(const CPICT_INFO* colorImage, const CPICT_INFO* letterMask, const quvel::Rect* rect,
                              LetterColor* color) {
  if (color == nullptr) return kLumwickWrongPicture;
  *color = LetterColor{};
  if (!takesColorPicture(colorImage) || !takesMask(letterMask) || rect == nullptr) return kLumwickWrongPicture;

  // The part of the rectangle that both pictures hold.
  const std::int32_t width = std::min(colorImage->width, letterMask->bytesPerRow * 8);
  const std::int32_t height = std::min(colorImage->height, letterMask->height);
  const std::int32_t x1 = std::max(rect->x1, 0);
  const std::int32_t y1 = std::max(rect->y1, 0);
  const std::int32_t x2 = std::min(rect->x2, width - 1);
  const std::int32_t y2 = std::min(rect->y2, height - 1);

  ChannelHistograms h;
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* maskRow = letterMask->pixels + std::ptrdiff_t(y) * letterMask->bytesPerRow;
    const std::uint8_t* colorRow = colorImage->pixels + std::ptrdiff_t(y) * colorImage->bytesPerRow;
    for (std::int32_t x = x1; x <= x2; ++x) {
      if (quvel::bitPixel(maskRow, x)) addPixel(h, *colorImage, colorRow, x);
    }
  }
  if (h.count == 0) return kLumwickOk;
  color->c0 = medianOf(h.channel[0], h.count);
  color->c1 = medianOf(h.channel[1], h.count);
  color->c2 = medianOf(h.channel[2], h.count);
  return kLumwickOk;
}
