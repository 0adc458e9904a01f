#pragma once
// The picture record that every library passes images in.
//
// Pixels: rows of bytesPerRow bytes (padded to 4), top row first. 1 bit per
// pixel: bit 7 of each byte is the leftmost pixel, a set bit is black.
// 8 bits grey: 255 is white. 24 bits: blue, green, red per pixel.
// 4 and 8 bits with a colour table: palette indexes.
//
// The pixel buffer comes from ICALLOC and is released by ClearCPictInfo; the
// colour table is owned by the record too. The file path is borrowed: it
// points at the caller's zero-terminated UTF-8 string and is never freed.
//
// Stored form (56 bytes, little-endian; pointers written as 0):
//   0 file path, 4 pixels, 8 width, 12 bytes per row, 16 height,
//   20 bits per pixel, 22 x resolution, 24 y resolution,
//   26 working resolution, 28 colour count, 32 colour table,
//   36 save file type, 38 TIFF compression, 40 TIFF option,
//   42 JPEG quality, 44 JPEG option, 46 PNG interlace, 48 PNG level,
//   50 page count, 52 page to load.

#include <cstdint>

// One colour-table entry.
struct PictColor {
  std::uint16_t r = 0;
  std::uint16_t g = 0;
  std::uint16_t b = 0;
};

// Save file types.
enum : std::int16_t {
  kPictFileTiff = 2,
  kPictFileBmp = 3,
  kPictFileJpeg = 4,
  kPictFilePng = 7,
};

// TIFF compressions.
enum : std::int16_t {
  kTiffCompressionNone = 1,
  kTiffCompressionHuffman = 2,
  kTiffCompressionG3 = 3,
  kTiffCompressionG4 = 4,
  kTiffCompressionLzw = 5,
};

struct CPICT_INFO {
  const char* filePath = nullptr;     // borrowed UTF-8 path, file operations only
  std::uint8_t* pixels = nullptr;     // null = empty record
  std::int32_t width = 0;             // pixels
  std::int32_t bytesPerRow = 0;
  std::int32_t height = 0;            // rows
  std::int16_t bitsPerPixel = 0;      // 1, 4, 8 or 24
  std::int16_t xResolution = 0;       // dots per inch: the page's resolution
  std::int16_t yResolution = 0;       // dots per inch
  std::int16_t workResolution = 0;    // dots per inch that thresholds scale with
  std::int16_t colorCount = 0;        // entries in colorTable
  PictColor* colorTable = nullptr;    // null for grey and 1-bit pictures
  std::int16_t saveFileType = 0;      // kPictFile*
  std::int16_t tiffCompression = 0;   // kTiffCompression*
  std::int16_t tiffOption = 0;
  std::int16_t jpegQuality = 0;
  std::int16_t jpegOption = 0;
  std::int16_t pngInterlace = 0;
  std::int16_t pngLevel = 0;
  std::int16_t pageCount = 0;
  std::int16_t pageToLoad = 0;
};
