#pragma once
// The two files of the user learning dictionary as the learning operations
// change them: each is read whole, its records are written over or added
// in memory, and the file is then replaced whole through a temporary file
// beside it. A failure on the way never leaves a file cut inside a record
// or half written, and never touches a file that is read-only.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quvel::kestrun {

struct UserFile {
  std::string path;
  std::vector<std::uint8_t> bytes;     // the contents as they will be written
  std::vector<std::uint8_t> original;  // the contents as read
  bool existed = false;
  mode_t mode = 0644;  // permission bits, kept by the replacement
};

// Reads `path` into `out`. A missing file reads as empty. Returns kRcgOk;
// kRcgCannotOpen when the file cannot be read or is read-only (none of its
// permission bits allows writing), or the path is empty; kRcgNoMemoryLoading.
[[nodiscard]] std::int16_t readUserFile(const std::string& path, UserFile& out);

// Writes `record` over the bytes at `offset`, or adds it at the end when
// `offset` is the file's size. False (nothing written) when the record
// would start past the end or end past it without starting there.
[[nodiscard]] bool putUserRecord(UserFile& file, std::size_t offset, std::span<const std::uint8_t> record);

// Replaces every file of `files` whose bytes changed, in order. All are
// written beside their targets before the first is moved into place; when
// a move fails, the files moved before it get their old contents back (a
// file that did not exist is removed). Returns kRcgOk or kRcgCannotOpen.
[[nodiscard]] std::int16_t replaceUserFiles(std::span<UserFile* const> files);

// Puts a file back as it was read (removes it when it did not exist).
void restoreUserFile(const UserFile& file);

}  // namespace quvel::kestrun
