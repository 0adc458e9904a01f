// The user's profile as this library uses it (profile_access.h).

#include "app/core/profile_access.h"

namespace quvel::app {

// The profile step: not connected yet, the profile holds nothing.
std::optional<std::string> readProfileString(std::string_view, std::string_view) { return std::nullopt; }

bool writeProfileString(std::string_view, std::string_view, std::string_view) { return false; }

}  // namespace quvel::app
