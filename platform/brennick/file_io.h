#pragma once
// Whole-file reads and atomic replacement, for the library's own files.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quvel::brennick::detail {

// Reads a whole file of at most `limit` bytes into `out`. Returns 1; -121
// when it cannot be opened or read; -123 when it is longer than `limit`.
std::int16_t readWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out);

// A file written beside its target under a temporary name, that replaces the
// target only when committed; an uncommitted one is removed.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Writes and flushes all bytes to a new temporary file beside `target`.
  bool write(const std::string& target, std::span<const std::uint8_t> bytes);
  // Moves the temporary file over the target.
  bool commit();

 private:
  std::string target_;
  std::string temporary_;
};

// Replaces `path` by `bytes` through a PendingFile. True when done.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace quvel::brennick::detail
