#pragma once
// Helpers of the library-frame tests: a fresh page state and a recording UI
// port for each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/frame/page_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/rules/keisen_params.h"
#include "platform/ui/headless_ui.h"

namespace dorvane::test {

// Each test starts from the page state of a freshly loaded library and with
// a headless UI port on a hand-driven clock, and gives everything back.
class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : ui_([this] { return now_; }), scopedUi_(ui_) {
    releasePageState();
    loadPageState();
  }
  ~FrameTest() override {
    releasePageState();
    loadPageState();
  }

  std::uint32_t now_ = 100000;
  quvel::ui::HeadlessEngineUi ui_;

 private:
  quvel::ui::ScopedEngineUi scopedUi_;
};

// The layout thresholds of both directions and the ruled-line parameters at
// their defaults, and the built-in character kinds in the page state: what
// a page needs before GetLayout.
inline void setLayoutDefaults() {
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  pageState().charKindData = builtinCharKindData();
}

// Engine texts in CP932.
inline const std::string kCaptionCp932 = "\xDA\xB2\xB1\xB3\xC4\x8F\x88\x97\x9D";  // ﾚｲｱｳﾄ処理

}  // namespace dorvane::test
