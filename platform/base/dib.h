#pragma once
// Packed device-independent bitmaps: an information header of 40 bytes or
// more with a colour table of 4-byte entries (blue, green, red, 0), or the
// 12-byte core header (u16 width, height, planes, bit count) with 3-byte
// entries; then rows padded to 4 bytes, bottom-up unless the height is
// negative (core headers are always bottom-up).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quvel {

inline constexpr std::size_t kBitmapInfoHeaderSize = 40;
inline constexpr std::size_t kBitmapCoreHeaderSize = 12;
inline constexpr std::uint32_t kDibCompressionNone = 0;  // BI_RGB

struct BitmapInfoHeader {
  std::uint32_t size = kBitmapInfoHeaderSize;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kDibCompressionNone;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

enum class DibError {
  None,
  TooShort,         // fewer bytes than the header
  BadHeaderSize,    // header size field neither 12 nor at least 40, or past the block
  BadWidth,         // width not positive
  BadHeight,        // height zero or not representable
  BadPlanes,        // planes not 1
  BadBitCount,      // not 1, 4, 8 or 24 bits per pixel
  Compressed,       // only uncompressed rows are accepted
  BadColourCount,   // more colours than the depth allows
  PixelsTruncated,  // the block ends before the last row
};

// Where the parts of a validated bitmap lie.
struct DibLayout {
  BitmapInfoHeader header;         // a core header's fields, widened, with size 12
  bool coreHeader = false;         // the 12-byte header
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool topDown = false;
  std::uint32_t colourCount = 0;   // entries in the colour table
  std::size_t paletteOffset = 0;   // from the start of the header
  std::size_t colourEntryBytes = 4;  // 3 after a core header
  std::size_t bitsOffset = 0;      // where the rows start: header and colour table
  std::size_t stride = 0;          // bytes per row, padded to 4
  std::size_t imageBytes = 0;      // stride * height
};

// Bytes per row of a bitmap row: width * bits rounded up to 32 bits.
std::size_t dibStride(std::uint32_t width, std::uint32_t bitCount);

void packBitmapInfoHeader(const BitmapInfoHeader& header, std::uint8_t* out);
// Reads the 40 header bytes; false when the span is shorter.
bool unpackBitmapInfoHeader(std::span<const std::uint8_t> bytes, BitmapInfoHeader& header);
// Reads either header, recognised by its size field: a core header's
// fields are widened into `header` (size 12, the rest 0). False when the
// span is shorter than the header its size field names (at least 12 bytes
// are needed to tell).
bool unpackDibHeader(std::span<const std::uint8_t> bytes, BitmapInfoHeader& header);

// Validates a header with its colour table (`headerAndPalette`) against the
// pixel bytes that accompany it (`pixelBytes`). Every field is checked
// against the bytes present.
DibError validateDibParts(std::span<const std::uint8_t> headerAndPalette, std::size_t pixelBytes, DibLayout& layout);

// Validates a packed bitmap: header, colour table and rows in one block.
// The rows start at layout.paletteOffset + colourCount * 4.
DibError validateDib(std::span<const std::uint8_t> block, DibLayout& layout);

// Builds a packed bitmap from a header (size, clrUsed and sizeImage are
// filled in), colour-table bytes and row bytes.
std::vector<std::uint8_t> packDib(BitmapInfoHeader header, std::span<const std::uint8_t> palette,
                                  std::span<const std::uint8_t> rows);

// Resolution conversions between dots per inch and pixels per metre.
std::int32_t dpiToPelsPerMeter(int dpi);
int pelsPerMeterToDpi(std::int32_t pelsPerMeter);

}  // namespace quvel
