// The program's main window over the generated data set: the started
// window with its two document children re-tiled at idle time
// (quvel_started.png in $QUVEL_SCREENSHOT_DIR, see scripts/screenshots.sh),
// a close refused while an operation runs, the work kept by a close
// shown again by the next start, and a form of three pages named on the
// command line opened through the image document (open-multipage.png).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <filesystem>

#include "app/core/dib_blocks.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/main/fixtures/rendered_form.h"
#include "app/main/ui/tests/main_window_fixture.h"
#include "app/shell/ui/page_image_window.h"
#include "engine/frame/dorvane.h"
#include "platform/base/global_memory.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

using MainWindow = test::MainWindowTest;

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

#ifdef QUVEL_DICTBUILD
class MainWindowWithFile : public MainWindow {
 protected:
  MainWindowWithFile() { delayStart_ = true; }
};

// `quvel form.tif`: the three pages registered, the last one held by the
// engine, the document and the image window.
TEST_F(MainWindowWithFile, OpensEveryPageOfAFileOnItsCommandLine) {
  std::vector<std::pair<int, int>> sizes;
  const fs::path form = fixtures::renderedForm(QUVEL_DICTBUILD, home_->root() / "in", sizes);
  ASSERT_FALSE(form.empty());
  start({form.string()});
  ASSERT_NE(frame_, nullptr);
  const CDrawListDlg& pages = frame_->Model().PageList();
  ASSERT_EQ(pages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const PageRecord& record = pages.records()[static_cast<std::size_t>(i)];
    EXPECT_EQ(fs::path(record.sourcePath).filename(), "formpage" + std::to_string(i + 1) + ".tif");
    EXPECT_EQ(record.width, sizes[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(record.dpi, fixtures::kFormPageDpi[i]);
  }
  EXPECT_EQ(frame_->GetCurPageId(), pages.records()[2].id);
  const CPICT_INFO* layout = GetLayoutImage();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->width, sizes[2].first);
  EXPECT_EQ(layout->height, sizes[2].second);
  EXPECT_EQ(frame_->ImageDoc().width(), sizes[2].first);
  EXPECT_EQ(frame_->ImageDoc().resolution(), fixtures::kFormPageDpi[2]);
  ASSERT_NE(frame_->ImageWindow(), nullptr);
  {
    GLockGuard lock(frame_->ImageWindow()->Dib());
    ASSERT_NE(lock.as<std::uint8_t>(), nullptr);
    EXPECT_EQ(GetDibWidth(lock.as<std::uint8_t>()), sizes[2].first);
  }
  EXPECT_TRUE(ui_.messages().empty());
  QTest::qWait(20);
  save(frame_->grab().toImage(), "open-multipage.png");
}
#endif

}  // namespace
}  // namespace quvel::app
