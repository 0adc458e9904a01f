#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace quvel {

RegularFile& RegularFile::operator=(RegularFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = std::exchange(o.fd_, -1);
    size_ = o.size_;
  }
  return *this;
}

RegularFileError RegularFile::open(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return RegularFileError::kCannotOpen;
  struct stat st {};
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
  return RegularFileError::kNone;
}

void RegularFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

int RegularFile::release() { return std::exchange(fd_, -1); }

bool RegularFile::readAtMost(std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  if (fd_ < 0) return false;
  // The size at open bounds the first buffer; a file that grew reads on.
  out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, size_)));
  std::size_t got = 0;
  for (;;) {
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

RegularFileError readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  RegularFile file;
  if (const RegularFileError e = file.open(path); e != RegularFileError::kNone) return e;
  return file.readAtMost(maxBytes, out) ? RegularFileError::kNone : RegularFileError::kCannotOpen;
}

}  // namespace quvel
