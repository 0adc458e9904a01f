#pragma once
// The user's profile as this library reads and writes it: text values by
// section and key, CP932 bytes as the profile keeps them.

#include <optional>
#include <string>
#include <string_view>

namespace quvel::app {

// The text value of `key` in `section`; nullopt when there is none (or the
// entry is not text).
std::optional<std::string> readProfileString(std::string_view section, std::string_view key);
// Stores a text value; false when the profile refuses the write.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value);

}  // namespace quvel::app
