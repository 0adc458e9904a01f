#include "recog_jpn/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// Closes a descriptor when the read is done.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::int16_t FileBytes::read(const std::string& path, std::size_t limit) {
  buffer_.reset();
  size_ = 0;
  const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return kRcgCannotOpen;
  struct stat st {};
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return kRcgCannotOpen;
  const std::size_t wanted = std::min(static_cast<std::size_t>(st.st_size), limit);
  if (!buffer_.allocate(wanted)) return kRcgNoMemoryLoading;
  while (size_ < wanted) {
    const ssize_t n = ::read(file.fd, buffer_.data() + size_, wanted - size_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kRcgCannotOpen;
    if (n == 0) break;  // the file shrank: what was read is all there is
    size_ += static_cast<std::size_t>(n);
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
