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
#include "app/main/ui/tests/page_png.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app::test {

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
