#pragma once
// The luminance plane of packed 24-bit rows (blue, green, red bytes per
// pixel, as bitmaps store them), shared by the estimate and the restoration.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quvel::icorrect {

inline float pixelLuminance(const std::uint8_t* bgr) {
  return 0.114f * float(bgr[0]) + 0.587f * float(bgr[1]) + 0.299f * float(bgr[2]);
}

inline std::vector<float> luminancePlane(const std::uint8_t* data, int width, int height) {
  std::vector<float> plane(std::size_t(width) * std::size_t(height));
  for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = pixelLuminance(data + 3 * i);
  return plane;
}

}  // namespace quvel::icorrect
