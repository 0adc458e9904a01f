/*
 * Maps the leading bytes of a file read-only and passes that mapping between owners. Both map()
 * and move assignment call reset() before taking a new region, so an object holds at most one. A
 * null data_ means nothing is mapped, which is what reset() tests before unmapping.
 */
#include "platform/base/mapped_file.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace quvel {

// Emptying the source leaves its destructor nothing to unmap, so the region is released once.
MappedFile::MappedFile(MappedFile&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)),
      size_(std::exchange(o.size_, 0)),
      fileSize_(std::exchange(o.fileSize_, 0)),
      identity_(std::exchange(o.identity_, {})) {}

MappedFile& MappedFile::operator=(MappedFile&& o) noexcept {
  // Without this test a self-move would unmap the very region it should keep.
  if (this != &o) {
    reset();
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    fileSize_ = std::exchange(o.fileSize_, 0);
    identity_ = std::exchange(o.identity_, {});
  }
  return *this;
}

MappedFileError MappedFile::map(const std::string& path, std::size_t limit, MappedPages pages) {
  reset();
  RegularFile file;
  switch (file.open(path)) {
    case RegularFileError::kNone:
      break;
    case RegularFileError::kNotRegular:
      return MappedFileError::kNotRegular;
    case RegularFileError::kCannotOpen:
      return MappedFileError::kCannotOpen;
  }
  const std::uint64_t length = std::min<std::uint64_t>(file.size(), limit);
  if (length > SIZE_MAX) return MappedFileError::kCannotMap;
  fileSize_ = file.size();
  identity_ = file.identity();
  // mmap rejects a zero length, so an empty file or a limit of 0 succeeds here with data_ null and
  // the file's size and identity recorded.
  if (length == 0) return MappedFileError::kNone;
  // The descriptor may close once the mapping exists.
  void* p = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
  // Both fields were set before the mapping was tried, so a failure has to clear them again.
  if (p == MAP_FAILED) {
    fileSize_ = 0;
    identity_ = {};
    return MappedFileError::kCannotMap;
  }
  data_ = static_cast<const std::uint8_t*>(p);
  size_ = static_cast<std::size_t>(length);
  advise(pages);
  return MappedFileError::kNone;
}

void MappedFile::advise(MappedPages pages) const {
  void* start = const_cast<std::uint8_t*>(data_);
  // Advice only: a system without it enters the same bytes page by page.
  if (pages != MappedPages::kOnUse && size_ >= kLargePageBytes) (void)::madvise(start, size_, MADV_HUGEPAGE);
  // After the advice, so that pages read in now are read in large ones.
  if (pages == MappedPages::kAtOnce) (void)::madvise(start, size_, MADV_POPULATE_READ);
}

void MappedFile::reset() {
  if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  fileSize_ = 0;
  identity_ = {};
}

}  // namespace quvel
