/*
 * Reduces pictures in place and cuts pieces out of packed bitmaps by chaining image layer calls.
 * Each step writes into its own PictureHolder, and the caller's picture is replaced through
 * takeOver only after the last step has succeeded, so a failure leaves it untouched.
 */
#include "app/imageview/pict_reductions.h"

#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

// Replaces `picture` with `result` (whose pixels it takes over).
void takeOver(CPICT_INFO* picture, PictureHolder& result) {
  // The old contents must be cleared before the assignment overwrites the only reference to them
  // here.
  ClearCPictInfo(picture);
  *picture = result.p;
  // Both structures now name the same pixels; resetting the holder's leaves `picture` as their one
  // owner.
  InitCPictInfo(&result.p);
}

// The 8-bit grey form of a picture that is not 1-bit, or of a grey picture
// itself (nothing is made then and `grey` stays empty). False on failure.
bool greyOf(const CPICT_INFO* picture, PictureHolder& grey) {
  switch (picture->bitsPerPixel) {
    case 4:
      return Convert4BitColorImageTo8BitGrayscaleImage(picture, &grey.p) == kImgOk;
    case 8:
      // No colour table marks an 8-bit picture as grey already.
      if (picture->colorCount == 0) return true;
      return Convert8BitColorImageTo8BitGrayscaleImage(picture, &grey.p) == kImgOk;
    case 24:
      return Convert24BitColorImageTo8BitGrayscaleImage(picture, &grey.p) == kImgOk;
    default:
      return false;
  }
}

}  // namespace

int ReduceToOneBitPict(CPICT_INFO* picture) {
  if (picture == nullptr || picture->pixels == nullptr) return 0;
  if (picture->bitsPerPixel == 1) return 1;
  PictureHolder grey;
  if (!greyOf(picture, grey)) return 0;
  // An empty `grey` after success means the picture itself serves as the source.
  const CPICT_INFO* source = grey.p.pixels != nullptr ? &grey.p : picture;
  PictureHolder binary;
  if (MakeBinDataFromGrayscaleData(source, &binary.p, 0, 0) != kImgOk) return 0;
  takeOver(picture, binary);
  return 1;
}

int ReducePictColours(CPICT_INFO* picture, int mode) {
  if (mode == 0) return ReduceToOneBitPict(picture);
  if (mode != 1 || picture == nullptr || picture->pixels == nullptr) return 0;
  // Nothing to reduce counts as done, so callers get 1 with the picture unchanged.
  if (picture->bitsPerPixel != 24) return 1;
  PictureHolder colour;
  if (Convert24BitColorImageTo8BitColorImage(picture, &colour.p) != kImgOk) return 0;
  takeOver(picture, colour);
  return 1;
}

GHandle CropAndShrinkDib(GHandle dib, const Rect& rect, double scale) {
  PictureHolder whole;
  if (!ConvertDibHandleToPict(dib, &whole.p)) return nullptr;
  PictureHolder part;
  if (MakeSubPictImageFromPict(&whole.p, &rect, &part.p) != kImgOk) return nullptr;
  // A scale of 1 or more, 0 or less, or NaN falls through to the unshrunk piece.
  if (scale > 0.0 && scale < 1.0) {
    PictureHolder shrunk;
    if (MakeShrinkImageFromPict(&part.p, &shrunk.p, scale, 1) != kImgOk) return nullptr;
    return ConvertPictToDibHandle(&shrunk.p);
  }
  return ConvertPictToDibHandle(&part.p);
}

}  // namespace quvel::app
