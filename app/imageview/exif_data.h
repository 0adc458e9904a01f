#pragma once
// Camera data in image files: whether a JPEG file carries an APP1 "Exif"
// segment whose TIFF header parses, or a TIFF file an Exif IFD.
//
// JPEG: SOI (FF D8), then segments FF xx with a 16-bit big-endian length
// that counts itself, up to the start of scan (FF DA) or the end (FF D9).
// An APP1 segment (FF E1) whose data starts "Exif\0\0" holds a TIFF header.
// TIFF header: "II" (little-endian) or "MM" (big-endian), 42 in that byte
// order, the 32-bit offset of the first IFD from the header's start. An
// IFD: a 16-bit count of 12-byte entries (tag, type, count, value or
// offset). A TIFF file's first IFD names its Exif IFD with tag 0x8769.
// Every offset and count is checked against the bytes before it is used.

#include <cstdint>
#include <span>
#include <string>

namespace quvel::app {

// 1 when the file at `path` (UTF-8) carries camera data, else 0 (also when
// it cannot be read).
int ReadExifData(const std::string& path);

// The same over the bytes of a whole file.
int ReadExifBytes(std::span<const std::uint8_t> file);

}  // namespace quvel::app
