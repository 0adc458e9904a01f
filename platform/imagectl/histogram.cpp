// Histograms and remap tables of picture records (histogram.h).

#include "platform/imagectl/histogram.h"

#include <cstddef>

namespace quvel::imagectl {
namespace {

// Rows are reached by adding y * bytesPerRow to pixels, and a negative row length is refused here.
bool hasPixels(const CPICT_INFO& picture) {
  return picture.pixels != nullptr && picture.width > 0 && picture.height > 0 && picture.bytesPerRow > 0;
}

// An 8-bit picture without a colour table is not a palette picture; the callers treat its bytes as
// grey levels.
bool isPalette(const CPICT_INFO& picture) {
  return (picture.bitsPerPixel == 4 || picture.bitsPerPixel == 8) && picture.colorTable != nullptr &&
         picture.colorCount > 0;
}

// Adds n to one bin in each of the four channels, so every channel's total equals the number of
// pixels counted. The components index the bins directly and must be 0..255.
void countColour(ChannelHistograms& out, int red, int green, int blue, std::uint32_t n = 1) {
  out[kChannelLuminance][luminanceOf(red, green, blue)] += n;
  out[kChannelRed][red] += n;
  out[kChannelGreen][green] += n;
  out[kChannelBlue][blue] += n;
}

// Table components are 16 bits wide but bins and remap tables are indexed by 0..255, so 300 counts
// as 255.
std::uint8_t level(std::uint16_t component) { return static_cast<std::uint8_t>(component > 255 ? 255 : component); }

// Palette pictures: the indexes counted first, then each index's colour.
bool paletteHistograms(const CPICT_INFO& picture, ChannelHistograms& out) {
  std::array<std::uint32_t, 256> uses{};
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels + std::ptrdiff_t(y) * picture.bytesPerRow;
    for (std::int32_t x = 0; x < picture.width; ++x) {
      // Two 4-bit pixels share a byte, the left one in the high half: 0x3A gives index 3 for even
      // x, then 10 for odd x.
      const int index = picture.bitsPerPixel == 8 ? row[x] : (x & 1 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
      ++uses[index];
    }
  }
  for (int index = 0; index < 256; ++index) {
    if (uses[index] == 0) continue;
    // A used index past the end of the table fails the whole picture. Colours of lower indexes may
    // already be in out, which pictureHistograms then clears.
    if (index >= picture.colorCount) return false;
    const PictColor& c = picture.colorTable[index];
    countColour(out, level(c.r), level(c.g), level(c.b), uses[index]);
  }
  return true;
}

bool scanHistograms(const CPICT_INFO& picture, ChannelHistograms& out) {
  if (isPalette(picture)) return paletteHistograms(picture, out);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels + std::ptrdiff_t(y) * picture.bytesPerRow;
    switch (picture.bitsPerPixel) {
      case 24:
        for (std::int32_t x = 0; x < picture.width; ++x, row += 3) countColour(out, row[2], row[1], row[0]);
        break;
      case 8:
        for (std::int32_t x = 0; x < picture.width; ++x) countColour(out, row[x], row[x], row[x]);
        break;
      case 1:
        for (std::int32_t x = 0; x < picture.width; ++x) {
          // The leftmost pixel is the top bit and a set bit is black: 0x80 gives one pixel of 0,
          // then seven of 255.
          const int v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
          countColour(out, v, v, v);
        }
        break;
      default:
        // An unsupported depth ends the scan on the first row, before anything is counted.
        return false;
    }
  }
  return true;
}

void remapColourRows(CPICT_INFO& picture, int channel, const RemapTable& table) {
  for (std::int32_t y = 0; y < picture.height; ++y) {
    std::uint8_t* row = picture.pixels + std::ptrdiff_t(y) * picture.bytesPerRow;
    if (channel == kChannelLuminance) {
      // The luminance channel means the same table for all three components, not a remap of a
      // computed luminance. Stopping at width * 3 leaves padding alone.
      for (std::int32_t i = 0; i < picture.width * 3; ++i) row[i] = table[row[i]];
      continue;
    }
    // Stored blue, green, red: red is the third byte.
    const int offset = 3 - channel;
    // Depends on red, green and blue being channels 1, 2 and 3, which gives the offsets 2, 1 and
    // 0.
    for (std::int32_t x = 0; x < picture.width; ++x) row[3 * x + offset] = table[row[3 * x + offset]];
  }
}

// Changes the colour table and no pixel index, so every pixel that uses an entry changes with it.
void remapPalette(CPICT_INFO& picture, int channel, const RemapTable& table) {
  for (int i = 0; i < picture.colorCount; ++i) {
    PictColor& c = picture.colorTable[i];
    if (channel == kChannelLuminance || channel == kChannelRed) c.r = table[level(c.r)];
    if (channel == kChannelLuminance || channel == kChannelGreen) c.g = table[level(c.g)];
    if (channel == kChannelLuminance || channel == kChannelBlue) c.b = table[level(c.b)];
  }
}

}  // namespace

bool pictureHistograms(const CPICT_INFO& picture, ChannelHistograms& out) {
  for (Histogram& h : out) h.fill(0);
  if (!hasPixels(picture)) return false;
  if (scanHistograms(picture, out)) return true;
  // The scan may fail after counting part of the picture; clearing again means a failure always
  // returns empty histograms.
  for (Histogram& h : out) h.fill(0);
  return false;
}

bool pictureHistogram(const CPICT_INFO& picture, int channel, Histogram& out) {
  out.fill(0);
  // Checked before the scan, as channel indexes the array of histograms below.
  if (channel < 0 || channel >= kChannelCount) return false;
  ChannelHistograms all{};
  if (!pictureHistograms(picture, all)) return false;
  out = all[channel];
  return true;
}

bool pictureRemap(CPICT_INFO& picture, int channel, const RemapTable& table) {
  if (!hasPixels(picture) || channel < 0 || channel >= kChannelCount) return false;
  // Tested before the depth: the bytes of an 8-bit palette picture are indexes, and remapping them
  // as grey levels would pick unrelated colours.
  if (isPalette(picture)) {
    remapPalette(picture, channel, table);
    return true;
  }
  if (picture.bitsPerPixel == 24) {
    remapColourRows(picture, channel, table);
    return true;
  }
  // What remains can only be remapped as 8-bit grey, which has no separate red, green or blue.
  // Other depths are refused with the picture unchanged.
  if (picture.bitsPerPixel != 8 || channel != kChannelLuminance) return false;
  for (std::int32_t y = 0; y < picture.height; ++y) {
    std::uint8_t* row = picture.pixels + std::ptrdiff_t(y) * picture.bytesPerRow;
    for (std::int32_t x = 0; x < picture.width; ++x) row[x] = table[row[x]];
  }
  return true;
}

}  // namespace quvel::imagectl
