#pragma once
// The imaging control's format codes and the allow-list that chooses a
// decoder from a file's first bytes.
//
// The control never lets the decoding library guess a format or open a
// name: the format is recognised here from the leading bytes, only the
// formats below are taken, and the decoder of that format is then set
// explicitly on the bytes in memory. Anything else (SVG, PostScript, MVG,
// "@file" lists, URLs, text) is refused before the library sees it.
//
// Format codes (ours; the callers compare them, so they never change):
//
//   code | format              | read | written
//   -----|---------------------|------|--------------------------------------
//      1 | PCX (ZSoft)         | yes  | no
//      2 | GIF (87a, 89a)      | yes  | yes, after a colour reduction to the
//        |                     |      | bits asked for (at most 8)
//      3 | TIFF                | yes  | yes, uncompressed
//      6 | BMP (Windows, OS/2, | yes  | no
//        | RLE4, RLE8)         |      |
//      7 | TGA (Truevision)    | yes  | no
//      8 | PNM (PBM, PGM, PPM) | yes  | no
//      9 | PNG                 | yes  | no
//     10 | JPEG (JFIF, Exif)   | yes  | no
//     75 | TIFF with LZW       | (3)  | yes
//
// A TIFF file is described as code 3 whatever its compression; code 75
// names the LZW variant for writing. Codes 3 and 75 are the TIFF codes
// (isTiffFormat).

#include <cstdint>
#include <span>

#include "platform/base/export.h"

namespace quvel::imagectl {

enum ImagingFormat : int {
  kCtlFormatNone = 0,
  kCtlFormatPcx = 1,
  kCtlFormatGif = 2,
  kCtlFormatTiff = 3,
  kCtlFormatBmp = 6,
  kCtlFormatTga = 7,
  kCtlFormatPnm = 8,
  kCtlFormatPng = 9,
  kCtlFormatJpeg = 10,
  kCtlFormatTiffLzw = 75,
};

// The format of a file whose first bytes are `head` (the whole file or at
// least its first 32 bytes), or kCtlFormatNone when it is none of the
// formats read. TGA has no signature: a header whose fields all hold
// values of the format (colour-map type, image type, depth, size) is taken
// as one, after every format with a signature was ruled out.
QUVEL_EXPORT ImagingFormat detectImageFormat(std::span<const std::uint8_t> head);

// The decoding library's name for a format code ("PCX", "GIF", ...), or
// null for a code that is not ours.
QUVEL_EXPORT const char* imageFormatCoder(int format);

// True for the codes written as TIFF (3, 75).
QUVEL_EXPORT bool isTiffFormat(int format);

}  // namespace quvel::imagectl
