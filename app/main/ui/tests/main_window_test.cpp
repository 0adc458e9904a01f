// The program's main window over the generated data set: the started
// window with its two document children re-tiled at idle time
// (quvel_started.png in $QUVEL_SCREENSHOT_DIR, see scripts/screenshots.sh),
// a close refused while an operation runs, and the work kept by a close
// shown again by the next start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/core/headless_dialog_views.h"
#include "app/core/message_boxes.h"
#include "app/core/tests/test_home.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own data set, not the private home's empty one.
    const char* data = std::getenv("QUVEL_DATA_DIR");
    if (data == nullptr || !fs::exists(fs::path(data) / "dict.version")) GTEST_SKIP() << "no data set";
    home_ = std::make_unique<test::TestHome>();
    home_->setVariable("QUVEL_DATA_DIR", data);
    home_->setVariable("XDG_CACHE_HOME", (home_->root() / "cache").string());
    start();
  }
  void TearDown() override {
    stop();
    home_.reset();
  }

  void start() {
    app_ = std::make_unique<CSapOcrApp>(std::vector<std::string>{}, home_->profile(), views_,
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

  void save(const QImage& picture, const char* name) {
    const char* out = std::getenv("QUVEL_SCREENSHOT_DIR");
    if (out == nullptr || *out == '\0') return;
    fs::create_directories(out);
    EXPECT_TRUE(picture.save(QString::fromStdString((fs::path(out) / name).string())));
  }

  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
  HeadlessDialogViews views_{ui_};
  std::unique_ptr<test::TestHome> home_;
  std::unique_ptr<CSapOcrApp> app_;
  AppMainFrame* frame_ = nullptr;
};

// The started window with its two document children, re-tiled at idle
// time: the picture of the started program.
TEST_F(MainWindow, StartedWindow) {
  ASSERT_NE(frame_, nullptr);
  EXPECT_TRUE(frame_->isVisible());
  EXPECT_EQ(frame_->objectName(), "QUVELClass");
  EXPECT_EQ(frame_->windowTitle(), "Quorvel PRO");
  ASSERT_NE(app_->GetOrCreateImageDoc(), nullptr);
  ASSERT_NE(app_->GetOrCreateTextDoc(true), nullptr);
  EXPECT_TRUE(app_->RetileRequested());
  QTRY_VERIFY(!app_->RetileRequested());
  const QList<QMdiSubWindow*> children = frame_->MdiArea()->subWindowList();
  ASSERT_EQ(children.size(), 2);
  // Tiled: side by side, neither covering the other.
  EXPECT_FALSE(children[0]->geometry().intersects(children[1]->geometry()));
  EXPECT_EQ(app_->GetTextView()->GetPageNo(), 0);
  QTest::qWait(20);
  const QImage picture = frame_->grab().toImage();
  EXPECT_GE(picture.width(), 800);
  save(picture, "quvel_started.png");
}

TEST_F(MainWindow, ClosingWaitsWhileAnOperationRuns) {
  frame_->SetRunMode(1);
  EXPECT_FALSE(frame_->close());
  EXPECT_TRUE(frame_->isVisible());
  frame_->SetRunMode(0);
  EXPECT_TRUE(frame_->close());
  EXPECT_TRUE(fs::exists(home_->profile().file()));
}

// With the work kept at the close, the next start shows the page again.
TEST_F(MainWindow, AKeptPageIsShownAgainAtTheNextStart) {
  QImage page(400, 300, QImage::Format_Mono);
  page.fill(1);
  const fs::path file = home_->root() / "kept.png";
  ASSERT_TRUE(page.save(QString::fromStdString(file.string())));
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  frame_->FrameSettings().intOf("Settings", "作業ﾌｧｲﾙの保存") = 1;
  stop();
  EXPECT_TRUE(ui_.messages().empty());

  start();
  ASSERT_NE(frame_->ImageWindow(), nullptr);
  EXPECT_NE(frame_->ImageWindow()->Dib(), nullptr);
  EXPECT_EQ(frame_->Model().PageList().size(), 1u);
  EXPECT_TRUE(ui_.messages().empty()) << ui_.messages().front().text;
}

}  // namespace
}  // namespace quvel::app
