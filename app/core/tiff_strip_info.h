#pragma once
// Where the image data of a single-strip TIFF lies, so that a CCITT image
// can be copied into another file without decoding it.

#include <cstdint>
#include <span>
#include <string>

namespace quvel::app {

// Reads the first directory of the little-endian ("II") TIFF at `path`:
// the strip offset (tag 273: the value itself for one strip, else the first
// offset of the list it points to) and the strip byte count (tag 279: the
// value for one strip, else the sum of the list). Values are read as 32
// bits whatever their type.
//
// True when the directory was read; a missing tag leaves its output as it
// was. A file that is not a little-endian TIFF gives false, outputs as they
// were. A file that cannot be read, a directory, list or strip that does
// not lie inside the file, gives false with both outputs 0.
bool GetTiffStripInfo(const std::string& path, std::uint32_t& stripOffset, std::uint32_t& stripByteCount);

// The same over the bytes of a whole file.
bool tiffStripInfoFromBytes(std::span<const std::uint8_t> file, std::uint32_t& stripOffset,
                            std::uint32_t& stripByteCount);

}  // namespace quvel::app
