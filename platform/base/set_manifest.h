#pragma once
// The version file of a generated data set ("dict.version" in the data
// folder): the builder's settings and, for every file it wrote, the file's
// size and CRC-32, so that the readers of the set can refuse a file that is
// not the one the builder wrote. The recogniser, the classifier and the
// region model all read their files from this folder.
//
// Stored form: ASCII text lines ending in LF (a CR before the LF is
// ignored), at most kSetManifestMaxBytes bytes.
//   # ...                          a comment; empty lines are ignored
//   <key>=<value>                  a setting (the readers name theirs)
//   file=<name> <size> <crc>       a file of the folder: decimal size, CRC-32
//                                  of its bytes (zlib's crc32) as 8 hex digits
//   blocks=<name> <n> <crc>,...    CRC-32 of each n-byte block of a large
//                                  file (the last block may be shorter), for
//                                  a reader that maps the file and checks
//                                  the blocks it touches
//   checksum=<crc>                 the last line: CRC-32 of every byte before
//                                  it. Nothing follows its LF.
// A name holds no space, "/" or control character.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/seal_verdicts.h"

namespace quvel {

inline constexpr char kSetManifestFileName[] = "dict.version";
inline constexpr std::size_t kSetManifestMaxBytes = 16384;
// Files at least this large also get block seals.
inline constexpr std::uint64_t kSealBlockThreshold = 32ull << 20;
inline constexpr std::uint32_t kSealBlockSize = 1u << 20;

// CRC-32 (the values of zlib's crc32) of `bytes` continuing `crc` (0 to
// start). Fast enough (well above memory speed for data in the cache) to be
// computed on each piece of a file as it is read.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

struct FileSeal {
  std::string name;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::uint32_t blockSize = 0;      // 0: no block seals
  std::vector<std::uint32_t> blocks;
};

struct SetManifest {
  std::string folder;  // with its trailing "/", set by readSetManifest
  std::vector<std::pair<std::string, std::string>> values;  // settings in file order
  std::vector<FileSeal> files;
  std::uint32_t checksum = 0;  // the value of the checksum line, set by parseSetManifest
  // The files already found to match their seals (loadSealVerdicts); a
  // check that reads a file adds to them.
  mutable SealVerdicts verdicts;

  const std::string* value(std::string_view key) const;
  const FileSeal* seal(std::string_view name) const;
  // The seal of `path` when it lies in the manifest's folder and is listed.
  const FileSeal* sealOfPath(std::string_view path) const;
  // Sets a setting, replacing an earlier value of the key.
  void setValue(std::string_view key, std::string_view value);
  // Adds a seal, replacing an earlier one of the same name.
  void setSeal(FileSeal seal);
};

enum class ManifestStatus {
  kOk,
  kMissing,     // no version file
  kCannotRead,  // present but cannot be opened or read (no regular file)
  kBad,         // malformed, too long, or its checksum does not match
};

// Parses the text; kOk or kBad.
[[nodiscard]] ManifestStatus parseSetManifest(std::span<const std::uint8_t> text, SetManifest& out);
// Reads "<folder>/dict.version".
[[nodiscard]] ManifestStatus readSetManifest(const std::string& folder, SetManifest& out);

// The stored text, checksum line included.
std::string setManifestText(const SetManifest& manifest);
// Replaces "<folder>/dict.version" atomically; false on failure.
[[nodiscard]] bool writeSetManifest(const std::string& folder, const SetManifest& manifest);

// The seal of the file at `path` (named by its last part), read from disk;
// with block seals when the file is at least kSealBlockThreshold bytes.
// Nothing when it cannot be read.
std::optional<FileSeal> sealOfFile(const std::string& path);

// What the bytes read of a sealed file show.
enum class SealCheck { kUnsealed, kMatches, kDiffers };
SealCheck checkSeal(const FileSeal* seal, std::uint64_t size, std::uint32_t crc);

// Takes the verdicts remembered for this set (its folder and checksum)
// from the user's cache folder; saveSealVerdicts writes back what the
// checks since then found.
void loadSealVerdicts(SetManifest& manifest);
bool saveSealVerdicts(const SetManifest& manifest);

// True when `file` (as it was opened) is known to match `seal` from an
// earlier check; its bytes need not be read.
bool sealKnownToMatch(const SetManifest& manifest, const FileSeal& seal, const FileIdentity& file);
// True when the file at `path`, as it is now, is known to match `seal`.
bool sealKnownToMatchNow(const SetManifest& manifest, const FileSeal& seal, const std::string& path);
// True when `file`, sealed by `seal`, is known to have passed the reader's
// content check `check` (a tag of the reader's own, not kSealMatched): it
// need not be made again. The seal itself is checked apart.
bool contentKnownSound(const SetManifest& manifest, const FileSeal& seal, const FileIdentity& file,
                       std::uint32_t check);
// Whether a reader makes its content check or knows the content sound
// (contentKnownSound), when only the layout is checked.
enum class ContentCheck { kMake, kKnownSound };
// Remembers that `file`, which matched `seal`, passed the reader's content
// check `check`.
void rememberContentSound(const SetManifest& manifest, const FileSeal& seal, const FileIdentity& file,
                          std::uint32_t check);
// Compares the file opened as `file`, whose bytes are `bytes`, with
// `seal`: a file known to match is not read again, and a match found by
// reading it is remembered.
SealCheck checkSealOnce(const SetManifest& manifest, const FileSeal* seal, const FileIdentity& file,
                        std::span<const std::uint8_t> bytes);

// The folder of a path with its trailing "/" ("" for a bare name); a path
// ending in "/" is its own folder.
std::string folderPart(std::string_view path);
std::string namePart(std::string_view path);

}  // namespace quvel
