/*
 * Opens regular files without waiting for a pipe's writer, then reads them up to a limit or into a
 * given buffer. open() stores a descriptor, size and identity only after its checks have passed,
 * and the read methods share that descriptor and so its file position. readInto() runs on
 * readFull(), which retries interrupted reads, so a short count from either means the file ended.
 * readRegularFile() is the one-call form and closes the file when it returns.
 */
#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/base/set_manifest.h"

namespace quvel {

RegularFile& RegularFile::operator=(RegularFile&& o) noexcept {
  if (this != &o) {
    close();
    // The -1 left in the other object keeps its destructor from closing the descriptor now owned
    // here.
    fd_ = std::exchange(o.fd_, -1);
    size_ = o.size_;
    identity_ = o.identity_;
  }
  return *this;
}

RegularFileError RegularFile::open(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return RegularFileError::kCannotOpen;
  struct stat st {};
  // Asking the descriptor, not the path, means the file checked is the one read, even if the path
  // is renamed meanwhile.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return RegularFileError::kCannotOpen;
  }
  if (!S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return RegularFileError::kNotRegular;
  }
  // Reads of a regular file block as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return RegularFileError::kCannotOpen;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), size_,
               std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
               std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
  return RegularFileError::kNone;
}

void RegularFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

// The size and identity stay readable afterwards, but isOpen() turns false and reads fail.
int RegularFile::release() { return std::exchange(fd_, -1); }

bool RegularFile::readAtMost(std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  if (fd_ < 0) return false;
  // The size at open bounds the first buffer; a file that grew reads on.
  out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, size_)));
  std::size_t got = 0;
  for (;;) {
    // A full buffer is no sign of the end: with 100 bytes at open and maxBytes 1000, it grows to
    // 1000, the next read returns 0, and the result is trimmed to 100.
    if (got == out.size()) {
      if (got >= maxBytes) break;
      out.resize(std::min(maxBytes, got + (std::size_t{1} << 16)));
    }
    const ssize_t n = ::read(fd_, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

std::int64_t RegularFile::readInto(std::span<std::uint8_t> out, std::uint32_t* crc) {
  if (fd_ < 0) return -1;
  // Pieces small enough to stay in the cache for the CRC.
  constexpr std::size_t kPiece = 1u << 19;
  std::size_t got = 0;
  while (got < out.size()) {
    const std::span<std::uint8_t> piece = out.subspan(got, std::min(kPiece, out.size() - got));
    const std::int64_t n = readFull(fd_, piece);
    if (n < 0) return -1;
    // Continues from the caller's value, so successive calls over one file chain into one
    // checksum.
    if (crc) *crc = crc32Of(piece.first(static_cast<std::size_t>(n)), *crc);
    got += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < piece.size()) break;
  }
  return static_cast<std::int64_t>(got);
}

std::int64_t readFull(int fd, std::span<std::uint8_t> out) {
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

RegularFileError readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  RegularFile file;
  if (const RegularFileError e = file.open(path); e != RegularFileError::kNone) return e;
  return file.readAtMost(maxBytes, out) ? RegularFileError::kNone : RegularFileError::kCannotOpen;
}

}  // namespace quvel
