#pragma once
// Seal checks remembered between runs. Checking a data file against its
// seal reads every byte of it; a file that was found to match and has not
// changed since (the same FileIdentity) matches still, so the check is made
// once per file and set version instead of at every start. The same holds
// for a reader's own check of a sealed file's content (an index's records,
// a table's numbers all finite): its verdict is kept under a tag the reader
// names (kSealMatched is the seal's own).
//
// The verdicts of one data folder are kept in the user's cache folder,
// "$XDG_CACHE_HOME/quvel/seals/<CRC-32 of the folder's path, 8 hex digits>"
// ($HOME/.cache when XDG_CACHE_HOME is unset or not absolute), and hold only
// for one version of the set (the checksum of its version file). A new set,
// a changed file or a damaged cache file means the files are read again.
// A file changed less than kRecentChangeNs before its check is not
// remembered: a write within the file system's timestamp step after the
// check would leave its identity as it was.
//
// Stored form, little-endian:
//   0   4  "QSVD"
//   4   4  format (2)
//   8   4  the set's version
//   12  4  n, the length of the folder's path (at most kSealVerdictsMaxPath)
//   16  n  the folder's absolute path (UTF-8, with its trailing "/")
//   then 4 bytes count (at most kSealVerdictsMaxCount) and `count` entries
//   of kSealVerdictEntrySize bytes:
//        0 8 device, 8 8 inode, 16 8 size, 24 8 modification time (ns),
//        32 8 status-change time (ns), 40 4 CRC-32 of the seal it matched,
//        44 4 the check it passed (kSealMatched or a reader's tag)
//   then the CRC-32 of every byte before it (4 bytes). Nothing follows.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/regular_file.h"

namespace quvel {

inline constexpr std::size_t kSealVerdictsMaxPath = 4096;
inline constexpr std::size_t kSealVerdictsMaxCount = 256;
inline constexpr std::size_t kSealVerdictEntrySize = 48;
// The check of a verdict that the file matched its seal.
inline constexpr std::uint32_t kSealMatched = 0;
inline constexpr std::int64_t kRecentChangeNs = 2'000'000'000;

class SealVerdicts {
 public:
  struct Entry {
    FileIdentity file;
    std::uint32_t sealCrc = 0;
    std::uint32_t check = kSealMatched;
  };

  // Takes the verdicts for the set of `folder` (absolute, with its trailing
  // "/") at version `setVersion` from the cache file `cacheFile`; none when
  // the file is missing, damaged, or of another folder or version. An empty
  // `cacheFile` keeps nothing between runs.
  void load(const std::string& cacheFile, const std::string& folder, std::uint32_t setVersion);

  // True when the file with this identity, sealed with this CRC-32, was
  // found to pass `check` (by default: to match the seal).
  bool holds(const FileIdentity& file, std::uint32_t sealCrc, std::uint32_t check = kSealMatched) const;

  // Remembers that the file passed `check`, unless it changed less than
  // kRecentChangeNs before `nowNs` (real time).
  void remember(const FileIdentity& file, std::uint32_t sealCrc, std::int64_t nowNs,
                std::uint32_t check = kSealMatched);

  // Writes the cache file atomically when a verdict was remembered since
  // load(), joined with the verdicts another process wrote meanwhile.
  // True when there was nothing to write or it was written.
  bool save();

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::string cacheFile_;
  std::string folder_;
  std::uint32_t setVersion_ = 0;
  std::vector<Entry> entries_;
  bool changed_ = false;
};

// The stored form of `entries` (the last kSealVerdictsMaxCount of them).
std::vector<std::uint8_t> sealVerdictsBytes(const std::string& folder, std::uint32_t setVersion,
                                            std::span<const SealVerdicts::Entry> entries);
// Parses a stored form; false (and `entries` empty) when it is damaged or
// of another folder or version.
[[nodiscard]] bool parseSealVerdicts(std::span<const std::uint8_t> bytes, const std::string& folder,
                                     std::uint32_t setVersion, std::vector<SealVerdicts::Entry>& entries);

// The cache file of the data folder `folder` (absolute, trailing "/"), or
// "" when the user has no cache folder.
std::string sealVerdictsFile(const std::string& folder);

// Now, in real time (the clock of file times), in nanoseconds.
std::int64_t realTimeNs();

}  // namespace quvel
