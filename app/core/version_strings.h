#pragma once
// The program's version strings: what the version block of the program file
// holds, fixed when the program is built.

#include <string_view>

namespace quvel::app {

inline constexpr std::string_view kInternalName = "Quorvel PRO";  // names the user data folder
inline constexpr std::string_view kProductName = "Quorvel PRO v.15.0";
inline constexpr std::string_view kProductVersion = "15.0";  // names the application-data folder
inline constexpr std::string_view kFileVersion = "15.0.0.0";
inline constexpr std::string_view kSpecialBuild = "R4";

}  // namespace quvel::app
