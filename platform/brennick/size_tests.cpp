// Standard sizes of codes and the radical roles of codes.

#include "platform/brennick/size_tests.h"

#include "platform/brennick/code_tables.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/common_state_detail.h"
#include "platform/brennick/size_rates.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

int codeRate(std::uint16_t code, bool width, bool vertical) {
  std::uint8_t vw = 0, vh = 0;
  int rate;
  if (vertical && verticalRates(code, vw, vh)) {
    rate = width ? vw : vh;
  } else {
    rate = width ? commonState().widthRates[code] : commonState().heightRates[code];
  }
  // A rate of 0 carries no knowledge and counts as a full-size character.
  return rate == 0 ? 100 : rate;
}

std::int32_t fullSize(std::int32_t measured, int rate) {
  if (measured <= 0) return 0;
  const std::int64_t v = (std::int64_t{measured} * 100 + rate / 2) / rate;
  return v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
}

}  // namespace quvel::brennick::detail

using quvel::brennick::detail::codeRate;
using quvel::brennick::detail::fullSize;

// The direction of the line being worked on comes from the shared state.
std::int32_t getStdWidth(std::uint16_t code, std::int32_t width) {
  return fullSize(width, codeRate(code, true, rcg__.direction == 1));
}

std::int32_t getStdHeight(std::uint16_t code, std::int32_t height) {
  return fullSize(height, codeRate(code, false, rcg__.direction == 1));
}

std::int16_t isStableSizeChar(std::uint16_t code) { return quvel::brennick::isStableCode(code) ? 1 : 0; }

std::int16_t isHorizontalRadical(std::uint16_t code, std::int16_t side) {
  if (side == kRadicalLeft) return quvel::brennick::isLeftRadicalCode(code) ? 1 : 0;
  if (side == kRadicalRight) return quvel::brennick::isRightRadicalCode(code) ? 1 : 0;
  return 0;
}
