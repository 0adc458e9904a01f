/*
 * Turns, expands and packs page pictures by filling a fresh zeroed record and only then moving it
 * into the destination. The turns and conversions check their arguments, let newPictureLike
 * allocate the result, and finish in replaceBitPicture, so a failure leaves the destination as it
 * was. Both quarter turns share rotateQuarter, which feeds eight-row groups to the block turns,
 * while the half turn mirrors byte by byte. Copying goes to the image layer and has its result
 * codes translated.
 */
#include "engine/imageprep/bit_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/imageprep/bit_blocks.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

bool isBitPicture(const CPICT_INFO* p) {
  return p != nullptr && p->pixels != nullptr && p->bitsPerPixel == 1 && p->bytesPerRow > 0 && p->height > 0;
}

// Replaces the destination's picture with `built`, releasing what it held.
void replaceBitPicture(CPICT_INFO* destination, CPICT_INFO& built) {
  // The old pixels go only now, when `built` is complete: source and destination may be one
  // record, and clearing earlier would release pixels still being read.
  ClearCPictInfo(destination);
  *destination = built;
}

// A new record like `source` (resolutions, save fields) for a picture of
// the given depth and geometry without a colour table, with zeroed pixels;
// false when out of memory.
bool newPictureLike(const CPICT_INFO& source, std::int16_t bits, std::int32_t width, std::int32_t bytesPerRow,
                    std::int32_t height, CPICT_INFO& out) {
  out = source;
  // The record copy also took over the source's table pointer; left in place, two records would
  // hold one table and clearing one would release it under the other.
  out.colorTable = nullptr;
  out.colorCount = 0;
  out.bitsPerPixel = bits;
  out.width = width;
  out.bytesPerRow = bytesPerRow;
  out.height = height;
  // The product is taken in std::size_t so that a large picture does not overflow 32-bit
  // arithmetic. `pixels` is overwritten even on failure, so `out` does not keep the source's
  // buffer.
  out.pixels = allocZeroed(std::size_t(bytesPerRow) * std::size_t(height));
  return out.pixels != nullptr;
}

constexpr std::array<std::uint8_t, 16> kMirroredNibbles = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                                           0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};

// Bytes per row of a quarter-turned picture whose rows are `oldHeight` long.
std::int32_t turnedBytesPerRow(std::int32_t oldHeight) { return ((oldHeight + 31) / 8) & ~3; }

// Reads the 8-row group of `source` that starts at row y0 into `block`
// (bytesPerRow bytes a row), padding a short last group with white rows.
const std::uint8_t* rowGroup(const CPICT_INFO& source, std::int32_t y0, std::uint8_t* block) {
  // A full group is read in place. A short last group is copied because the block turns read eight
  // rows: with height 20 the group at row 16 has four real rows and four white ones.
  if (y0 + 8 <= source.height) return bitRow(source, y0);
  const std::int32_t rows = source.height - y0;
  std::memset(block, 0, std::size_t(source.bytesPerRow) * 8);
  std::memcpy(block, bitRow(source, y0), std::size_t(source.bytesPerRow) * std::size_t(rows));
  return block;
}

// Quarter turn of a 1-bit picture by 8 x 8 blocks; `clockwise` chooses the
// direction.
int rotateQuarter(const CPICT_INFO* source, CPICT_INFO* destination, bool clockwise) {
  if (!isBitPicture(source) || destination == nullptr) return kBitImageBadArgument;
  const std::int32_t sb = source->bytesPerRow;
  // Height 96 gives 127 / 8 = 15, cut to 12 bytes; height 97 gives 16.
  const std::int32_t db = turnedBytesPerRow(source->height);
  CPICT_INFO built;
  if (!newPictureLike(*source, 1, source->height, db, sb * 8, built)) return kBitImageNoMemory;
  auto* block = static_cast<std::uint8_t*>(MALLOC(std::size_t(sb) * 8));
  if (block == nullptr) {
    IFREE(built.pixels, std::size_t(db) * std::size_t(sb) * 8);
    return kBitImageNoMemory;
  }
  for (std::int32_t y0 = 0; y0 < source->height; y0 += 8) {
    const std::uint8_t* rows = rowGroup(*source, y0, block);
    for (std::int32_t bx = 0; bx < sb; ++bx) {
      if (clockwise) {
        // (x, y) -> (db * 8 - 1 - y, x): the group lands in byte column
        // db - 1 - y0 / 8, rows from 8 * bx.
        std::uint8_t* out = bitRow(built, bx * 8) + (db - 1 - y0 / 8);
        // Byte columns that no group reaches stay white from the zeroed allocation. Height 20
        // makes 4-byte rows and three groups, landing in columns 3, 2 and 1 here and in 0, 1 and 2
        // in the left turn.
        turnBlockRight(rows + bx, sb, out, db);
      } else {
        // (x, y) -> (y, height - 1 - x): byte column y0 / 8, rows from
        // 8 * (sb - 1 - bx).
        std::uint8_t* out = bitRow(built, (sb - 1 - bx) * 8) + y0 / 8;
        turnBlockLeft(rows + bx, out, sb, db);
      }
    }
  }
  FREE(block, std::size_t(sb) * 8);
  replaceBitPicture(destination, built);
  return kBitImageOk;
}

}  // namespace

void clearPageImage(CPICT_INFO* slot) {
  if (slot == nullptr) return;
  for (int i = 0; i < kPageImageSlotSize; ++i) ClearCPictInfo(&slot[i]);
}

std::uint8_t* allocZeroed(std::size_t bytes) { return static_cast<std::uint8_t*>(ICALLOC(bytes, 1)); }

int copyPictImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (source == nullptr || destination == nullptr) return kBitImageBadArgument;
  switch (MICopyCPictToCPict(source, destination)) {
    case kImgOk:
      return kBitImageOk;
    case kImgNoMemory:
      return kBitImageNoMemory;
    default:
      return kBitImageBadArgument;
  }
}

int rotateBitImageLeft(const CPICT_INFO* source, CPICT_INFO* destination) {
  return rotateQuarter(source, destination, false);
}

int rotateBitImageRight(const CPICT_INFO* source, CPICT_INFO* destination) {
  return rotateQuarter(source, destination, true);
}

int rotateBitImage180(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (!isBitPicture(source) || destination == nullptr) return kBitImageBadArgument;
  const std::int32_t bytes = source->bytesPerRow;
  CPICT_INFO built;
  if (!newPictureLike(*source, 1, source->width, bytes, source->height, built)) return kBitImageNoMemory;
  // Row, byte and bit order are all reversed: in a 4-byte row, pixel 0 leaves bit 7 of byte 0 and
  // arrives in bit 0 of byte 3, which is pixel 31.
  for (std::int32_t y = 0; y < source->height; ++y) {
    const std::uint8_t* in = bitRow(*source, y);
    std::uint8_t* out = bitRow(built, source->height - 1 - y);
    for (std::int32_t b = 0; b < bytes; ++b) reverseByteBits(&out[bytes - 1 - b], in[b]);
  }
  replaceBitPicture(destination, built);
  return kBitImageOk;
}

int expandBitRectToBytes(const CPICT_INFO* source, const quvel::Rect* rect, CPICT_INFO* destination) {
  if (!isBitPicture(source) || rect == nullptr || destination == nullptr) return kBitImageBadArgument;
  quvel::Rect r = *rect;
  orderRectCorners(r);
  if (!clipRectToBitImage(*source, bitRowPixels(*source), r)) return kBitImageBadArgument;
  const std::int32_t width = r.x2 - r.x1 + 1;
  const std::int32_t height = r.y2 - r.y1 + 1;
  CPICT_INFO built;
  if (!newPictureLike(*source, 8, width, width, height, built)) return kBitImageNoMemory;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* in = bitRow(*source, r.y1 + y);
    std::uint8_t* out = bitRow(built, y);
    for (std::int32_t x = r.x1; x <= r.x2; ++x) {
      // The bit keeps its place: black pixel 10 is stored as 0x20, not 1, so readers must test for
      // nonzero, as packBytesToBitImage does.
      out[x - r.x1] = static_cast<std::uint8_t>(in[x >> 3] & (0x80 >> (x & 7)));
    }
  }
  replaceBitPicture(destination, built);
  return kBitImageOk;
}

int packBytesToBitImage(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (source == nullptr || destination == nullptr || source->pixels == nullptr || source->bytesPerRow <= 0 ||
      source->height <= 0) {
    return kBitImageBadArgument;
  }
  const std::int32_t width = source->bytesPerRow;
  // Width 31 gives 4 bytes; width 32 gives 5, rounded up to 8, so a width that is a multiple of 32
  // ends in four white bytes.
  const std::int32_t bytes = (width / 8 + 1 + 3) & ~3;
  CPICT_INFO built;
  if (!newPictureLike(*source, 1, bytes * 8, bytes, source->height, built)) return kBitImageNoMemory;
  for (std::int32_t y = 0; y < source->height; ++y) {
    const std::uint8_t* in = bitRow(*source, y);
    std::uint8_t* out = bitRow(built, y);
    for (std::int32_t x = 0; x < width; ++x) {
      if (in[x] != 0) bitSet(out, x);
    }
  }
  replaceBitPicture(destination, built);
  return kBitImageOk;
}

// Each nibble is mirrored through the table and the two change places: 0x12 becomes 0x40 | 0x08 =
// 0x48.
void reverseByteBits(std::uint8_t* out, std::uint8_t in) {
  *out = static_cast<std::uint8_t>((kMirroredNibbles[in & 15] << 4) | kMirroredNibbles[in >> 4]);
}
