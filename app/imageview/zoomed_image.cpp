#include "app/imageview/zoomed_image.h"

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

// The reduction of one picture; null when the image layer fails.
UniqueGHandle shrunk(const CPICT_INFO& page, int divisor, const ZoomedImageOptions& options) {
  PictureHolder reduced;
  const double factor = 1.0 / divisor;
  const short result = page.bitsPerPixel == 1
                           ? MakeShrink8BitPictFrom1BitPict(&page, &reduced.p, factor)
                           : MakeShrinkImageFromPict(&page, &reduced.p, factor, options.aliasing ? 1 : 0);
  if (result != kImgOk) return nullptr;
  return UniqueGHandle(ConvertPictToDibHandle(&reduced.p));
}

// A 24-bit page stored top-down (as the image layer makes them) is read in
// place: its rows are a picture's rows already, and a page of 600 dpi holds
// a hundred megabytes that a copy would only pass through. False when the
// bitmap is of another kind.
bool shrinkInPlace(GHandle dib, int divisor, const ZoomedImageOptions& options, UniqueGHandle& out) {
  GLockGuard lock(dib);
  auto* data = lock.as<std::uint8_t>();
  DibLayout layout;
  if (data == nullptr || validateDib({data, ghSize(dib)}, layout) != DibError::None) return false;
  if (!layout.topDown || layout.header.bitCount != 24) return false;
  if (layout.width > std::uint32_t(kImgMaxDimension) || layout.height > std::uint32_t(kImgMaxDimension)) return false;
  CPICT_INFO page;
  InitCPictInfo(&page);  // borrows the rows: never cleared
  page.pixels = data + layout.bitsOffset;
  page.width = static_cast<std::int32_t>(layout.width);
  page.height = static_cast<std::int32_t>(layout.height);
  page.bytesPerRow = static_cast<std::int32_t>(layout.stride);
  page.bitsPerPixel = 24;
  out = shrunk(page, divisor, options);
  return true;
}

}  // namespace

UniqueGHandle makeZoomedImage(GHandle dib, int divisor, const ZoomedImageOptions& options) {
  if (dib == nullptr || divisor <= 1) return nullptr;
  const int bits = GetDibBitCount(dib);
  if (bits == 1 && options.oneBitStretched) return nullptr;
  UniqueGHandle reduced;
  if (shrinkInPlace(dib, divisor, options, reduced)) return reduced;
  PictureHolder page;
  if (!ConvertDibHandleToPict(dib, &page.p)) return nullptr;
  return shrunk(page.p, divisor, options);
}

}  // namespace quvel::app
