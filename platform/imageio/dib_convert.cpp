// Pictures to and from packed bitmaps (DIB).

#include <algorithm>
#include <cstring>

#include "platform/alloc/alloc.h"
#include "platform/base/byte_order.h"
#include "platform/imageio/dib_pict.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

namespace {

// Builds picture records from packed bitmaps, and bitmap headers from picture records. Inwards,
// ConvertDIBToCPict validates the parts into a layout, pictureFromDib builds a separate picture
// from it, and replacePicture then swaps that into the destination. Outwards, dibHeaderOf writes a
// header and colour table into a vector, and ConvertCPictToDIB copies them to a block that stores
// its own size in front. That block must be released by MIClearDIBHeader or MIFreeMemory.
constexpr std::size_t kEntryBytes = 4;  // blue, green, red, reserved

// The step between entries comes from the layout, not from kEntryBytes, which is for the tables
// written here. There is no range check: i must be below colourCount.
PictColor entryAt(std::span<const std::uint8_t> headerAndPalette, const DibLayout& layout, std::uint32_t i) {
  const std::uint8_t* e = headerAndPalette.data() + layout.paletteOffset + i * layout.colourEntryBytes;
  return PictColor{e[2], e[1], e[0]};
}

// True only when entry i is (i, i, i) for all 256 entries. An index is then its own grey level and
// the picture needs no table; a shorter or reversed ramp stays a palette.
bool isGreyRamp(std::span<const std::uint8_t> headerAndPalette, const DibLayout& layout) {
  if (layout.colourCount != 256) return false;
  for (std::uint32_t i = 0; i < 256; ++i) {
    const PictColor c = entryAt(headerAndPalette, layout, i);
    if (c.r != i || c.g != i || c.b != i) return false;
  }
  return true;
}

// Size-prefixed blocks so that MIFreeMemory can release them without a size.
constexpr std::size_t kPrefix = 16;

// The result points kPrefix bytes into the allocation, so it cannot be passed to FREE directly. A
// request for 100 bytes allocates 116 and stores 100 at the start.
std::uint8_t* allocBlock(std::size_t bytes) {
  auto* p = static_cast<std::uint8_t*>(MALLOC(bytes + kPrefix));
  if (p == nullptr) return nullptr;
  std::memcpy(p, &bytes, sizeof bytes);
  return p + kPrefix;
}

}  // namespace

// The layout must already have been validated against both spans, since the rows and entries are
// read here without further range checks.
short pictureFromDib(const DibLayout& layout, std::span<const std::uint8_t> headerAndPalette,
                     std::span<const std::uint8_t> bits, const CPICT_INFO& preset, CPICT_INFO& out) {
  // Compared as unsigned values, before the casts to 32-bit signed sizes below.
  if (layout.width > std::uint32_t(kImgMaxDimension) || layout.height > std::uint32_t(kImgMaxDimension)) {
    return kImgTooLarge;
  }
  const int depth = layout.header.bitCount;
  std::vector<PictColor> table;
  bool invert = false;
  if (depth == 1) {
    // Our 1-bit pictures set the bit for black: invert when index 1 is the
    // lighter colour.
    const PictColor c0 = layout.colourCount > 0 ? entryAt(headerAndPalette, layout, 0) : PictColor{};
    // A missing entry 0 counts as black and a missing entry 1 as white, so a 1-bit bitmap without
    // a table is inverted.
    const PictColor c1 = layout.colourCount > 1 ? entryAt(headerAndPalette, layout, 1) : PictColor{255, 255, 255};
    invert = entryLuminance(c1) > entryLuminance(c0);
  } else if (depth == 4 || (depth == 8 && !isGreyRamp(headerAndPalette, layout))) {
    // If a 4-bit bitmap has no entries the table stays empty, no palette is passed on, and
    // createPicture supplies 16 black entries.
    for (std::uint32_t i = 0; i < layout.colourCount; ++i) table.push_back(entryAt(headerAndPalette, layout, i));
  }
  CPICT_INFO palette{};
  palette.colorTable = table.data();
  palette.colorCount = static_cast<std::int16_t>(table.size());
  CPICT_INFO like = preset;
  // The cap keeps the value within the 16-bit field. A header value of 0 or less leaves the
  // preset's resolution in place.
  if (layout.header.xPelsPerMeter > 0) like.xResolution = static_cast<std::int16_t>(std::min(32767, pelsPerMeterToDpi(layout.header.xPelsPerMeter)));
  if (layout.header.yPelsPerMeter > 0) like.yResolution = static_cast<std::int16_t>(std::min(32767, pelsPerMeterToDpi(layout.header.yPelsPerMeter)));
  // Thresholds scale with this field, so it has to follow the horizontal resolution just chosen,
  // not the preset's old value.
  like.workResolution = like.xResolution;
  const short r = newPicture(out, like, static_cast<std::int32_t>(layout.width), static_cast<std::int32_t>(layout.height),
                             depth, table.empty() ? nullptr : &palette, PixelStart::Undefined);
  if (r != kImgOk) return r;
  // Every row is written whole: the stored bytes, then zeros past them.
  const std::size_t rowBytes = std::min<std::size_t>(layout.stride, std::size_t(out.bytesPerRow));
  const std::size_t tailBytes = std::size_t(out.bytesPerRow) - rowBytes;
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    // Pictures keep the top row first, so a bottom-up bitmap is read from its end: with 3 rows,
    // picture row 0 comes from stored row 2.
    const std::uint32_t stored = layout.topDown ? y : layout.height - 1 - y;
    const std::uint8_t* s = bits.data() + std::size_t(stored) * layout.stride;
    std::uint8_t* o = rowOf(out, static_cast<std::int32_t>(y));
    if (invert) {
      for (std::size_t i = 0; i < rowBytes; ++i) o[i] = static_cast<std::uint8_t>(~s[i]);
    } else {
      std::memcpy(o, s, rowBytes);
    }
    // The buffer was allocated with undefined contents, so the bytes that the bitmap's row does
    // not reach must be cleared.
    if (tailBytes > 0) std::memset(o + rowBytes, 0, tailBytes);
  }
  if (invert && out.width % 8 != 0) {
    // Keep the padding past the last pixel white.
    for (std::int32_t y = 0; y < out.height; ++y) {
      std::uint8_t* o = rowOf(out, y);
      for (std::int32_t x = out.width; x < ((out.width + 7) & ~7); ++x) clearBit(o, x);
    }
  }
  return kImgOk;
}

bool dibHeaderOf(const CPICT_INFO& picture, bool topDown, std::vector<std::uint8_t>& headerAndPalette) {
  // The header describes rows that are used as they stand, so their size must equal the stride a
  // reader derives from width and depth.
  if (std::size_t(picture.bytesPerRow) != dibStride(std::uint32_t(picture.width), std::uint32_t(picture.bitsPerPixel))) {
    return false;
  }
  std::vector<PictColor> colours;
  if (picture.bitsPerPixel == 1) {
    // White comes first and black second, so a set bit means black, as in the picture, and the
    // pixels need no inversion.
    colours = {{255, 255, 255}, {0, 0, 0}};
  } else if (isGrey(picture)) {
    // A grey picture has no table of its own, but an 8-bit bitmap looks its pixels up in one. This
    // ramp has the form isGreyRamp recognises.
    for (std::uint16_t i = 0; i < 256; ++i) colours.push_back({i, i, i});
  } else if (isPalette(picture)) {
    colours.assign(picture.colorTable, picture.colorTable + picture.colorCount);
  }
  BitmapInfoHeader h;
  h.width = picture.width;
  // A negative height is how a bitmap header marks rows stored top-down.
  h.height = topDown ? -picture.height : picture.height;
  h.bitCount = static_cast<std::uint16_t>(picture.bitsPerPixel);
  h.sizeImage = static_cast<std::uint32_t>(std::size_t(picture.bytesPerRow) * picture.height);
  h.xPelsPerMeter = dpiToPelsPerMeter(picture.xResolution);
  h.yPelsPerMeter = dpiToPelsPerMeter(picture.yResolution);
  h.clrUsed = static_cast<std::uint32_t>(colours.size());
  // The zero fill also sets the reserved fourth byte of each entry, which the loop below leaves
  // alone. A grey picture takes 40 + 256 * 4 = 1064 bytes.
  headerAndPalette.assign(kBitmapInfoHeaderSize + colours.size() * kEntryBytes, 0);
  packBitmapInfoHeader(h, headerAndPalette.data());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::uint8_t* e = headerAndPalette.data() + kBitmapInfoHeaderSize + i * kEntryBytes;
    e[0] = level8(colours[i].b), e[1] = level8(colours[i].g), e[2] = level8(colours[i].r);
  }
  return true;
}

}  // namespace quvel::imageio

using namespace quvel::imageio;

// The destination must be an initialised record, empty or filled: its fields serve as the preset
// and its old buffers are released on success. On failure it keeps its picture.
short ConvertDIBToCPict(CPICT_INFO* destination, const std::uint8_t* headerAndPalette,
                        std::size_t headerAndPaletteBytes, const std::uint8_t* bits, std::size_t bitsBytes) {
  if (destination == nullptr || headerAndPalette == nullptr || bits == nullptr) return kImgInvalid;
  const std::span<const std::uint8_t> front(headerAndPalette, headerAndPaletteBytes);
  quvel::DibLayout layout;
  if (quvel::validateDibParts(front, bitsBytes, layout) != quvel::DibError::None) return kImgInvalid;
  return noThrow([&] {
    CPICT_INFO built{};
    const short r = pictureFromDib(layout, front, std::span<const std::uint8_t>(bits, bitsBytes), *destination, built);
    if (r != kImgOk) return r;
    replacePicture(destination, built);
    return kImgOk;
  });
}

// No pixels are copied. The header is top-down to match the record's row order, so it describes
// source->pixels directly. The caller's pointer is set only on success.
short ConvertCPictToDIB(const CPICT_INFO* source, std::uint8_t** header) {
  if (!hasPixels(source) || header == nullptr) return kImgInvalid;
  return noThrow([&] {
    std::vector<std::uint8_t> front;
    if (!dibHeaderOf(*source, true, front)) return kImgInvalid;
    std::uint8_t* block = allocBlock(front.size());
    if (block == nullptr) return kImgNoMemory;
    std::memcpy(block, front.data(), front.size());
    *header = block;
    return kImgOk;
  });
}

// Setting the pointer to null makes a second call harmless, since MIFreeMemory ignores null.
void MIClearDIBHeader(std::uint8_t** header) {
  if (header == nullptr) return;
  MIFreeMemory(*header);
  *header = nullptr;
}

// Accepts only null or a pointer from allocBlock: the size is read back from kPrefix bytes before
// it, and FREE gets the start and full size of the allocation.
void MIFreeMemory(void* block) {
  if (block == nullptr) return;
  auto* p = static_cast<std::uint8_t*>(block) - kPrefix;
  std::size_t bytes = 0;
  std::memcpy(&bytes, p, sizeof bytes);
  FREE(p, bytes + kPrefix);
}
