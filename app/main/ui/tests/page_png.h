#pragma once
// 1-bit pages as PNG files for the tests:
//   blankMonoPage()  a white page to draw on (index 1 is black).
//   savePng()        a page saved with its resolution.
//   writePng()       a rendered page saved at its resolution.

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/imageio/imageio.h"

namespace quvel::app::test {

// A white 1-bit page of `width` x `height`: index 0 is white, 1 black.
inline QImage blankMonoPage(int width, int height) {
  QImage page(width, height, QImage::Format_Mono);
  page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  page.fill(0);
  return page;
}

// `page` saved as a PNG at `file` at `dpi` dots per inch; the file, or
// empty on failure.
inline std::filesystem::path savePng(QImage& page, int dpi, const std::filesystem::path& file) {
  const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
  page.setDotsPerMeterX(dotsPerMeter);
  page.setDotsPerMeterY(dotsPerMeter);
  return page.save(QString::fromStdString(file.string())) ? file : std::filesystem::path();
}

// `image` (1 bit) saved as a PNG at `file`; the file, or empty on failure.
inline std::filesystem::path writePng(const CPICT_INFO& image, const std::filesystem::path& file) {
  QImage png = blankMonoPage(image.width, image.height);
  const int rowBytes = std::min(static_cast<int>(png.bytesPerLine()), static_cast<int>(image.bytesPerRow));
  const auto* bits = static_cast<const std::uint8_t*>(image.pixels);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(png.scanLine(y), bits + static_cast<std::size_t>(y) * image.bytesPerRow, rowBytes);
  return savePng(png, image.xResolution, file);
}

}  // namespace quvel::app::test
