#pragma once
// How well a program's answer read a rendered page, for the automation
// tests:
//   sjisCodes()          the Shift-JIS codes of an answer's text.
//   errorRatePercent()   its character error rate against the page's truth.
//   kCerFloorPercent     the highest rate the page reader is allowed.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/frame/fixtures/recognition_page.h"
#include "platform/base/cp932.h"

namespace quvel::app::test {

// Highest character error rate, in percent: the page reader's floor.
inline constexpr double kCerFloorPercent = 20.0;

// The Shift-JIS codes of `text` (UTF-8) that are not spaces or line ends.
inline std::vector<std::uint16_t> sjisCodes(const QString& text) {
  const std::string sjis = utf8ToCp932(text.toStdString(), Unconvertible::Replace).value_or("");
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(sjis[i]);
    if (isSjisLeadByte(byte) && i + 1 < sjis.size()) {
      const auto code = static_cast<std::uint16_t>((byte << 8) | static_cast<std::uint8_t>(sjis[++i]));
      if (code != 0x8140) codes.push_back(code);
    } else if (byte > ' ') {
      codes.push_back(byte);
    }
  }
  return codes;
}

// The character error rate of `text` against `page`'s truth, in percent.
inline double errorRatePercent(const recognitionpage::Page& page, const QString& text) {
  return 100.0 * (1.0 - recognitionpage::characterAccuracy(recognitionpage::joined(page.truthLines), sjisCodes(text)));
}

}  // namespace quvel::app::test
