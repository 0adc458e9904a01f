// A text left in shared memory (shared_memory_text.h).

#include "app/core/shared_memory_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The bytes of `text` up to its last whole character: a lead byte whose
// trail byte lies past the end is dropped.
std::size_t wholeCharacters(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    const std::size_t step = isSjisLeadByte(static_cast<std::uint8_t>(text[i])) ? 2 : 1;
    if (i + step > size) break;
    i += step;
  }
  return i;
}

}  // namespace

std::string ReadSharedMemoryText(int id) {
  const std::string name = "/RU3SHAREDFILE" + std::to_string(id);
  const int fd = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return {};
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_size > 0) {
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(info.st_size), kSharedTextMaxBytes);
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      const auto* bytes = static_cast<const char*>(view);
      const void* zero = std::memchr(bytes, 0, size);
      const std::size_t length =
          zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : wholeCharacters(bytes, size);
      text.assign(bytes, length);
      ::munmap(view, size);
    }
  }
  ::close(fd);
  return text;
}

}  // namespace quvel::app
