/*
 * Reads, checks and builds packed bitmaps in memory. Header fields are moved one by one between
 * little-endian bytes and the struct, so neither alignment nor the machine's byte order matters.
 * validateDib works out where the header and colour table end, splits the block there and leaves
 * the full check to validateDibParts, which fills a DibLayout with the sizes and offsets of the
 * parts. The layout is filled step by step while checking, so its contents count only when the
 * result is DibError::None.
 */
#include "platform/base/dib.h"

#include <cmath>
#include <limits>

#include "platform/base/byte_order.h"

namespace quvel {

namespace {

// Header field offsets.
constexpr std::size_t kOffSize = 0;
constexpr std::size_t kOffWidth = 4;
constexpr std::size_t kOffHeight = 8;
constexpr std::size_t kOffPlanes = 12;
constexpr std::size_t kOffBitCount = 14;
constexpr std::size_t kOffCompression = 16;
constexpr std::size_t kOffSizeImage = 20;
constexpr std::size_t kOffXPels = 24;
constexpr std::size_t kOffYPels = 28;
constexpr std::size_t kOffClrUsed = 32;
constexpr std::size_t kOffClrImportant = 36;
constexpr std::size_t kColourEntryBytes = 4;
// The core header: u16 width, height, planes, bit count after the size.
constexpr std::size_t kOffCoreWidth = 4;
constexpr std::size_t kOffCoreHeight = 6;
constexpr std::size_t kOffCorePlanes = 8;
constexpr std::size_t kOffCoreBitCount = 10;
constexpr std::size_t kCoreColourEntryBytes = 3;

std::size_t entryBytesOf(const BitmapInfoHeader& h) {
  return h.size == kBitmapCoreHeaderSize ? kCoreColourEntryBytes : kColourEntryBytes;
}

// Headers longer than 40 bytes pass, and their extra bytes are skipped because the colour table
// starts at h.size. The upper bound keeps the later subtraction of h.size from the span's length
// from wrapping. A core header needs no such test, as unpackDibHeader has already seen its 12
// bytes.
bool headerSizeValid(const BitmapInfoHeader& h, std::size_t available) {
  if (h.size == kBitmapCoreHeaderSize) return true;
  return h.size >= kBitmapInfoHeaderSize && h.size <= available;
}

bool validDepth(std::uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

// Each pixel value of a palette depth has an entry: 4 bits give 16, 8 bits give 256. At 24 bits
// pixels hold their colours themselves, so the count is 0.
std::uint32_t defaultColourCount(std::uint32_t bits) { return bits <= 8 ? (1u << bits) : 0; }

DibError checkGeometry(const BitmapInfoHeader& h, DibLayout& layout) {
  if (h.width <= 0) return DibError::BadWidth;
  // The smallest 32-bit value has no positive counterpart, so negating it below would overflow.
  if (h.height == 0 || h.height == std::numeric_limits<std::int32_t>::min()) return DibError::BadHeight;
  if (h.planes != 1) return DibError::BadPlanes;
  if (!validDepth(h.bitCount)) return DibError::BadBitCount;
  if (h.compression != kDibCompressionNone) return DibError::Compressed;
  layout.width = static_cast<std::uint32_t>(h.width);
  layout.topDown = h.height < 0;
  // A height of -3 means 3 rows stored from the top down; the sign is kept in topDown alone.
  layout.height = static_cast<std::uint32_t>(h.height < 0 ? -h.height : h.height);
  layout.stride = dibStride(layout.width, h.bitCount);
  std::size_t bytes = 0;
  // A size beyond std::size_t cannot be present in memory, so it is reported like rows that are
  // missing.
  if (__builtin_mul_overflow(layout.stride, std::size_t(layout.height), &bytes)) return DibError::PixelsTruncated;
  layout.imageBytes = bytes;
  return DibError::None;
}

}  // namespace

std::size_t dibStride(std::uint32_t width, std::uint32_t bitCount) {
  // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3 words,
  // so 12 bytes. The product is taken in 64 bits so that a large width does not wrap.
  return static_cast<std::size_t>((std::uint64_t(width) * bitCount + 31) / 32 * 4);
}

// The caller provides at least 40 writable bytes at `out`.
void packBitmapInfoHeader(const BitmapInfoHeader& h, std::uint8_t* out) {
  writeLe32(out + kOffSize, h.size);
  writeLe32(out + kOffWidth, static_cast<std::uint32_t>(h.width));
  writeLe32(out + kOffHeight, static_cast<std::uint32_t>(h.height));
  writeLe16(out + kOffPlanes, h.planes);
  writeLe16(out + kOffBitCount, h.bitCount);
  writeLe32(out + kOffCompression, h.compression);
  writeLe32(out + kOffSizeImage, h.sizeImage);
  writeLe32(out + kOffXPels, static_cast<std::uint32_t>(h.xPelsPerMeter));
  writeLe32(out + kOffYPels, static_cast<std::uint32_t>(h.yPelsPerMeter));
  writeLe32(out + kOffClrUsed, h.clrUsed);
  writeLe32(out + kOffClrImportant, h.clrImportant);
}

bool unpackBitmapInfoHeader(std::span<const std::uint8_t> bytes, BitmapInfoHeader& h) {
  if (bytes.size() < kBitmapInfoHeaderSize) return false;
  const auto* p = bytes.data();
  h.size = readLe32(p + kOffSize);
  h.width = static_cast<std::int32_t>(readLe32(p + kOffWidth));
  h.height = static_cast<std::int32_t>(readLe32(p + kOffHeight));
  h.planes = readLe16(p + kOffPlanes);
  h.bitCount = readLe16(p + kOffBitCount);
  h.compression = readLe32(p + kOffCompression);
  h.sizeImage = readLe32(p + kOffSizeImage);
  h.xPelsPerMeter = static_cast<std::int32_t>(readLe32(p + kOffXPels));
  h.yPelsPerMeter = static_cast<std::int32_t>(readLe32(p + kOffYPels));
  h.clrUsed = readLe32(p + kOffClrUsed);
  h.clrImportant = readLe32(p + kOffClrImportant);
  return true;
}

bool unpackDibHeader(std::span<const std::uint8_t> bytes, BitmapInfoHeader& h) {
  if (bytes.size() < kBitmapCoreHeaderSize) return false;
  const auto* p = bytes.data();
  // The size field comes first in both forms, so it can be read before the form is known.
  if (readLe32(p + kOffSize) != kBitmapCoreHeaderSize) return unpackBitmapInfoHeader(bytes, h);
  // Clears what the core form lacks: clrUsed of 0 later selects the full colour table, and
  // compression of 0 passes as uncompressed. Width and height are unsigned 16-bit values there, so
  // the height cannot turn negative.
  h = BitmapInfoHeader{};
  h.size = kBitmapCoreHeaderSize;
  h.width = readLe16(p + kOffCoreWidth);
  h.height = readLe16(p + kOffCoreHeight);
  h.planes = readLe16(p + kOffCorePlanes);
  h.bitCount = readLe16(p + kOffCoreBitCount);
  return true;
}

DibError validateDibParts(std::span<const std::uint8_t> headerAndPalette, std::size_t pixelBytes, DibLayout& layout) {
  layout = DibLayout{};
  BitmapInfoHeader& h = layout.header;
  if (!unpackDibHeader(headerAndPalette, h)) return DibError::TooShort;
  if (!headerSizeValid(h, headerAndPalette.size())) return DibError::BadHeaderSize;
  if (DibError e = checkGeometry(h, layout); e != DibError::None) return e;

  // A 24-bit bitmap may still carry a table of up to 256 colours; it has to be counted to find the
  // rows.
  const std::uint32_t maxColours = h.bitCount <= 8 ? defaultColourCount(h.bitCount) : 256;
  if (h.clrUsed > maxColours) return DibError::BadColourCount;
  layout.coreHeader = h.size == kBitmapCoreHeaderSize;
  layout.colourCount = h.clrUsed != 0 ? h.clrUsed : defaultColourCount(h.bitCount);
  layout.paletteOffset = h.size;
  layout.colourEntryBytes = entryBytesOf(h);
  // The product stays small because the count is at most 256 by now. An 8-bit bitmap with clrUsed
  // 0 and a 40-byte header needs 256 * 4 = 1024 bytes here, and its rows start at 1064.
  if (layout.colourCount * layout.colourEntryBytes > headerAndPalette.size() - h.size) return DibError::BadColourCount;
  layout.bitsOffset = layout.paletteOffset + layout.colourCount * layout.colourEntryBytes;
  // Surplus bytes after the last row are accepted; just a shortage is an error.
  if (layout.imageBytes > pixelBytes) return DibError::PixelsTruncated;
  return DibError::None;
}

DibError validateDib(std::span<const std::uint8_t> block, DibLayout& layout) {
  // First pass finds how long the header and colour table are.
  layout = DibLayout{};
  BitmapInfoHeader h;
  if (!unpackDibHeader(block, h)) return DibError::TooShort;
  if (!headerSizeValid(h, block.size())) return DibError::BadHeaderSize;
  const std::uint32_t colours =
      h.clrUsed != 0 ? h.clrUsed : (validDepth(h.bitCount) ? defaultColourCount(h.bitCount) : 0);
  // clrUsed is still unchecked at this point, so the sum is taken in 64 bits, where even the
  // largest count times 4 fits.
  const std::uint64_t front = std::uint64_t(h.size) + std::uint64_t(colours) * entryBytesOf(h);
  if (front > block.size()) {
    // Let the full check name the precise fault.
    DibError e = validateDibParts(block, 0, layout);
    return e == DibError::None ? DibError::BadColourCount : e;
  }
  return validateDibParts(block.first(static_cast<std::size_t>(front)), block.size() - static_cast<std::size_t>(front),
                          layout);
}

// The palette must consist of whole 4-byte entries, since stray bytes would shift the rows away
// from their computed offset. An empty palette writes clrUsed 0, which at 8 bits or fewer reads
// back as a full table, so it suits 24-bit rows.
std::vector<std::uint8_t> packDib(BitmapInfoHeader header, std::span<const std::uint8_t> palette,
                                  std::span<const std::uint8_t> rows) {
  // Always written as the 40-byte form, even when the header was read from a core or a longer one.
  header.size = kBitmapInfoHeaderSize;
  header.clrUsed = static_cast<std::uint32_t>(palette.size() / kColourEntryBytes);
  header.sizeImage = static_cast<std::uint32_t>(rows.size());
  std::vector<std::uint8_t> out(kBitmapInfoHeaderSize);
  packBitmapInfoHeader(header, out.data());
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// An inch is 0.0254 metres: 96 dpi becomes 3779.5, rounded to 3780, and pelsPerMeterToDpi turns
// that back into 96.
std::int32_t dpiToPelsPerMeter(int dpi) { return static_cast<std::int32_t>(std::lround(dpi / 0.0254)); }

int pelsPerMeterToDpi(std::int32_t pelsPerMeter) { return static_cast<int>(std::lround(pelsPerMeter * 0.0254)); }

}  // namespace quvel
