#pragma once
// Packed bitmaps (DIBs) held in movable blocks: their measures, copies of
// blocks, their colour table as a palette, and bitmap files read into a
// block.
//
// A packed bitmap starts with the 40-byte information header (or a longer
// one) or the 12-byte core header; then comes the colour table (4-byte
// entries blue, green, red, 0 after an information header, 3-byte entries
// blue, green, red after a core header), then the rows (platform/base/dib.h).
//
// The measures take a pointer to a locked header and trust it: callers pass
// bitmaps that validated (every block this program makes, and every block
// ReadDibFile returns). The functions that take a block check it first.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/global_memory.h"

namespace quvel::app {

// Width and height of the bitmap: biWidth, biHeight (negative for rows
// stored top-down) of an information header, bcWidth, bcHeight of a core
// header.
std::int32_t GetDibWidth(const void* header);
std::int32_t GetDibHeight(const void* header);
// Entries of the colour table: biClrUsed of an information header when it is
// not 0; otherwise 2, 16 or 256 for 1, 4 or 8 bits per pixel, 0 for others.
std::uint32_t DibNumColors(const void* header);
// Bytes of the colour table: the entries times 4 (information header) or 3
// (core header).
std::size_t GetDibPaletteSize(const void* header);
// The first row: header size plus colour-table size past the header.
const std::uint8_t* FindDibBits(const void* header);
std::uint8_t* FindDibBits(void* header);

// Bits per pixel of the bitmap in `dib`; 0 for a null block or one too short
// for its header.
int GetDibBitCount(GHandle dib);

// A new zero-filled block of the same size holding a copy of the bytes;
// null for a null block or when memory fails.
GHandle CopyGlobalBlock(GHandle block);

// A logical palette: version 0x300 and one entry per colour of the table.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
struct DibPalette {
  std::uint16_t version = 0;
  std::vector<PaletteEntry> entries;
};
inline constexpr std::uint16_t kLogicalPaletteVersion = 0x300;

// Fills `palette` from the colour table of the bitmap in `dib`: 1, or 0
// (palette untouched) for a null block, a bitmap that does not validate, a
// bitmap without colour table or when memory fails.
int CreateDibPalette(GHandle dib, DibPalette& palette);

// Reads a bitmap file from the open file `fd` (read from its current
// position): "BM", a 14-byte file header whose offset field is not used,
// then the packed bitmap, which must follow the file header directly. A new
// block holding the packed bitmap (the file less its first 14 bytes), or
// null when the file does not start with "BM", is longer than a bitmap of
// the image layer can be, fewer bytes come than the file's length promises,
// memory fails, or the bitmap does not validate against its bytes
// (run-length coded rows included: they are not bitmap rows).
GHandle ReadDibFile(int fd);
// The same over the bytes of a whole file.
GHandle readDibFileBytes(std::span<const std::uint8_t> file);

}  // namespace quvel::app
