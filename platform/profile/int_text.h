#pragma once
// Numbers stored as text: the decimal conversion of the settings (leading
// blanks, an optional sign, digits up to the first non-digit, no digits
// giving 0, values beyond the int range clamped) and the comma-separated
// lists of integers ("1,1,0,").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::profile {

// The decimal value at the start of `text`, as above.
int decimalValue(std::string_view text);

// `value` as "%d" writes it.
std::string decimalText(int value);

// The integers of a comma-separated list: split at each comma, empty items
// skipped, each item cut to its first 19 characters and converted with
// decimalValue. At most `maxCount` values are returned (items beyond are
// ignored).
std::vector<std::int32_t> intList(std::string_view text, std::size_t maxCount = SIZE_MAX);
// The same, each value cut to 16 bits as the settings hold most lists.
std::vector<std::int16_t> shortList(std::string_view text, std::size_t maxCount = SIZE_MAX);

}  // namespace quvel::profile
