// Name comparison of sections and keys: ASCII letters folded, double-byte
// characters compared whole.

#include "platform/profile/profile_names.h"

#include <cstdint>

#include "platform/base/cp932.h"

namespace quvel::profile {

namespace {

std::uint8_t foldAscii(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 32) : b; }

}  // namespace

bool namesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<std::uint8_t>(a[i]);
    const auto y = static_cast<std::uint8_t>(b[i]);
    if (isSjisLeadByte(x) && i + 1 < a.size()) {
      // A double-byte character: lead and trail compared exactly.
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (foldAscii(x) != foldAscii(y)) return false;
  }
  return true;
}

}  // namespace quvel::profile
