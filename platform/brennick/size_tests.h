#pragma once
// Standard sizes of codes and the radical roles of codes (size_tests.cpp):
// getStdWidth, getStdHeight, isStableSizeChar and isHorizontalRadical.

#include <cstdint>

#include "platform/base/export.h"

// Sides for isHorizontalRadical.
enum : std::int16_t {
  kRadicalLeft = 76,   // 'L'
  kRadicalRight = 82,  // 'R'
};

// The full-size width (height) that a box of `code` measuring `width`
// (`height`) pixels implies: width x 100 / the code's width rate. In vertical
// lines (rcg__.direction 1) codes whose glyph turns use their vertical form.
QUVEL_C_EXPORT std::int32_t getStdWidth(std::uint16_t code, std::int32_t width);
QUVEL_C_EXPORT std::int32_t getStdHeight(std::uint16_t code, std::int32_t height);
// 1 when a box of this code tells the line's character size, else 0.
QUVEL_C_EXPORT std::int16_t isStableSizeChar(std::uint16_t code);
// 1 when the code can be the left (76) or right (82) part of a character
// split side by side, else 0.
QUVEL_C_EXPORT std::int16_t isHorizontalRadical(std::uint16_t code, std::int16_t side);
