#pragma once
// The text of the settings profile file: INI lines whose values carry their
// type.
//
//   ; Quorvel PRO settings profile, format 1
//   RootValue=str:text            (root entries before the first section)
//   [Settings]
//   ImageSaveQuality=int:30
//   WindowPos=bin:2c0000000200
//
// The first line names the format. Names and strings are CP932 bytes in
// which control bytes, '%' (and '=' in names), a ';' or '[' that starts a
// name and blanks that start or end a string are written "%XX"; no byte
// of a double-byte character is ever one of them. Binary bytes are written
// as hexadecimal digits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/ini_document.h"

namespace quvel::profile {

// The format this code writes; files of a higher one are read, never
// replaced.
inline constexpr int kProfileFormat = 1;

// Entry types, numbered as the registry numbers them (the settings-file
// dump writes these numbers).
enum class ProfileValueType : std::uint32_t {
  kString = 1,
  kBinary = 3,
  kInt32 = 4,
};

struct ProfileEntry {
  std::string name;
  ProfileValueType type = ProfileValueType::kString;
  // The string's bytes, the binary bytes, or the integer's four bytes,
  // least significant first.
  std::vector<std::uint8_t> bytes;
  // The integer of a kInt32 entry.
  std::int32_t intValue() const;
};

struct ProfileSection {
  std::string path;  // "" for the root, "Settings\ManualDDEApp" below it
  std::vector<ProfileEntry> entries;
};

// The first line of a profile of `format`.
std::string profileFormatLine(int format = kProfileFormat);
// The format named by the document's first line; nullopt when it has none.
std::optional<int> profileFormatOf(const IniDocument& document);
// A new profile document holding only the format line.
IniDocument newProfileDocument();

// Names as stored, and back.
std::string encodeProfileName(std::string_view name);
std::string decodeProfileName(std::string_view stored);

// A value as stored ("int:42"), and back (nullopt for a value of no known
// type or with bad digits).
std::string encodeProfileInt(std::int32_t value);
std::string encodeProfileString(std::string_view text);
std::string encodeProfileBinary(std::span<const std::uint8_t> bytes);
std::optional<ProfileEntry> decodeProfileEntry(std::string_view storedName, std::string_view storedValue);

// The sections and entries of a profile document (entries of unknown type
// left out; sections without a known entry kept, the root only when it has
// entries).
std::vector<ProfileSection> profileSections(const IniDocument& document);

}  // namespace quvel::profile
