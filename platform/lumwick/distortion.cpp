// Camera distortion correction.

#include "platform/lumwick/lumwick.h"

// Accepts pictures that have pixels at 4, 8 or 24 bits and reports them unchanged, writing
// nothing.
int AutoDistortionCorrection(CPICT_INFO* picture) {
  if (picture == nullptr || picture->pixels == nullptr) return kLumwickWrongPicture;
  if (picture->bitsPerPixel != 4 && picture->bitsPerPixel != 8 && picture->bitsPerPixel != 24) {
    return kLumwickWrongPicture;
  }
  return kLumwickUnchanged;
}
