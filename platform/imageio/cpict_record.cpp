// Life of picture records: empty, allocate, copy, check, release.

#include <algorithm>
#include <cstring>

#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

// Makes, copies, checks and releases picture records that own their pixel buffer and colour table.
// createPicture allocates for new pictures, and newPicture runs it on a scratch record before
// filling the caller's. MICopyCPictToCPict allocates for itself so that it can reuse a buffer of
// equal size, then hands over through replacePicture. Tables are freed by a size computed from
// colorCount, so that count must stay the one the table was allocated with.
PictColor* allocColorTable(std::size_t count) {
  return static_cast<PictColor*>(MALLOC(count * sizeof(PictColor)));
}

// A null table is skipped whatever the count, so the two fields of an empty record can be passed
// as they are.
void freeColorTable(PictColor* table, std::size_t count) {
  if (table != nullptr) FREE(table, count * sizeof(PictColor));
}

namespace {

// Size of the pixel buffer, or -1 when the geometry is not one we make.
std::int64_t pixelBytes(std::int32_t width, std::int32_t height, int bits, std::int32_t bytesPerRow) {
  if (width <= 0 || height <= 0 || !validDepth(bits)) return -1;
  // The separate value -2 lets createPicture report kImgTooLarge instead of kImgInvalid; a caller
  // that needs no distinction tests for below 0.
  if (width > kImgMaxDimension || height > kImgMaxDimension) return -2;
  // Only the minimum is checked, not the padding: 10 pixels of 1 bit need at least 2 bytes.
  if (bytesPerRow < (std::int64_t(width) * bits + 7) / 8) return -1;
  return std::int64_t(bytesPerRow) * height;
}

}  // namespace

// Resolutions and save settings carry over from `like`; size, depth, pixels and table are set
// anew. What `out` held is overwritten without being released, so it must own nothing on entry. On
// failure it is left an empty record.
short newPicture(CPICT_INFO& out, const CPICT_INFO& like, std::int32_t width, std::int32_t height, int bits,
                 const CPICT_INFO* palette, PixelStart start) {
  CPICT_INFO p = like;
  p.pixels = nullptr;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = static_cast<std::int16_t>(bits);
  // Zero makes createPicture compute the row size; the one in `like` belongs to another width or
  // depth.
  p.bytesPerRow = 0;
  p.colorTable = palette != nullptr ? palette->colorTable : nullptr;
  p.colorCount = palette != nullptr ? palette->colorCount : 0;
  const short r = createPicture(p, start);
  if (r != kImgOk) {
    InitCPictInfo(&out);
    return r;
  }
  out = p;
  return kImgOk;
}

// The first of equally light entries wins, and an empty or missing table gives 0. Starting from -1
// lets an entry of luminance 0 be chosen.
std::uint8_t lightestIndex(const CPICT_INFO& p) {
  std::uint8_t best = 0;
  int bestLum = -1;
  for (int i = 0; i < p.colorCount && p.colorTable != nullptr; ++i) {
    const int lum = entryLuminance(p.colorTable[i]);
    if (lum > bestLum) {
      bestLum = lum;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}

void fillWhite(CPICT_INFO& p) {
  const std::size_t bytes = std::size_t(p.bytesPerRow) * p.height;
  if (p.bitsPerPixel == 1) {
    std::memset(p.pixels, 0, bytes);
  } else if (isPalette(p)) {
    const std::uint8_t i = lightestIndex(p);
    // At 4 bits a byte holds two pixels, so the index goes into both nibbles: index 3 fills with
    // 0x33.
    std::memset(p.pixels, p.bitsPerPixel == 4 ? (i << 4) | i : i, bytes);
  } else {
    std::memset(p.pixels, 255, bytes);
  }
}

void replacePicture(CPICT_INFO* destination, CPICT_INFO& built) {
  // The pointers are compared because a copy may have written into the destination's own buffer,
  // which must then survive. Both releases come before the assignment, while the old pointers and
  // the old colorCount are still there.
  if (destination->pixels != built.pixels) quvel::alloc::allocReleasePixels(destination->pixels);
  if (destination->colorTable != built.colorTable) freeColorTable(destination->colorTable, destination->colorCount);
  *destination = built;
  // Emptying `built` leaves the destination as the single owner of the buffers.
  InitCPictInfo(&built);
}

}  // namespace quvel::imageio

using namespace quvel::imageio;

void InitCPictInfo(CPICT_INFO* picture) {
  if (picture != nullptr) *picture = CPICT_INFO{};
}

void ClearCPictInfo(CPICT_INFO* picture) {
  if (picture == nullptr) return;
  quvel::alloc::allocReleasePixels(picture->pixels);
  freeColorTable(picture->colorTable, picture->colorCount);
  *picture = CPICT_INFO{};
}

std::int32_t CalculateCje(std::int32_t width, std::int32_t bitsPerPixel) {
  if (width <= 0 || !validDepth(bitsPerPixel)) return 0;
  // Rounds the row up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, which makes 8
  // words or 32 bytes. The 64-bit product cannot overflow before the range test.
  const std::int64_t bytes = (std::int64_t(width) * bitsPerPixel + 31) / 32 * 4;
  return bytes > INT32_MAX ? 0 : static_cast<std::int32_t>(bytes);
}

short CreateNewImageToCPictInfo(CPICT_INFO* picture) {
  if (picture == nullptr) return kImgInvalid;
  // Zeroed pixels are white at 1 bit but black in 8-bit grey, so a caller that wants a white page
  // must fill it.
  return createPicture(*picture, PixelStart::Zeroed);
}

// The record's size, depth and colours are the request. Its table is only read and then replaced
// by a copy, and its old pixel pointer is overwritten, so neither is released here. On failure the
// record stays unchanged.
short quvel::imageio::createPicture(CPICT_INFO& p, PixelStart start) {
  if (!validDepth(p.bitsPerPixel)) return kImgInvalid;
  const std::int32_t bytesPerRow = p.bytesPerRow == 0 ? CalculateCje(p.width, p.bitsPerPixel) : p.bytesPerRow;
  const std::int64_t bytes = pixelBytes(p.width, p.height, p.bitsPerPixel, bytesPerRow);
  // The value -2 has to be tested before the general test for below 0, which would report it as
  // kImgInvalid.
  if (bytes == -2 || bytes > kImgMaxPixelBytes) return kImgTooLarge;
  if (bytes < 0) return kImgInvalid;
  // 4-bit pictures are always palette pictures: they get 16 entries when no
  // count is set.
  std::int16_t count = p.colorCount;
  const PictColor* from = p.colorTable;
  if (p.bitsPerPixel == 4 && count <= 0) count = 16, from = nullptr;
  const bool wantsTable = (p.bitsPerPixel == 4 || p.bitsPerPixel == 8) && count > 0;
  if (wantsTable && count > (1 << p.bitsPerPixel)) return kImgInvalid;

  PictColor* table = nullptr;
  if (wantsTable) {
    table = allocColorTable(count);
    if (table == nullptr) return kImgNoMemory;
    if (from != nullptr) {
      std::copy(from, from + count, table);
    } else {
      std::fill(table, table + count, PictColor{});
    }
  }
  const auto size = static_cast<std::size_t>(bytes);
  auto* pixels = static_cast<std::uint8_t*>(start == PixelStart::Zeroed ? ICALLOC(size, 1) : IMALLOC(size));
  if (pixels == nullptr) {
    // The table was allocated first and is not yet in the record, so it must be released here.
    freeColorTable(table, wantsTable ? count : 0);
    return kImgNoMemory;
  }
  p.pixels = pixels;
  p.bytesPerRow = bytesPerRow;
  p.colorTable = table;
  p.colorCount = wantsTable ? count : 0;
  return kImgOk;
}

short MICopyCPictToCPict(const CPICT_INFO* source, CPICT_INFO* destination) {
  if (source == nullptr || destination == nullptr) return kImgInvalid;
  if (source == destination) return kImgOk;
  if (CheckCPictParameter(source) != 1) return kImgInvalid;
  const std::size_t bytes = std::size_t(source->bytesPerRow) * source->height;

  // Reuse the destination's buffer when it has exactly the same size.
  const bool reuse = destination->pixels != nullptr &&
                     std::size_t(destination->bytesPerRow) * std::size_t(std::max(destination->height, 0)) == bytes;
  // The new table is allocated before any pixel is written, so running out of memory here leaves
  // the destination as it was.
  PictColor* table = nullptr;
  if (source->colorTable != nullptr && source->colorCount > 0) {
    table = allocColorTable(source->colorCount);
    if (table == nullptr) return kImgNoMemory;
    std::copy(source->colorTable, source->colorTable + source->colorCount, table);
  }
  std::uint8_t* pixels = destination->pixels;
  if (!reuse) {
    // Not zeroed: the copy below writes every byte.
    pixels = static_cast<std::uint8_t*>(IMALLOC(bytes));
    if (pixels == nullptr) {
      freeColorTable(table, source->colorCount);
      return kImgNoMemory;
    }
  }
  std::memcpy(pixels, source->pixels, bytes);
  // All other fields come along, including the borrowed file path; only the pixels and the table
  // become the copy's own.
  CPICT_INFO built = *source;
  built.pixels = pixels;
  built.colorTable = table;
  if (table == nullptr) built.colorCount = 0;
  replacePicture(destination, built);
  return kImgOk;
}

// Returns 1 for a usable record and 0 otherwise, not one of the kImg codes.
short CheckCPictParameter(const CPICT_INFO* picture) {
  if (picture == nullptr || picture->pixels == nullptr) return 0;
  const CPICT_INFO& p = *picture;
  const std::int64_t bytes = pixelBytes(p.width, p.height, p.bitsPerPixel, p.bytesPerRow);
  if (bytes < 0) return 0;
  if (p.colorCount < 0) return 0;
  if (p.bitsPerPixel <= 8 && p.colorCount > (1 << p.bitsPerPixel)) return 0;
  // A 4-bit picture must have a table, while an 8-bit one without colours passes as grey.
  if (p.bitsPerPixel == 4 && (p.colorTable == nullptr || p.colorCount == 0)) return 0;
  if (p.colorCount > 0 && p.colorTable == nullptr) return 0;
  return 1;
}
