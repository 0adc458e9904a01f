#pragma once
// MagickSession: GraphicsMagick set up for as long as one is alive.
//
// GraphicsMagick keeps its state in the process, so the sessions share it:
// the first one alive initialises the library, the last one destroyed
// tears it down again. While any is alive the library
// - installs no signal handlers of its own (the program's stay in force),
// - is refused every file and URL it would open by itself: the control
//   hands it bytes in memory only, so a file name inside an image (or a
//   decoder that follows one) gets nothing,
// - keeps pixels in memory only (no pixel cache files in the temporary
//   folder), and
// - takes pictures of at most kImgMaxDimension pixels a side and at most
//   kCtlMaxPixels pixels.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/imageio.h"

namespace quvel::imagectl {

// The most pixels a picture of the control may have: as many as the image
// layer holds at 24 bits. The library keeps 8 bytes per pixel whatever the
// file's depth, so this is also what bounds its memory (about 2.7 GiB).
inline constexpr std::int64_t kCtlMaxPixels = kImgMaxPixelBytes / 3;

class QUVEL_EXPORT MagickSession {
 public:
  MagickSession();
  ~MagickSession();
  MagickSession(const MagickSession&) = delete;
  MagickSession& operator=(const MagickSession&) = delete;

  // False when the library could not be initialised; nothing of the
  // control works then.
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace quvel::imagectl
