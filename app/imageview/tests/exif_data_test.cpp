// Camera data found in JPEG and TIFF files built byte by byte, and
// damaged ones refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/imageview/exif_data.h"

namespace quvel::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint16_t v, bool little) {
  b.push_back(std::uint8_t(little ? v : v >> 8));
  b.push_back(std::uint8_t(little ? v >> 8 : v));
}
void put32(Bytes& b, std::uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (little ? 8 * i : 8 * (3 - i))));
}

// A TIFF header with a first IFD of one entry at offset 8: `tag` whose value
// is `value`, then a second IFD (the Exif IFD) of no entries at offset 26.
Bytes tiffWith(std::uint16_t tag, std::uint32_t value, bool little = true) {
  Bytes b;
  b.push_back(little ? 'I' : 'M');
  b.push_back(little ? 'I' : 'M');
  put16(b, 42, little);
  put32(b, 8, little);
  put16(b, 1, little);  // one entry
  put16(b, tag, little);
  put16(b, 4, little);  // LONG
  put32(b, 1, little);
  put32(b, value, little);
  put32(b, 0, little);  // no next IFD
  put16(b, 0, little);  // offset 26: an IFD without entries
  return b;
}

// SOI, an APP0 segment, an APP1 segment of `payload`, SOS.
Bytes jpegWith(const Bytes& app1Payload) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
  b.push_back(0xFF);
  b.push_back(0xE1);
  put16(b, static_cast<std::uint16_t>(app1Payload.size() + 2), false);
  b.insert(b.end(), app1Payload.begin(), app1Payload.end());
  const Bytes scan = {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
  b.insert(b.end(), scan.begin(), scan.end());
  return b;
}

Bytes exifPayload(const Bytes& tiff) {
  Bytes p = {'E', 'x', 'i', 'f', 0, 0};
  p.insert(p.end(), tiff.begin(), tiff.end());
  return p;
}

TEST(ExifData, FindsCameraDataOnlyWhereEveryOffsetHolds) {
  const Bytes exifJpeg = jpegWith(exifPayload(tiffWith(0x0110, 0)));
  Bytes lengthPastEnd = exifJpeg;
  lengthPastEnd[13] = 0xF0;  // APP1 length low byte: the segment runs past the file
  Bytes ifdPastSegment = jpegWith(exifPayload(tiffWith(0x0110, 0)));
  ifdPastSegment[12 + 2 + 6 + 4] = 0x40;  // first IFD offset beyond the TIFF data
  const struct Case {
    const char* name;
    Bytes bytes;
    int expected;
  } cases[] = {
      {"jpeg with exif", exifJpeg, 1},
      {"big-endian exif", jpegWith(exifPayload(tiffWith(0x0110, 0, false))), 1},
      {"jpeg with another APP1", jpegWith({'h', 't', 't', 'p', ':', '/', '/'}), 0},
      {"exif with a broken header", jpegWith(exifPayload({'I', 'I', 43, 0, 8, 0, 0, 0})), 0},
      {"segment past the end", lengthPastEnd, 0},
      {"IFD past the segment", ifdPastSegment, 0},
      {"bare SOI", {0xFF, 0xD8}, 0},
      {"tiff with an exif IFD", tiffWith(0x8769, 26), 1},
      {"big-endian tiff", tiffWith(0x8769, 26, false), 1},
      {"tiff without", tiffWith(0x0100, 26), 0},
      {"exif IFD past the end", tiffWith(0x8769, 4000), 0},
      {"exif IFD offset into the header", tiffWith(0x8769, 2), 0},
      {"empty", {}, 0},
      {"text", {'h', 'e', 'l', 'l', 'o'}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadExifBytes(c.bytes), c.expected) << c.name;
}

TEST(ExifData, ReadsFilesAndNothingElse) {
  const std::string path = ::testing::TempDir() + "exif-data-test.jpg";
  const Bytes jpeg = jpegWith(exifPayload(tiffWith(0x0110, 0)));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  EXPECT_EQ(ReadExifData(path), 1);
  std::remove(path.c_str());
  EXPECT_EQ(ReadExifData(path), 0) << "missing";
  EXPECT_EQ(ReadExifData(::testing::TempDir()), 0) << "a folder";
}

}  // namespace
}  // namespace quvel::app
