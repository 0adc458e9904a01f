#pragma once
// The two forms in which ruled lines are handed to the main program, as
// arrays of records in a memory block.

#include <cstdint>

// One ruled line as stored (also the record of the page's drawing file),
// 14 bytes: 0 x1, 2 y1, 4 x2, 6 y2, 8 flag, 10 attribute, 12 orientation.
struct NativeKeisenData {
  std::int16_t x1, y1, x2, y2;
  std::int16_t flag;        // the node's flag (1 valid detected line)
  std::uint16_t attribute;  // the node's attribute (0 found in the image, 1 added)
  std::int16_t orientation; // 0 horizontal, 1 vertical
};

enum : std::int16_t {
  kKeisenHorizontal = 0,
  kKeisenVertical = 1,
};

// One ruled line straightened, 16 bytes: x1, y1, x2, y2. A horizontal line
// has y1 = y2, a vertical one x1 = x2.
struct KeisenData {
  std::int32_t x1, y1, x2, y2;
};
