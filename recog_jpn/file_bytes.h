#pragma once
// A dictionary file read whole into memory with one read. Every dictionary
// reader parses from these bytes with bounds-checked reads, so the size the
// parser sees is the number of bytes actually read: a file that shrinks or
// fails between sizing and reading is short, never overread.

#include <cstdint>
#include <span>
#include <string>

#include "platform/alloc/alloc_array.h"
#include "platform/base/set_manifest.h"

namespace quvel::kestrun {

class FileBytes {
 public:
  // kRcgOk; kRcgCannotOpen when the file is missing, no regular file (a
  // pipe, device or folder is refused at once) or cannot be read;
  // kRcgNoMemoryLoading when its buffer cannot be had. At most `limit` bytes
  // are read. When `seals` seals the file, the file is read whole whatever
  // the limit, and kRcgBadFile is returned when its size or CRC-32 (computed
  // as it is read) differs from the seal.
  [[nodiscard]] std::int16_t read(const std::string& path, std::size_t limit = SIZE_MAX,
                                  const SetManifest* seals = nullptr);
  std::span<const std::uint8_t> bytes() const { return {buffer_.data(), size_}; }
  std::size_t size() const { return size_; }

 private:
  alloc::AllocArray<std::uint8_t> buffer_;
  std::size_t size_ = 0;
};

// Reads a file only to compare it with its seal (for files another library
// reads). kRcgOk when it is unsealed or matches; kRcgBadFile when it
// differs; kRcgCannotOpen or kRcgNoMemoryLoading as FileBytes::read.
[[nodiscard]] std::int16_t checkSealedFile(const std::string& path, const SetManifest* seals);

}  // namespace quvel::kestrun
