#pragma once
// A reader of a program file's version block: its fixed record and its
// string values, looked up by name under a translation.
//
// Only the running program has a version block here: it is built from the
// constants of version_strings.h, and Load finds it for the program's own
// file (the file /proc/self/exe names: same device and inode). Every other
// file has none: Load fails and the reader stays empty, so callers take
// their not-found paths.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace quvel::app {

// The translation of the program's block: Japanese (0x0411), Shift-JIS
// (code page 932, 0x03A4).
inline constexpr std::uint32_t kVersionTranslation = 0x041103A4;
// Bytes of the fixed record.
inline constexpr std::size_t kFixedFileInfoSize = 52;

// The fixed record: thirteen 32-bit fields, little-endian in its 52 bytes.
struct FixedFileInfo {
  std::uint32_t signature = 0xFEEF04BD;
  std::uint32_t structVersion = 0x00010000;
  std::uint32_t fileVersionMs = 0;
  std::uint32_t fileVersionLs = 0;
  std::uint32_t productVersionMs = 0;
  std::uint32_t productVersionLs = 0;
  std::uint32_t fileFlagsMask = 0x3F;
  std::uint32_t fileFlags = 0;
  std::uint32_t fileOs = 0;
  std::uint32_t fileType = 1;  // an application
  std::uint32_t fileSubtype = 0;
  std::uint32_t fileDateMs = 0;
  std::uint32_t fileDateLs = 0;
};
std::array<std::uint8_t, kFixedFileInfoSize> serializeFixedFileInfo(const FixedFileInfo& info);

// A version block: the fixed record, the translations of its variable part
// and the string tables, each under its sub-block name ("041103a4").
struct VersionBlock {
  FixedFileInfo fixed;
  std::uint32_t translation = 0;
  std::map<std::string, std::map<std::string, std::string>> stringTables;  // CP932 values
};

// The running program's block.
VersionBlock programVersionBlock();

class CFileVersion {
 public:
  CFileVersion() = default;
  CFileVersion(const CFileVersion&) = delete;
  CFileVersion& operator=(const CFileVersion&) = delete;

  // Reads the version block of the file at `path` (UTF-8) and its first
  // translation: 1; 0 (the reader emptied) when the file has none.
  int Load(const std::string& path);
  // The value `name` of the string table "\StringFileInfo\%08lx\" of
  // `translation` (0: the loaded one); "" when nothing is loaded or the
  // value is absent.
  std::string GetString(const std::string& name, std::uint32_t translation = 0) const;
  std::string GetProductName() const { return GetString("ProductName"); }
  std::string GetProductVersion() const { return GetString("ProductVersion"); }
  std::string GetSpecialBuild() const { return GetString("SpecialBuild"); }
  std::string GetInternalName() const { return GetString("InternalName"); }
  // Copies the fixed record's 52 bytes into `out`: 1; 0 when nothing is
  // loaded.
  int GetFixedInfo(std::uint8_t (&out)[kFixedFileInfoSize]) const;
  std::uint32_t Translation() const { return translation_; }

 private:
  std::unique_ptr<VersionBlock> block_;
  std::uint32_t translation_ = 0;
};

// The sub-block name of a translation: eight lower-case hexadecimal digits.
std::string translationKey(std::uint32_t translation);

}  // namespace quvel::app
