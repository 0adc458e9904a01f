#pragma once
// Section and key names of the settings profile and of INI files: CP932
// bytes compared without regard to the case of ASCII letters. A double-byte
// character is stepped over whole, so its trail byte (which may look like
// a letter: "ヂ" is 83 61) is never folded.

#include <string_view>

namespace quvel::profile {

// True when `a` and `b` name the same section or key.
bool namesEqual(std::string_view a, std::string_view b);

}  // namespace quvel::profile
