// Blur measured and undone on picture records (blur_correction.h).

#include "platform/icorrect/blur_correction.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace quvel::icorrect {
namespace {

// Both public functions test this before they touch a pixel, and the row helpers rely on it. The
// last condition allows padding (20 pixels need at least 60 bytes) and refuses a negative
// bytesPerRow.
bool measurable(const CPICT_INFO& p) {
  return p.pixels != nullptr && p.bitsPerPixel == 24 && p.width >= kMinBlurSide && p.height >= kMinBlurSide &&
         p.bytesPerRow >= p.width * 3;
}

// The picture's rows without their padding.
std::vector<std::uint8_t> packedRows(const CPICT_INFO& p) {
  const std::size_t row = std::size_t(p.width) * 3;
  std::vector<std::uint8_t> data(row * std::size_t(p.height));
  for (std::int32_t y = 0; y < p.height; ++y)
    std::memcpy(data.data() + row * y, p.pixels + std::ptrdiff_t(y) * p.bytesPerRow, row);
  return data;
}

// The inverse of packedRows: data must hold width * 3 * height bytes. Padding bytes in the picture
// keep their values.
void unpackRows(const std::vector<std::uint8_t>& data, CPICT_INFO& p) {
  const std::size_t row = std::size_t(p.width) * 3;
  for (std::int32_t y = 0; y < p.height; ++y)
    std::memcpy(p.pixels + std::ptrdiff_t(y) * p.bytesPerRow, data.data() + row * y, row);
}

}  // namespace

int AnalyseBlur(const CPICT_INFO& picture, BlurEstimate& estimate, ICorrectProgress callback, void* window) {
  // Cleared before the check, so a refused, failed or stopped call leaves no values from an
  // earlier picture.
  estimate = BlurEstimate{};
  if (!measurable(picture)) return kBlurWrongPicture;
  const std::vector<std::uint8_t> data = packedRows(picture);
  double kind = 0.0;
  double p2 = 0.0;
  double p3 = 0.0;
  const int result = ICorrectGetPSF(data.data(), picture.width, picture.height, &kind, &p2, &p3, callback, window);
  // The library has by now set its default Gaussian of 1 pixel. Returning here keeps it out of the
  // estimate, so CorrectBlur does not sharpen a picture in which nothing was measured.
  if (result == kICorrectNoEdges) return kICorrectOk;
  if (result != kICorrectOk) return result;
  if (static_cast<int>(kind) == kICorrectMotion) {
    estimate.shake = p2;
    estimate.direction = p3;
  } else {
    estimate.blur = p2;
  }
  return kICorrectOk;
}

int CorrectBlur(CPICT_INFO& picture, const BlurEstimate& estimate, double strength, ICorrectProgress callback,
                void* window) {
  if (!measurable(picture)) return kBlurWrongPicture;
  const bool motion = estimate.shake > 0.0;
  // Strength 0 has to end here: ICorrectGetImage takes an extent of 0 as 3 for a Gaussian.
  if (strength <= 0.0 || (!motion && estimate.blur <= 0.0)) return kICorrectOk;
  const std::vector<std::uint8_t> data = packedRows(picture);
  std::vector<std::uint8_t> out(data.size());
  // Strength 3 gives an extent of 3 standard deviations and a damping of 0.3, so one iteration
  // scales a pixel by 0.7 to 1.3. A motion ignores the extent.
  const int result =
      motion ? ICorrectGetImage(data.data(), out.data(), picture.width, picture.height, kICorrectMotion,
                                estimate.shake, estimate.direction, strength, strength / 10.0, callback, window)
             : ICorrectGetImage(data.data(), out.data(), picture.width, picture.height, kICorrectGaussian,
                                estimate.blur, 0.0, strength, strength / 10.0, callback, window);
  // The result goes to a buffer of its own because a stopped restoration leaves its output
  // unspecified.
  if (result == kICorrectOk) unpackRows(out, picture);
  return result;
}

}  // namespace quvel::icorrect
