#pragma once
// The program's main window over the generated data set for the tests: the
// application object started offscreen in a private home with headless
// dialogs, its frame AppMainFrame; skipped without the set.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/headless_dialog_views.h"
#include "app/core/message_boxes.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/ui/main_frame.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::test {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own data set, not the private home's empty one.
    const char* data = std::getenv("QUVEL_DATA_DIR");
    if (data == nullptr || !std::filesystem::exists(std::filesystem::path(data) / "dict.version")) {
      GTEST_SKIP() << "no data set";
    }
    home_ = std::make_unique<TestHome>();
    home_->setVariable("QUVEL_DATA_DIR", data);
    home_->setVariable("XDG_CACHE_HOME", (home_->root() / "cache").string());
    if (!delayStart_) start();
  }
  void TearDown() override {
    stop();
    home_.reset();
  }

  void start(std::vector<std::string> arguments = {}) {
    app_ = std::make_unique<CSapOcrApp>(std::move(arguments), home_->profile(), views_,
                                        [this](CSapOcrApp& owner) -> std::unique_ptr<MainFramePort> {
                                          auto frame = std::make_unique<AppMainFrame>(owner);
                                          if (!frame->Constructed()) return nullptr;
                                          frame_ = frame.get();
                                          setMainWindow(frame_);
                                          return frame;
                                        });
    ASSERT_TRUE(app_->InitInstance());
  }
  void stop() {
    if (frame_ != nullptr) frame_->close();
    if (app_) {
      EXPECT_EQ(app_->ExitInstance(), 0);
    }
    setMainWindow(nullptr);
    app_.reset();
    frame_ = nullptr;
  }

  // Writes `picture` as `name` into $QUVEL_SCREENSHOT_DIR, when it is set.
  void save(const QImage& picture, const char* name) {
    test::savePictureIfAsked(picture, name);
  }

  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
  HeadlessDialogViews views_{ui_};
  std::unique_ptr<TestHome> home_;
  std::unique_ptr<CSapOcrApp> app_;
  AppMainFrame* frame_ = nullptr;
  // Set by a test's constructor that starts the program itself.
  bool delayStart_ = false;
};

}  // namespace quvel::app::test
