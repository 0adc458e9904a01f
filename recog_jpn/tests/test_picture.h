/*
 * Builds small 1-bit pictures in a record that the object owns, from a size or from rows of text,
 * and turns a record back into such rows so that tests can compare pictures as strings. Pixels are
 * packed eight to a byte with the leftmost in the highest bit, a set bit is black, and rows lie
 * bytesPerRow apart. Coordinates must lie inside the picture.
 */
#pragma once
// 1-bit pictures drawn by the tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/imageio/imageio.h"

namespace quvel::kestrun::test {

class TestPicture {
 public:
  TestPicture(std::int32_t width, std::int32_t height) {
    InitCPictInfo(&record);
    record.width = width;
    record.height = height;
    record.bitsPerPixel = 1;
    record.xResolution = record.yResolution = 400;
    (void)CreateNewImageToCPictInfo(&record);
  }
  // Rows of '#' (black) and anything else (white), all of one length.
  TestPicture(std::initializer_list<std::string_view> rows)
      : TestPicture(static_cast<std::int32_t>(rows.begin()->size()), static_cast<std::int32_t>(rows.size())) {
    std::int32_t y = 0;
    for (std::string_view row : rows) {
      for (std::int32_t x = 0; x < static_cast<std::int32_t>(row.size()); ++x) set(x, y, row[x] == '#');
      ++y;
    }
  }
  ~TestPicture() { ClearCPictInfo(&record); }
  // The destructor clears the record, so two objects must not share one.
  TestPicture(const TestPicture&) = delete;
  TestPicture& operator=(const TestPicture&) = delete;

  void set(std::int32_t x, std::int32_t y, bool on = true) {
    // For x = 10 this is byte 1 of the row, and the mask below is 0x80 >> 2 = 0x20.
    std::uint8_t& b = record.pixels[y * record.bytesPerRow + (x >> 3)];
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    b = on ? static_cast<std::uint8_t>(b | bit) : static_cast<std::uint8_t>(b & ~bit);
  }
  bool black(std::int32_t x, std::int32_t y) const {
    return (record.pixels[y * record.bytesPerRow + (x >> 3)] & (0x80u >> (x & 7))) != 0;
  }
  void fill(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    for (std::int32_t r = y; r < y + height; ++r)
      for (std::int32_t c = x; c < x + width; ++c) set(c, r);
  }

  CPICT_INFO record{};
};

// Pixels of a picture record as rows of '#' and '.'.
inline std::string picturePixels(const CPICT_INFO& p) {
  std::string out;
  for (std::int32_t y = 0; y < p.height; ++y) {
    for (std::int32_t x = 0; x < p.width; ++x)
      out += (p.pixels[y * p.bytesPerRow + (x >> 3)] & (0x80u >> (x & 7))) ? '#' : '.';
    out += '\n';
  }
  return out;
}

}  // namespace quvel::kestrun::test
