#pragma once
// The main window started over a page drawn in IPA Gothic: the fixture of
// the end-to-end cases that open a rendered page, and the page written as
// a 1-bit PNG at its resolution.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/main/ui/tests/main_window_fixture.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/tests/test_fonts.h"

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

// The main window started once the face is open; skipped without it.
class RenderedPageWindowTest : public MainWindowTest {
 protected:
  RenderedPageWindowTest() { delayStart_ = true; }
  void SetUp() override {
    face_ = dictbuild::testing::openTestFace("ipa-gothic");
    if (!face_) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
    MainWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    start();
  }
  std::unique_ptr<dictbuild::FontFace> face_;
};

}  // namespace quvel::app::test
