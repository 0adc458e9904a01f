// The imaging control's format codes and its allow-list of leading bytes
// (image_formats.h).

#include "platform/imagectl/image_formats.h"

#include <algorithm>
#include <initializer_list>

namespace quvel::imagectl {
namespace {

// Offsets of the fields checked (bytes from the start of the file).
constexpr std::size_t kBmpHeaderSize = 14;  // 32-bit size of the bitmap header that follows the file header
constexpr std::size_t kPcxHeaderBytes = 128;
constexpr std::size_t kPcxPlanes = 65;
constexpr std::size_t kTgaHeaderBytes = 18;

bool startsWith(std::span<const std::uint8_t> head, std::initializer_list<std::uint8_t> bytes) {
  return head.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), head.begin());
}

bool oneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// "BM" and a bitmap header of a size that Windows or OS/2 headers have
// (12 for OS/2 1.x up to 124 for the version 5 header).
bool isBmp(std::span<const std::uint8_t> h) {
  if (!startsWith(h, {'B', 'M'}) || h.size() < kBmpHeaderSize + 4) return false;
  const std::uint32_t size = le32(h, kBmpHeaderSize);
  return size >= 12 && size <= 124;
}

// Maker 0x0A, a known version, no or RLE encoding, a depth and plane count
// of the format.
bool isPcx(std::span<const std::uint8_t> h) {
  if (h.size() < kPcxHeaderBytes || h[0] != 0x0A) return false;
  return oneOf(h[1], {0, 2, 3, 4, 5}) && h[2] <= 1 && oneOf(h[3], {1, 2, 4, 8}) && h[kPcxPlanes] >= 1 &&
         h[kPcxPlanes] <= 4;
}

// "P1" to "P6" followed by white space or a comment.
bool isPnm(std::span<const std::uint8_t> h) {
  if (h.size() < 3 || h[0] != 'P' || h[1] < '1' || h[1] > '6') return false;
  return oneOf(h[2], {' ', '\t', '\r', '\n', '#'});
}

// Colour-map type 0 or 1 (1 exactly for the colour-mapped image types),
// image type 1, 2, 3 or their RLE forms 9, 10, 11, a colour-map entry size
// and a pixel depth of the format, a size, and no interleaving.
bool isTga(std::span<const std::uint8_t> h) {
  if (h.size() < kTgaHeaderBytes) return false;
  const int mapType = h[1], imageType = h[2], entryBits = h[7], depth = h[16], descriptor = h[17];
  if (!oneOf(imageType, {1, 2, 3, 9, 10, 11})) return false;
  const bool mapped = imageType == 1 || imageType == 9;
  if (mapType != (mapped ? 1 : 0)) return false;
  if (!oneOf(entryBits, mapped ? std::initializer_list<int>{15, 16, 24, 32} : std::initializer_list<int>{0})) {
    return false;
  }
  if (!oneOf(depth, {8, 15, 16, 24, 32})) return false;
  return le16(h, 12) > 0 && le16(h, 14) > 0 && (descriptor & 0xC0) == 0;
}

}  // namespace

ImagingFormat detectImageFormat(std::span<const std::uint8_t> h) {
  if (startsWith(h, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return kCtlFormatPng;
  if (startsWith(h, {0xFF, 0xD8, 0xFF})) return kCtlFormatJpeg;
  if (startsWith(h, {'G', 'I', 'F', '8', '7', 'a'}) || startsWith(h, {'G', 'I', 'F', '8', '9', 'a'})) {
    return kCtlFormatGif;
  }
  if (startsWith(h, {'I', 'I', 42, 0}) || startsWith(h, {'M', 'M', 0, 42})) return kCtlFormatTiff;
  if (isBmp(h)) return kCtlFormatBmp;
  if (isPcx(h)) return kCtlFormatPcx;
  if (isPnm(h)) return kCtlFormatPnm;
  if (isTga(h)) return kCtlFormatTga;
  return kCtlFormatNone;
}

const char* imageFormatCoder(int format) {
  switch (format) {
    case kCtlFormatPcx: return "PCX";
    case kCtlFormatGif: return "GIF";
    case kCtlFormatTiff:
    case kCtlFormatTiffLzw: return "TIFF";
    case kCtlFormatBmp: return "BMP";
    case kCtlFormatTga: return "TGA";
    case kCtlFormatPnm: return "PNM";
    case kCtlFormatPng: return "PNG";
    case kCtlFormatJpeg: return "JPEG";
    default: return nullptr;
  }
}

bool isTiffFormat(int format) { return format == kCtlFormatTiff || format == kCtlFormatTiffLzw; }

}  // namespace quvel::imagectl
