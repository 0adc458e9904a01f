#pragma once
// Rates of codes along one axis, shared by the size functions.

#include <cstdint>

namespace quvel::brennick::detail {

// The rate (100 = a full-size kanji) of `code` across its width or along its
// height, in the loaded rate tables, or of its vertical form when `vertical`.
int codeRate(std::uint16_t code, bool width, bool vertical);
// measured x 100 / rate, rounded; 0 for a measure below 1.
std::int32_t fullSize(std::int32_t measured, int rate);

}  // namespace quvel::brennick::detail
