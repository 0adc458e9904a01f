#pragma once
// INI files named by the caller (settings files ".sqv", option files):
// reads and writes by section and key with the rules of private-profile
// files.
//
// - The first matching section and the first matching key in it win.
// - A value is trimmed and one pair of enclosing quotes (" or ') removed;
//   a read gives at most 259 bytes, cut before a double-byte character that
//   would not fit whole (the default too).
// - A missing file reads as defaults; a write creates it (never its folder).
// - A file over 16 MiB, holding NUL bytes, or not a regular file is refused:
//   reads give the default, writes fail and leave it untouched.
// - Writes replace the file atomically with CR LF line ends; lines we do
//   not understand are kept; a new key goes after the last entry of its
//   section, a new section at the end. Names and values that would break
//   the line structure (CR, LF, NUL; an empty key, '=' in a key or one
//   starting with ';' or '['; ']' in a section name) are refused.
// Names and values are CP932 bytes; paths are UTF-8.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/profile/ini_document.h"

namespace quvel::profile {

// Largest settings or INI file read or written, in bytes.
inline constexpr std::uint64_t kMaxIniFileBytes = 16u << 20;
// Bytes a read gives at most (a 260-byte buffer with its terminator).
inline constexpr std::size_t kMaxIniValueBytes = 259;

enum class IniFileStatus {
  kOk,
  kMissing,      // no file: an empty document
  kNotRegular,   // a folder, pipe, device or socket
  kUnreadable,   // cannot be opened or read
  kTooLarge,     // over kMaxIniFileBytes
  kHoldsNul,     // a NUL byte: not a text file of ours
};

// A short English reason for a status ("holds NUL bytes").
const char* iniFileStatusText(IniFileStatus status);

// Reads and parses `path` into `document` (an empty document unless kOk).
IniFileStatus loadIniFile(const std::filesystem::path& path, IniDocument& document);

// The value of `key` in `section` as above, or `defaultValue`, cut to
// kMaxIniValueBytes.
std::string iniReadString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// Sets `key` of `section` to `value`; true when the file was replaced. On
// failure the file is unchanged and `error` (when given) holds
// "<path>: <reason>".
bool iniWriteString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                    std::string_view value, std::string* error = nullptr);
// Removes the first entry `key` of `section`; true also when there was
// none (nothing is written then).
bool iniDeleteKey(const std::filesystem::path& path, std::string_view section, std::string_view key,
                  std::string* error = nullptr);
// Removes the first section of that name with its lines; true also when
// there was none.
bool iniDeleteSection(const std::filesystem::path& path, std::string_view section, std::string* error = nullptr);

// The read rules of a value as stored: enclosing quotes removed, cut to
// kMaxIniValueBytes without splitting a double-byte character.
std::string iniValueAsRead(std::string_view stored);

// `text` cut to kMaxIniValueBytes without splitting a double-byte
// character, as a read gives a value or a default.
std::string cutToIniValueLimit(std::string_view text);

// Replaces the file at `path` (the file a symbolic link names) by `text`
// through a temporary file: an existing file keeps its permission bits, a
// new one gets `newMode` less the umask. Text over kMaxIniFileBytes is
// refused. False with "<path>: <reason>" in `error` when the file is
// unchanged.
bool replaceIniText(const std::filesystem::path& path, std::string_view text, unsigned newMode,
                    std::string* error);

// True when `section`, `key` and `value` can be written as one INI line.
bool iniSectionNameWritable(std::string_view section);
bool iniKeyWritable(std::string_view key);
bool iniValueWritable(std::string_view value);

}  // namespace quvel::profile
