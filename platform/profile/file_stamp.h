#pragma once
// What tells that a file changed on disk since it was read: its identity,
// size and modification time.

#include <cstdint>
#include <filesystem>

namespace quvel::profile {

struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of `path` now (exists false when it cannot be read).
FileStamp fileStampOf(const std::filesystem::path& path);

}  // namespace quvel::profile
