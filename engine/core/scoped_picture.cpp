// A picture record owned for one scope.

#include "engine/core/scoped_picture.h"

#include "platform/imageio/imageio.h"

ScopedPicture::ScopedPicture() { InitCPictInfo(&p); }
ScopedPicture::~ScopedPicture() { ClearCPictInfo(&p); }
