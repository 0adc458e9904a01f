// The splash window's picture (splash_picture.h).

#include "app/core/splash_picture.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/global_memory.h"

namespace quvel::app {

// Opens the file, lets ReadDibFile load it into a block owned by the result, drops the block if
// its header is unusable, and builds the palette last.
SplashPicture ReadSplashPicture(const std::string& folder) {
  SplashPicture picture;
  const std::string path = folder + kSplashFileName;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return picture;
  picture.dib.reset(ReadDibFile(fd));
  ::close(fd);
  if (!picture.dib) return picture;
  bool negative = false;
  {
    // The lock has its own scope so that it ends before the reset below frees the block.
    GLockGuard lock(picture.dib.get());
    const void* header = lock.data();
    negative = header == nullptr || GetDibWidth(header) < 0 || GetDibHeight(header) < 0;
  }
  if (negative) {
    picture.dib.reset();
    return picture;
  }
  picture.hasPalette = CreateDibPalette(picture.dib.get(), picture.palette) != 0;
  return picture;
}

}  // namespace quvel::app
