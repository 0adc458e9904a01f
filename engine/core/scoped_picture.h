#pragma once
// ScopedPicture: a picture record owned for one scope, cleared (its pixels
// and colour table released) when the scope ends.

#include "platform/imageio/cpict_info.h"

// An empty picture record on construction; cleared with ClearCPictInfo on
// destruction. A function that hands the record on resets `p` with
// InitCPictInfo after taking it.
struct ScopedPicture {
  CPICT_INFO p;
  ScopedPicture();
  ~ScopedPicture();
  ScopedPicture(const ScopedPicture&) = delete;
  ScopedPicture& operator=(const ScopedPicture&) = delete;
};
