#pragma once
// A regular file mapped read-only and whole into memory, for readers that
// parse or use a large file in place. The bytes stay in the page cache and
// are shared by every process that maps the same file, instead of being
// copied into each process's heap.
//
// A mapped file must not shrink while it is mapped (touching a page past
// the new end raises SIGBUS): the data files are replaced by renaming a new
// file into place, which leaves a mapped old file intact.

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/regular_file.h"

namespace quvel {

enum class MappedFileError {
  kNone,
  kCannotOpen,  // missing, unreadable
  kNotRegular,  // a pipe, device, socket or directory
  kCannotMap,   // the mapping failed (address space or memory)
};

// When the pages of a mapping are entered: all at once (for a reader that
// goes through the whole file), each when it is first touched (for a large
// file of which a reader uses a few parts), or each when first touched by
// a reader that goes through most of the file on every use.
//
// For the first and the last the system is asked to keep the file in the
// page cache in 2 MiB pages where it can (transparent huge pages for
// files): a process that maps a file so kept enters it with one fault per
// 2 MiB instead of one per 64 KiB. The file's first reader after it left
// the cache decides how it is kept; the bytes read are the same.
enum class MappedPages { kAtOnce, kOnUse, kOnUseWhole };

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& o) noexcept;
  MappedFile& operator=(MappedFile&& o) noexcept;
  ~MappedFile() { reset(); }

  // Maps the first min(size, limit) bytes of the file at `path`. An empty
  // file maps to no bytes. On failure nothing is mapped.
  [[nodiscard]] MappedFileError map(const std::string& path, std::size_t limit = SIZE_MAX,
                                    MappedPages pages = MappedPages::kAtOnce);
  void reset();
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  // The file's size when it was opened (may exceed size() under a limit).
  std::uint64_t fileSize() const { return fileSize_; }
  // The identity of the file when it was opened.
  const FileIdentity& identity() const { return identity_; }

 private:
  static constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;
  // Asks the system to keep the mapping's pages as `pages` says.
  void advise(MappedPages pages) const;

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t fileSize_ = 0;
  FileIdentity identity_;
};

}  // namespace quvel
