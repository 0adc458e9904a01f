#pragma once
// Text for synthetic pages: UTF-8 in, Shift-JIS codes out, and the ground
// truth of a rendered page as a table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild {

// Converts UTF-8 text to character codes: two-byte codes with the lead
// byte high, single bytes as they are, line ends as kNewlineCode (CR is
// dropped). Characters without a CP932 code become '?'.
std::vector<std::uint16_t> codesFromUtf8(std::string_view utf8);

// One line per character: code, character, line, em cell, ink box ("-"
// for blanks), missing flag; a header line first.
std::string truthTable(const std::vector<CharTruth>& chars);

}  // namespace quvel::dictbuild
