#include "app/imageview/zoomed_image.h"

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {

UniqueGHandle makeZoomedImage(GHandle dib, int divisor, const ZoomedImageOptions& options) {
  if (dib == nullptr || divisor <= 1) return nullptr;
  const int bits = GetDibBitCount(dib);
  if (bits == 1 && options.oneBitStretched) return nullptr;
  PictureHolder page;
  if (!ConvertDibHandleToPict(dib, &page.p)) return nullptr;
  PictureHolder reduced;
  const double factor = 1.0 / divisor;
  const short result = page.p.bitsPerPixel == 1
                           ? MakeShrink8BitPictFrom1BitPict(&page.p, &reduced.p, factor)
                           : MakeShrinkImageFromPict(&page.p, &reduced.p, factor, options.aliasing ? 1 : 0);
  if (result != kImgOk) return nullptr;
  return UniqueGHandle(ConvertPictToDibHandle(&reduced.p));
}

}  // namespace quvel::app
