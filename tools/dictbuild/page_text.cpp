/*
 * Turns UTF-8 text into 16-bit CP932 character codes and writes placed characters as a
 * tab-separated table, converting their codes back to UTF-8. Both directions share one form: a
 * two-byte character has its lead byte in the high half, a single byte stands as itself.
 */
#include "tools/dictbuild/page_text.h"

#include <cstdio>

#include "platform/base/cp932.h"

namespace quvel::dictbuild {

std::vector<std::uint16_t> codesFromUtf8(std::string_view utf8) {
  // A conversion that yields nothing ends as an empty list, not as an error.
  const std::string sjis = utf8ToCp932(utf8, Unconvertible::Replace).value_or("");
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    if (b == '\r') continue;
    // Bytes 82 A0 become 0x82A0. A lead byte at the very end has no partner and is kept as a
    // single code.
    if (isSjisLeadByte(b) && i + 1 < sjis.size()) {
      codes.push_back(static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(sjis[i + 1])));
      ++i;
    } else {
      codes.push_back(b == '\n' ? kNewlineCode : b);
    }
  }
  return codes;
}

std::string truthTable(const std::vector<CharTruth>& chars) {
  std::string out = "code\tchar\tline\tcell_x1\tcell_y1\tcell_x2\tcell_y2\tink_x1\tink_y1\tink_x2\tink_y2\tmissing\n";
  for (const CharTruth& c : chars) {
    std::string sjis;
    if (c.code > 0xFF) sjis.push_back(static_cast<char>(c.code >> 8));
    sjis.push_back(static_cast<char>(c.code & 0xFF));
    // Blanks and control characters would break the columns.
    const std::string ch = c.code <= 0x20 ? "-" : cp932ToUtf8(sjis, Unconvertible::Replace).value_or("?");
    // Four dashes keep the column count the same for a character without an ink box.
    char ink[64] = "-\t-\t-\t-";
    if (c.ink) std::snprintf(ink, sizeof ink, "%d\t%d\t%d\t%d", c.ink->x1, c.ink->y1, c.ink->x2, c.ink->y2);
    char line[192];
    std::snprintf(line, sizeof line, "%04X\t%s\t%d\t%d\t%d\t%d\t%d\t%s\t%d\n", c.code, ch.c_str(), c.line, c.cell.x1,
                  c.cell.y1, c.cell.x2, c.cell.y2, ink, c.missing ? 1 : 0);
    out += line;
  }
  return out;
}

}  // namespace quvel::dictbuild
