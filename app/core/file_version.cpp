// The version block reader (file_version.h).

#include "app/core/file_version.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/core/version_strings.h"

namespace quvel::app {
namespace {

// The dotted version "a.b.c.d" as two 32-bit halves.
void splitVersion(std::string_view dotted, std::uint32_t& ms, std::uint32_t& ls) {
  std::uint32_t parts[4] = {0, 0, 0, 0};
  int index = 0;
  for (char c : dotted) {
    if (c == '.') {
      // A fourth dot ends the scan, which keeps index within the four parts.
      if (++index == 4) break;
    } else if (c >= '0' && c <= '9') {
      parts[index] = parts[index] * 10 + static_cast<std::uint32_t>(c - '0');
    }
  }
  // The mask keeps an oversized second or fourth part from spilling into its neighbour's upper 16
  // bits.
  ms = (parts[0] << 16) | (parts[1] & 0xFFFF);
  ls = (parts[2] << 16) | (parts[3] & 0xFFFF);
}

// Compares device and inode rather than path text, so a symbolic or hard link to the same file
// matches too. A path whose status cannot be read matches nothing.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::array<std::uint8_t, kFixedFileInfoSize> serializeFixedFileInfo(const FixedFileInfo& info) {
  const std::uint32_t fields[] = {info.signature,        info.structVersion,    info.fileVersionMs,
                                  info.fileVersionLs,    info.productVersionMs, info.productVersionLs,
                                  info.fileFlagsMask,    info.fileFlags,        info.fileOs,
                                  info.fileType,         info.fileSubtype,      info.fileDateMs,
                                  info.fileDateLs};
  static_assert(sizeof(fields) == kFixedFileInfoSize);
  std::array<std::uint8_t, kFixedFileInfoSize> bytes{};
  std::size_t at = 0;
  for (std::uint32_t field : fields) {
    // Shifting writes the low byte first whatever the host's byte order: 0xFEEF04BD is stored as
    // BD 04 EF FE.
    for (int shift = 0; shift < 32; shift += 8) bytes[at++] = static_cast<std::uint8_t>(field >> shift);
  }
  return bytes;
}

std::string translationKey(std::uint32_t translation) {
  // Eight digits and the terminating zero. A 32-bit value never needs more, and leading zeros are
  // kept: 0x041103A4 gives "041103a4".
  char key[9];
  std::snprintf(key, sizeof key, "%08lx", static_cast<unsigned long>(translation));
  return key;
}

VersionBlock programVersionBlock() {
  VersionBlock block;
  splitVersion(kFileVersion, block.fixed.fileVersionMs, block.fixed.fileVersionLs);
  splitVersion(kProductVersion, block.fixed.productVersionMs, block.fixed.productVersionLs);
  block.translation = kVersionTranslation;
  // The key comes from translationKey, as it does in GetString; a table stored under another
  // spelling would not be found.
  block.stringTables[translationKey(kVersionTranslation)] = {
      {"InternalName", std::string(kInternalName)},
      {"ProductName", std::string(kProductName)},
      {"ProductVersion", std::string(kProductVersion)},
      {"FileVersion", std::string(kFileVersion)},
      {"SpecialBuild", std::string(kSpecialBuild)},
  };
  return block;
}

int CFileVersion::Load(const std::string& path) {
  // Emptied before the test, so a failed Load leaves nothing of an earlier success behind.
  block_.reset();
  translation_ = 0;
  if (!sameFile(path, "/proc/self/exe")) return 0;
  block_ = std::make_unique<VersionBlock>(programVersionBlock());
  translation_ = block_->translation;
  return 1;
}

std::string CFileVersion::GetString(const std::string& name, std::uint32_t translation) const {
  if (!block_) return {};
  // Zero falls back to the translation kept by Load. An explicit one must match a table exactly,
  // as no other table is tried.
  const auto table = block_->stringTables.find(translationKey(translation != 0 ? translation : translation_));
  if (table == block_->stringTables.end()) return {};
  const auto value = table->second.find(name);
  return value == table->second.end() ? std::string() : value->second;
}

int CFileVersion::GetFixedInfo(std::uint8_t (&out)[kFixedFileInfoSize]) const {
  if (!block_) return 0;
  const auto bytes = serializeFixedFileInfo(block_->fixed);
  std::memcpy(out, bytes.data(), bytes.size());
  return 1;
}

}  // namespace quvel::app
