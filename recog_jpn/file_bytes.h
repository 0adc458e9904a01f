#pragma once
// A dictionary file read whole into memory with one read. Every dictionary
// reader parses from these bytes with bounds-checked reads, so the size the
// parser sees is the number of bytes actually read: a file that shrinks or
// fails between sizing and reading is short, never overread.

#include <cstdint>
#include <span>
#include <string>

#include "platform/alloc/alloc_array.h"

namespace quvel::kestrun {

class FileBytes {
 public:
  // kRcgOk; kRcgCannotOpen when the file is missing, no regular file or
  // cannot be read; kRcgNoMemoryLoading when its buffer cannot be had.
  // At most `limit` bytes are read.
  [[nodiscard]] std::int16_t read(const std::string& path, std::size_t limit = SIZE_MAX);
  std::span<const std::uint8_t> bytes() const { return {buffer_.data(), size_}; }
  std::size_t size() const { return size_; }

 private:
  alloc::AllocArray<std::uint8_t> buffer_;
  std::size_t size_ = 0;
};

}  // namespace quvel::kestrun
