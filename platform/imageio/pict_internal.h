#pragma once
// Helpers shared by the image layer's sources (not exported).

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/imageio/imageio.h"

namespace quvel::imageio {

inline bool validDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

// Palette pictures are 4-bit, or 8-bit with a colour table; an 8-bit
// picture without one is grey.
inline bool isPalette(const CPICT_INFO& p) {
  return p.bitsPerPixel == 4 || (p.bitsPerPixel == 8 && p.colorTable != nullptr && p.colorCount > 0);
}
inline bool isGrey(const CPICT_INFO& p) { return p.bitsPerPixel == 8 && !isPalette(p); }

inline bool hasPixels(const CPICT_INFO* p) { return p != nullptr && p->pixels != nullptr && CheckCPictParameter(p) == 1; }

inline std::uint8_t* rowOf(const CPICT_INFO& p, std::int32_t y) {
  return p.pixels + static_cast<std::ptrdiff_t>(y) * p.bytesPerRow;
}

inline bool bitAt(const std::uint8_t* row, std::int32_t x) { return quvel::bitPixel(row, x); }
inline void setBit(std::uint8_t* row, std::int32_t x) { quvel::setBitPixel(row, x); }
inline void clearBit(std::uint8_t* row, std::int32_t x) { quvel::clearBitPixel(row, x); }
inline std::uint8_t nibbleAt(const std::uint8_t* row, std::int32_t x) {
  return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
}
inline void setNibble(std::uint8_t* row, std::int32_t x, std::uint8_t v) {
  std::uint8_t& b = row[x >> 1];
  b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (v & 0x0F)) : static_cast<std::uint8_t>((b & 0x0F) | (v << 4));
}

// Luminance of a colour, 0..255 (ITU-R 601 weights in 1/256).
inline std::uint8_t luminance(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
}
// Colour-table entries hold 8-bit levels in 16-bit fields.
inline std::uint8_t level8(std::uint16_t v) { return static_cast<std::uint8_t>(v > 255 ? 255 : v); }
inline std::uint8_t entryLuminance(const PictColor& c) { return luminance(level8(c.r), level8(c.g), level8(c.b)); }

// Colour tables are MALLOC blocks of colorCount entries.
PictColor* allocColorTable(std::size_t count);
void freeColorTable(PictColor* table, std::size_t count);

// The pixels of a new picture: zeroed, or left undefined for a builder that
// writes every byte of every row, padding included, before any is read.
enum class PixelStart { Zeroed, Undefined };

// CreateNewImageToCPictInfo with the pixels' start chosen.
short createPicture(CPICT_INFO& picture, PixelStart start);

// Builds a new picture with the non-geometry fields of `like` (resolutions,
// save fields, file path), the given geometry and zeroed pixels (or
// undefined ones, when `start` says so). A palette is copied from `palette`
// when it is given (colorCount entries).
// kImgOk, kImgInvalid, kImgTooLarge, kImgNoMemory; `out` is empty on failure.
short newPicture(CPICT_INFO& out, const CPICT_INFO& like, std::int32_t width, std::int32_t height, int bits,
                 const CPICT_INFO* palette = nullptr, PixelStart start = PixelStart::Zeroed);

// Fills a picture with white: 0 bits for 1 bit, 255 for grey and 24 bits,
// the lightest entry for palette pictures.
void fillWhite(CPICT_INFO& p);
// Index of the lightest colour-table entry.
std::uint8_t lightestIndex(const CPICT_INFO& p);

// Moves a built picture into a caller's record, releasing what it held.
void replacePicture(CPICT_INFO* destination, CPICT_INFO& built);

// Runs an operation that may use standard containers: running out of
// memory in them gives kImgNoMemory instead of an exception.
template <typename F>
short noThrow(F&& operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    return kImgNoMemory;
  }
}

// One row of a picture as 8-bit levels: one grey level per pixel (1-bit:
// 0 black, 255 white; palette: the entry's luminance), or with colour = true
// three levels per pixel in the order blue, green, red.
void levelsOfRow(const CPICT_INFO& p, std::int32_t y, std::uint8_t* out, bool colour);

// Whether the picture has colour that grey levels would lose: 24 bits, or a
// palette with an entry whose red, green and blue differ.
bool hasColour(const CPICT_INFO& p);

// Owns a picture record for the length of a scope.
class PictHolder {
 public:
  PictHolder() { InitCPictInfo(&pict_); }
  ~PictHolder() { ClearCPictInfo(&pict_); }
  PictHolder(const PictHolder&) = delete;
  PictHolder& operator=(const PictHolder&) = delete;
  CPICT_INFO& operator*() { return pict_; }
  CPICT_INFO* operator->() { return &pict_; }
  CPICT_INFO* get() { return &pict_; }
  // Hands the picture to `destination`, releasing what that held.
  void moveTo(CPICT_INFO* destination) { replacePicture(destination, pict_); }

 private:
  CPICT_INFO pict_;
};

}  // namespace quvel::imageio
