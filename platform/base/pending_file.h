#pragma once
// Atomic replacement of a file: the new contents are written under a
// temporary name in the target's folder and moved over the target only when
// committed, so a crash or a failed write never leaves half a file behind.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quvel {

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // removes an uncommitted temporary file
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Writes and flushes all bytes to a new temporary file beside `target`,
  // with permission bits `mode`. False when any step fails.
  bool write(const std::string& target, std::span<const std::uint8_t> bytes, mode_t mode = 0644);
  bool write(const std::string& target, std::string_view text, mode_t mode = 0644);
  // Moves the temporary file over the target.
  bool commit();

 private:
  std::string target_;
  std::string temporary_;
};

// Replaces `path` by `bytes` through a PendingFile. True when done.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode = 0644);

}  // namespace quvel
