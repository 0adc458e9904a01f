/*
 * Gives bounds-checked access to one open file, by copying a section into a caller's buffer or
 * mapping it read-only. open must succeed first, since it sets the descriptor and the size that
 * read and map check against. Reads made in file order can also build a running CRC-32, which
 * matches compares with a seal.
 */
#include "classify/dictionary_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/regular_file.h"

namespace quvel::wendrill {

DictionaryFile::~DictionaryFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int16_t DictionaryFile::open(const std::string& path, bool takeCrc) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  takeCrc_ = takeCrc;
  crc_ = 0;
  crcEnd_ = 0;
  RegularFile file;
  if (file.open(path) != RegularFileError::kNone) return kCeCannotOpen;
  size_ = file.size();
  fd_ = file.release();
  return kCeOk;
}

bool DictionaryFile::matches(const FileSeal* seal) const {
  if (seal == nullptr) return true;
  return crcEnd_ == size_ && checkSeal(seal, size_, crc_) == SealCheck::kMatches;
}

std::int16_t DictionaryFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Testing offset first keeps size_ - offset from wrapping below zero; a sum of offset and length
  // could overflow instead.
  if (offset > size_ || out.size() > size_ - offset) return kCeBadFile;
  // Pieces small enough to stay in the cache for the CRC.
  constexpr std::size_t kPiece = 1u << 19;
  // Decided once per call, because crcEnd_ moves only after the last piece. A read elsewhere fills
  // the buffer but leaves the CRC alone.
  const bool inOrder = takeCrc_ && offset == crcEnd_;
  std::size_t done = 0;
  while (done < out.size()) {
    const std::size_t want = std::min(kPiece, out.size() - done);
    const ssize_t n = ::pread(fd_, out.data() + done, want, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A file that shrank since it was opened reads short.
    if (n <= 0) return kCeBadFile;
    if (inOrder) crc_ = crc32Of(out.subspan(done, static_cast<std::size_t>(n)), crc_);
    done += static_cast<std::size_t>(n);
  }
  if (inOrder) crcEnd_ += out.size();
  return kCeOk;
}

std::int16_t FileMapping::map(const DictionaryFile& file, std::uint64_t offset, std::uint64_t length) {
  reset();
  if (offset > file.size_ || length > file.size_ - offset || length == 0) return kCeBadFile;
  const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // mmap needs a page-aligned offset, so the mapping starts at the boundary below. With 4096-byte
  // pages, offset 10000 maps from 8192 and data_ points 1808 bytes in.
  const std::uint64_t aligned = offset - offset % page;
  const std::size_t total = static_cast<std::size_t>(length + (offset - aligned));
  void* p = ::mmap(nullptr, total, PROT_READ, MAP_PRIVATE, file.fd_, static_cast<off_t>(aligned));
  if (p == MAP_FAILED) return kCeOutOfMemory;
  base_ = p;
  baseLength_ = total;
  data_ = static_cast<const std::uint8_t*>(p) + (offset - aligned);
  return kCeOk;
}

void FileMapping::reset() {
  // munmap needs the page-aligned base, not data_.
  if (base_) ::munmap(base_, baseLength_);
  base_ = nullptr;
  baseLength_ = 0;
  data_ = nullptr;
}

}  // namespace quvel::wendrill
