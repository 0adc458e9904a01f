// libFuzzer target for the image file readers: every input is offered as a
// file to LookImageInfo and LoadImageFileProc (first and second page).
//
// Build with clang: cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
//   -DCMAKE_C_COMPILER=clang -DQUVEL_SANITIZE=ON -DQUVEL_BUILD_FUZZ=ON
// then run build/fuzz/bin/imageio_file_fuzzer with a folder of sample files.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/imageio/imageio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("imageio-fuzz", 0);
  if (fd < 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  for (std::int16_t page : {1, 2}) {
    CPICT_INFO picture;
    InitCPictInfo(&picture);
    picture.filePath = path;
    picture.pageToLoad = page;
    if (LookImageInfo(&picture) == kImgOk) (void)LoadImageFileProc(&picture, 0, 0);
    ClearCPictInfo(&picture);
  }
  ::close(fd);
  return 0;
}
