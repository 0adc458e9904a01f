// Depth conversions between palette, grey and 24-bit pictures.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

// Rewrites pictures at another depth, one row at a time, into a new picture that is handed to the
// destination only when complete. Conversions to grey or 24 bits go through levelsOfRow, which
// turns a row of any handled depth into one luminance byte or one blue, green, red triple per
// pixel; conversions to a palette write the indexes themselves. The source's depth is checked
// first and moveTo comes last, so a failed allocation returns before the destination is touched.
void levelsOfRow(const CPICT_INFO& p, std::int32_t y, std::uint8_t* out, bool colour) {
  const std::uint8_t* row = rowOf(p, y);
  const std::int32_t w = p.width;
  auto put = [&](std::int32_t x, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    if (colour) {
      out[3 * x] = b, out[3 * x + 1] = g, out[3 * x + 2] = r;
    } else {
      out[x] = luminance(r, g, b);
    }
  };
  switch (p.bitsPerPixel) {
    case 1:
      for (std::int32_t x = 0; x < w; ++x) {
        const std::uint8_t v = bitAt(row, x) ? 0 : 255;
        put(x, v, v, v);
      }
      break;
    case 24:
      // The stored pixels are already in blue, green, red order, so a colour row is a plain copy
      // without its padding.
      if (colour) {
        std::memcpy(out, row, std::size_t(w) * 3);
      } else {
        for (std::int32_t x = 0; x < w; ++x) out[x] = luminance(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      }
      break;
    default:
      if (isGrey(p)) {
        for (std::int32_t x = 0; x < w; ++x) put(x, row[x], row[x], row[x]);
        break;
      }
      for (std::int32_t x = 0; x < w; ++x) {
        const int i = p.bitsPerPixel == 4 ? nibbleAt(row, x) : row[x];
        // An index past the table gives an entry with all channels 0 instead of a read beyond
        // colorTable: with 16 entries, index 200 does so.
        const PictColor c = i < p.colorCount ? p.colorTable[i] : PictColor{};
        put(x, level8(c.b), level8(c.g), level8(c.r));
      }
  }
}

// A 24-bit picture counts as coloured without a look at its pixels. A palette picture counts as
// soon as one entry has unequal channels, even if no pixel uses that entry.
bool hasColour(const CPICT_INFO& p) {
  if (p.bitsPerPixel == 24) return true;
  if (!isPalette(p)) return false;
  for (int i = 0; i < p.colorCount; ++i) {
    const PictColor& c = p.colorTable[i];
    if (c.r != c.g || c.g != c.b) return true;
  }
  return false;
}

}  // namespace quvel::imageio

using namespace quvel::imageio;

namespace {

// Builds `destination` from the levels of every source row.
short convertByLevels(const CPICT_INFO* source, CPICT_INFO* destination, bool colour) {
  return noThrow([&] {
    PictHolder out;
    // The 8-bit result holds luminance levels, not indexes, so no palette is passed.
    const short r = newPicture(*out, *source, source->width, source->height, colour ? 24 : 8);
    if (r != kImgOk) return r;
    for (std::int32_t y = 0; y < source->height; ++y) levelsOfRow(*source, y, rowOf(*out, y), colour);
    out.moveTo(destination);
    return kImgOk;
  });
}

bool usable(const CPICT_INFO* source, const CPICT_INFO* destination, int bits) {
  return hasPixels(source) && destination != nullptr && source->bitsPerPixel == bits;
}

// Fixed palette for pictures of many colours: 6 levels of red, 7 of green,
// 6 of blue.
constexpr int kRedLevels = 6, kGreenLevels = 7, kBlueLevels = 6;

// Adding 127 before the division rounds to the nearest level. With 6 levels, v = 128 gives (640 +
// 127) / 255 = 3, which stands for 153; v = 127 gives 2, which stands for 102.
std::uint8_t nearestLevel(std::uint8_t v, int levels) { return static_cast<std::uint8_t>((v * (levels - 1) + 127) / 255); }

// Collects the distinct colours of a 24-bit picture; false past 256.
bool exactPalette(const CPICT_INFO& p, std::vector<std::uint32_t>& colours) {
  // One bit for each of the 2^24 colours, 2 MiB in all, so the test for a pixel costs the same
  // however many colours were found.
  std::vector<std::uint64_t> seen((1u << 24) / 64, 0);
  for (std::int32_t y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    for (std::int32_t x = 0; x < p.width; ++x) {
      const std::uint32_t c = (std::uint32_t(row[3 * x + 2]) << 16) | (std::uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
      // The upper bits of the colour choose the word and the low 6 the bit in it: colour 65 is bit
      // 1 of word 1.
      std::uint64_t& word = seen[c >> 6];
      const std::uint64_t bit = std::uint64_t(1) << (c & 63);
      if ((word & bit) == 0) {
        // The 257th distinct colour ends the scan. The list is then incomplete and unsorted, and
        // the caller must not use it.
        if (colours.size() == 256) return false;
        word |= bit;
        colours.push_back(c);
      }
    }
  }
  // The position in the sorted list becomes the palette index, and the binary search for each
  // pixel depends on this order.
  std::sort(colours.begin(), colours.end());
  return true;
}

}  // namespace

short Convert4BitColorImageTo8BitPaletteColorImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (!usable(source, destination, 4)) return kImgInvalid;
  PictHolder out;
  // The source serves as the palette too: createPicture copies its table, so the indexes keep
  // their meaning and need only be widened to a byte.
  const short r = newPicture(*out, *source, source->width, source->height, 8, source);
  if (r != kImgOk) return r;
  for (std::int32_t y = 0; y < source->height; ++y) {
    const std::uint8_t* s = rowOf(*source, y);
    std::uint8_t* o = rowOf(*out, y);
    for (std::int32_t x = 0; x < source->width; ++x) o[x] = nibbleAt(s, x);
  }
  out.moveTo(destination);
  return kImgOk;
}

// With up to 256 distinct colours the palette holds exactly those and nothing is lost. Otherwise
// each channel is rounded by itself to the fixed palette of 6 x 7 x 6 = 252 colours.
short Convert24BitColorImageTo8BitColorImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (!usable(source, destination, 24)) return kImgInvalid;
  return noThrow([&] {
    std::vector<std::uint32_t> colours;
    const bool exact = exactPalette(*source, colours);
    CPICT_INFO palette{};
    std::vector<PictColor> table;
    if (exact) {
      for (std::uint32_t c : colours) table.push_back({std::uint16_t(c >> 16), std::uint16_t((c >> 8) & 255), std::uint16_t(c & 255)});
    } else {
      // The nesting order fixes the entry number as (r * 7 + g) * 6 + b. The index computed for
      // each pixel below uses the same formula, so the two must change together.
      for (int r = 0; r < kRedLevels; ++r)
        for (int g = 0; g < kGreenLevels; ++g)
          for (int b = 0; b < kBlueLevels; ++b)
            table.push_back({std::uint16_t(r * 255 / (kRedLevels - 1)), std::uint16_t(g * 255 / (kGreenLevels - 1)),
                             std::uint16_t(b * 255 / (kBlueLevels - 1))});
    }
    // This record only borrows the vector's memory. The new picture gets its own copy, so the
    // vector need not outlive newPicture.
    palette.colorTable = table.data();
    palette.colorCount = static_cast<std::int16_t>(table.size());
    PictHolder out;
    const short r = newPicture(*out, *source, source->width, source->height, 8, &palette);
    if (r != kImgOk) return r;
    for (std::int32_t y = 0; y < source->height; ++y) {
      const std::uint8_t* s = rowOf(*source, y);
      std::uint8_t* o = rowOf(*out, y);
      for (std::int32_t x = 0; x < source->width; ++x) {
        const std::uint8_t b = s[3 * x], g = s[3 * x + 1], rr = s[3 * x + 2];
        if (exact) {
          const std::uint32_t c = (std::uint32_t(rr) << 16) | (std::uint32_t(g) << 8) | b;
          // Each pixel's colour was collected from this same picture, so the search finds it
          // exactly and the index is at most 255.
          o[x] = static_cast<std::uint8_t>(std::lower_bound(colours.begin(), colours.end(), c) - colours.begin());
        } else {
          // White gives levels 5, 6, 5 and so (5 * 7 + 6) * 6 + 5 = 251, the last entry.
          o[x] = static_cast<std::uint8_t>((nearestLevel(rr, kRedLevels) * kGreenLevels + nearestLevel(g, kGreenLevels)) *
                                               kBlueLevels +
                                           nearestLevel(b, kBlueLevels));
        }
      }
    }
    out.moveTo(destination);
    return kImgOk;
  });
}

short Convert8BitImageTo24BitImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (!usable(source, destination, 8)) return kImgInvalid;
  return convertByLevels(source, destination, true);
}

short Convert4BitColorImageTo8BitGrayscaleImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (!usable(source, destination, 4)) return kImgInvalid;
  return convertByLevels(source, destination, false);
}

// Grey sources are accepted as well as palette ones, since only the depth is checked; levelsOfRow
// tells them apart.
short Convert8BitColorImageTo8BitGrayscaleImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (!usable(source, destination, 8)) return kImgInvalid;
  return convertByLevels(source, destination, false);
}

short Convert24BitColorImageTo8BitGrayscaleImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (!usable(source, destination, 24)) return kImgInvalid;
  return convertByLevels(source, destination, false);
}
