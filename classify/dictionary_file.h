#pragma once
// Read-only dictionary files: whole-section reads bounded by the file's real
// size, and read-only mappings of large sections.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "classify/ce_types.h"
#include "platform/base/set_manifest.h"

namespace quvel::wendrill {

class DictionaryFile {
 public:
  DictionaryFile() = default;
  DictionaryFile(const DictionaryFile&) = delete;
  DictionaryFile& operator=(const DictionaryFile&) = delete;
  ~DictionaryFile();

  // kCeOk, or kCeCannotOpen when the file cannot be opened or is no regular
  // file (a pipe, device or folder is refused without waiting). With
  // `takeCrc`, reads in file order take the file's CRC-32.
  [[nodiscard]] std::int16_t open(const std::string& path, bool takeCrc = false);
  std::uint64_t size() const { return size_; }

  // Reads out.size() bytes at `offset`. kCeBadFile when the file ends before
  // the section does or the read fails. When the CRC-32 is taken, reads that
  // follow each other from offset 0 on add their bytes to it, piece by piece
  // while each piece is in the cache.
  [[nodiscard]] std::int16_t read(std::uint64_t offset, std::span<std::uint8_t> out);

  // Whether the file matches `seal` (true when there is none): it must have
  // been read whole, from its start and in order, and its size and CRC-32
  // must be the seal's.
  bool matches(const FileSeal* seal) const;

 private:
  friend class FileMapping;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool takeCrc_ = false;
  std::uint32_t crc_ = 0;
  std::uint64_t crcEnd_ = 0;  // bytes covered by crc_
};

// A read-only private mapping of a section of a dictionary file. The pages
// are read on first use, so only the classes a classification touches come
// into memory. The dictionaries are replaced by renaming a new file into
// place, which leaves a mapped old file intact.
class FileMapping {
 public:
  FileMapping() = default;
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  FileMapping(FileMapping&& o) noexcept { take(o); }
  FileMapping& operator=(FileMapping&& o) noexcept {
    if (this != &o) {
      reset();
      take(o);
    }
    return *this;
  }
  ~FileMapping() { reset(); }

  // kCeOk, kCeBadFile when the section lies beyond the file's end, or
  // kCeOutOfMemory when the mapping fails.
  [[nodiscard]] std::int16_t map(const DictionaryFile& file, std::uint64_t offset, std::uint64_t length);
  void reset();
  const std::uint8_t* data() const { return data_; }

 private:
  void take(FileMapping& o) {
    base_ = std::exchange(o.base_, nullptr);
    baseLength_ = std::exchange(o.baseLength_, 0);
    data_ = std::exchange(o.data_, nullptr);
  }
  void* base_ = nullptr;
  std::size_t baseLength_ = 0;
  const std::uint8_t* data_ = nullptr;
};

}  // namespace quvel::wendrill
