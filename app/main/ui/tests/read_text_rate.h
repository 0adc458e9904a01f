#pragma once
// How well the program read a rendered page, for the window and automation
// tests:
//   sjisCodes()          the Shift-JIS codes of an answer's text.
//   pageCodes()          the codes of a text document's page.
//   errorRatePercent()   a text's or codes' character error rate against the
//                        page's truth.
//   kCerFloorPercent     the highest rate the page reader is allowed.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "app/document/text_document.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "platform/base/cp932.h"
#include "records/text_cells.h"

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

// The codes of the characters on page `pageNumber` of `doc` that are not
// spaces; none when the page cannot be read.
inline std::vector<std::uint16_t> pageCodes(COcrTxDoc& doc, int pageNumber = 1) {
  UniqueGHandle cells;
  const int count = doc.ReadPageCells(cells, pageNumber);
  if (count <= 0) return {};
  GLockGuard lock(cells.get());
  std::vector<std::uint16_t> codes;
  for (const TextCellFields& c : readTextCells({lock.as<TextCell>(), static_cast<std::size_t>(count)})) {
    if (c.sort == TextCellSort::Character && c.code != 0x8140 && c.code != 0x20) codes.push_back(c.code);
  }
  return codes;
}

// The character error rate of `codes` against `page`'s truth, in percent.
inline double errorRatePercent(const recognitionpage::Page& page, const std::vector<std::uint16_t>& codes) {
  return 100.0 * (1.0 - recognitionpage::characterAccuracy(recognitionpage::joined(page.truthLines), codes));
}

// The character error rate of `text` against `page`'s truth, in percent.
inline double errorRatePercent(const recognitionpage::Page& page, const QString& text) {
  return errorRatePercent(page, sjisCodes(text));
}

}  // namespace quvel::app::test
