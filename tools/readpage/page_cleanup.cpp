/*
 * Turns a page upright, straightens it and removes specks. cleanUpPage converts the caller's
 * bitmap into a BitmapPicture, has RotateImage turn that record first by the rotation type and
 * then by the skew type, and packs it into a new block when at least one of them took effect.
 * Noise removal comes last and works on whichever block the caller's handle then names.
 */
#include "tools/readpage/page_cleanup.h"

#include <span>

#include "engine/frame/dorvane.h"
#include "engine/frame/rotation_entry.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"
#include "tools/readpage/page_image.h"

namespace quvel::readpage {

namespace {

// The page's bitmap as a picture the engine turns; it frees its pixels.
class BitmapPicture {
 public:
  // The record is cleared before the first return, so the destructor can clear it whichever way
  // construction ends; ok_ stays false for a null, invalid or unconvertible bitmap.
  explicit BitmapPicture(GHandle dib) {
    ClearCPictInfo(&picture_);
    if (dib == nullptr) return;
    GLockGuard lock(dib);
    const auto* data = static_cast<const std::uint8_t*>(lock.data());
    const std::size_t size = ghSize(dib);
    DibLayout layout;
    if (data == nullptr || validateDib({data, size}, layout) != DibError::None) return;
    // Header and colour table come before the rows, four bytes per colour: a palette at offset 40
    // with 2 colours puts the rows at 48.
    const std::size_t front = layout.paletteOffset + std::size_t(layout.colourCount) * 4;
    ok_ = ConvertDIBToCPict(&picture_, data, front, data + front, size - front) == kImgOk;
  }
  ~BitmapPicture() { ClearCPictInfo(&picture_); }
  BitmapPicture(const BitmapPicture&) = delete;
  BitmapPicture& operator=(const BitmapPicture&) = delete;
  bool ok() const { return ok_; }
  CPICT_INFO& record() { return picture_; }

 private:
  CPICT_INFO picture_{};
  bool ok_ = false;
};

int bitsPerPixelOf(GHandle dib) {
  if (dib == nullptr) return 0;
  GLockGuard lock(dib);
  const auto* data = static_cast<const std::uint8_t*>(lock.data());
  DibLayout layout;
  if (data == nullptr || validateDib({data, ghSize(dib)}, layout) != DibError::None) return 0;
  return layout.header.bitCount;
}

// The rotation type of the rotation choice: the orientation test's answer
// for the automatic choice, the choice itself for the fixed turns.
int rotateTypeOf(int rotation) {
  if (rotation == 1) return profile::paperRotateType(AutoRotatePaper());
  return rotation >= 2 && rotation <= 4 ? rotation : 0;
}

}  // namespace

CleanupSteps cleanUpPage(GHandle& dib, const profile::FileCleanup& cleanup, const AreaAttributes& attributes) {
  CleanupSteps steps;
  steps.rotateType = rotateTypeOf(cleanup.rotation);
  const int skewType = profile::skewRotateType(cleanup.skew, cleanup.lineDistortion);
  if (steps.rotateType != 0 || skewType != 0) {
    BitmapPicture picture(dib);
    bool changed = false;
    if (picture.ok()) {
      double angle = 0;
      if (steps.rotateType != 0) {
        changed = RotateImage(nullptr, static_cast<std::int16_t>(steps.rotateType), &picture.record(), &attributes,
                              nullptr, 0, &angle) == 0;
        if (!changed) steps.rotateType = 0;
      }
      if (skewType != 0) {
        // Cleared so that an angle left by the upright turn is not taken for a skew; a run that
        // reports angle 0 does not count as deskewed.
        angle = 0;
        steps.deskewed = RotateImage(nullptr, static_cast<std::int16_t>(skewType), &picture.record(), &attributes,
                                     nullptr, 0, &angle) == 0 && angle != 0;
        changed = changed || steps.deskewed;
      }
    }
    if (changed) {
      if (GHandle turned = packedBitmapOf(picture.record()); turned != nullptr) {
        // Freed only once the new block exists, so a failed packing leaves the caller its old
        // bitmap.
        ghFree(dib);
        dib = turned;
      }
    }
  }
  const int noise = profile::noiseRemovalArgument(cleanup.noiseLevel);
  if (noise != 0 && bitsPerPixelOf(dib) == 1) steps.denoised = RemoveNoise(dib, noise, noise, nullptr) == 1;
  return steps;
}

}  // namespace quvel::readpage
