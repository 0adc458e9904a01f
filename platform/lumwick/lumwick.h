#pragma once
// The colour and line image library: corrections of colour and grey
// pictures that the layout engine calls on.
//
// Every function here is a by-name C export working on picture records of
// the image layer, in place unless it says otherwise.

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Results.
enum : int {
  kLumwickCorrected = 1,  // the picture was changed
  kLumwickUnchanged = 0,  // nothing to correct, or the correction is not available
  kLumwickNoMemory = -111,
  kLumwickWrongPicture = -132,  // no pixels, or a depth the function does not take
};

// Straightens a photographed page in place: the page outline is found and
// the picture warped so that it becomes an upright rectangle. Takes grey,
// palette and 24-bit pictures.
// This build has no distortion model: the picture is always left as it was
// and the result says so (kLumwickUnchanged). kLumwickWrongPicture for an
// empty or 1-bit picture.
QUVEL_C_EXPORT int AutoDistortionCorrection(CPICT_INFO* picture);
