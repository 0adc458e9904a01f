#pragma once
// The pictures the colour measurements take: a colour or grey picture of 4,
// 8 or 24 bits whose rows hold its width, and a 1-bit letter mask.

#include "platform/imageio/cpict_info.h"

namespace quvel::lumwick {

inline bool takesColorPicture(const CPICT_INFO* p) {
  if (p == nullptr || p->pixels == nullptr || p->width <= 0 || p->height <= 0) return false;
  if (p->bitsPerPixel == 24) return p->bytesPerRow >= p->width * 3;
  if (p->bitsPerPixel == 8) return p->bytesPerRow >= p->width;
  if (p->bitsPerPixel == 4) return p->bytesPerRow * 2 >= p->width;
  return false;
}

inline bool takesMask(const CPICT_INFO* m) {
  return m != nullptr && m->pixels != nullptr && m->bitsPerPixel == 1 && m->bytesPerRow > 0 && m->height > 0;
}

}  // namespace quvel::lumwick
