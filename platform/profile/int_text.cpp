// Decimal numbers and comma-separated lists of the settings.

#include "platform/profile/int_text.h"

#include <climits>
#include <cstdio>

namespace quvel::profile {

int decimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // One sign at most is taken, so "+-5" stops at the '-' and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The bound is one above INT_MAX so that 2147483648 still passes and can become INT_MIN after
    // a minus sign. Stopping there also keeps `value` far from overflowing, however many digits
    // follow.
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // clamped below; more digits change nothing
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string decimalText(int value) {
  // The longest result, "-2147483648", takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

namespace {

// Longest list item converted; longer items are cut to it.
constexpr std::size_t kMaxListItem = 19;

template <typename Value>
std::vector<Value> listValues(std::string_view text, std::size_t maxCount) {
  std::vector<Value> out;
  std::size_t start = 0;
  // `start` may equal the size: after the last comma of "1,1,0," one more empty item is seen and
  // skipped, then `start` passes the end. `maxCount` limits the values kept, not the items looked
  // at.
  while (start <= text.size() && out.size() < maxCount) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    // The clamp to int comes before the narrowing, so in a 16-bit list "70000" becomes 4464 (70000
    // - 65536).
    if (!item.empty()) out.push_back(static_cast<Value>(decimalValue(item.substr(0, kMaxListItem))));
    start = comma + 1;
  }
  return out;
}

}  // namespace

std::vector<std::int32_t> intList(std::string_view text, std::size_t maxCount) {
  return listValues<std::int32_t>(text, maxCount);
}

std::vector<std::int16_t> shortList(std::string_view text, std::size_t maxCount) {
  return listValues<std::int16_t>(text, maxCount);
}

}  // namespace quvel::profile
