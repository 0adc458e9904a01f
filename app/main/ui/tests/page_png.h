#pragma once
// A rendered page written as a 1-bit PNG at its resolution.

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/imageio/imageio.h"

namespace quvel::app::test {

// `image` (1 bit) saved as a PNG at `file`; the file, or empty on failure.
inline std::filesystem::path writePng(const CPICT_INFO& image, const std::filesystem::path& file) {
  QImage png(image.width, image.height, QImage::Format_Mono);
  png.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const int rowBytes = std::min(static_cast<int>(png.bytesPerLine()), static_cast<int>(image.bytesPerRow));
  const auto* bits = static_cast<const std::uint8_t*>(image.pixels);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(png.scanLine(y), bits + static_cast<std::size_t>(y) * image.bytesPerRow, rowBytes);
  const int dotsPerMeter = static_cast<int>(image.xResolution / 0.0254 + 0.5);
  png.setDotsPerMeterX(dotsPerMeter);
  png.setDotsPerMeterY(dotsPerMeter);
  return png.save(QString::fromStdString(file.string())) ? file : std::filesystem::path();
}

}  // namespace quvel::app::test
