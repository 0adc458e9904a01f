#pragma once
// A picture record of the image layer owned by C++ code: empty at first,
// its pixels and colour table released when it goes.

#include "platform/imageio/imageio.h"

namespace quvel::app {

struct PictureHolder {
  CPICT_INFO p{};
  PictureHolder() { InitCPictInfo(&p); }
  ~PictureHolder() { ClearCPictInfo(&p); }
  PictureHolder(const PictureHolder&) = delete;
  PictureHolder& operator=(const PictureHolder&) = delete;
  PictureHolder(PictureHolder&& other) noexcept : p(other.p) { InitCPictInfo(&other.p); }
  PictureHolder& operator=(PictureHolder&&) = delete;
};

}  // namespace quvel::app
