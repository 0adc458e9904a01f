// The program's main window over the generated data set: the started
// window with its two document children re-tiled at idle time
// (quvel_started.png in $QUVEL_SCREENSHOT_DIR, see scripts/screenshots.sh),
// a close refused while an operation runs, the work kept by a close
// shown again by the next start, and a form of three pages named on the
// command line opened through the image document (open-multipage.png),
// and the pages of two files switched, held and deleted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <filesystem>

#include "app/core/dib_blocks.h"
#include "app/core/headless_dialog_views.h"
#include "app/core/message_boxes.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/splash_window.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/main/fixtures/rendered_form.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/ui/main_frame.h"
#include "app/main/ui/tests/main_window_fixture.h"
#include "app/shell/page_list_commands.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "engine/frame/dorvane.h"
#include "platform/base/cp932.h"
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

// `quvel a.png form.tif`: four pages in the bar; the page keys step through
// them; deleting the second (OK to the question) removes it with its work
// image; holding the third marks its line; deleting every page resets the
// title and hides the text window.
TEST_F(MainWindowWithFile, PagesOfTwoFilesAreSwitchedHeldAndDeleted) {
  std::vector<std::pair<int, int>> sizes;
  const fs::path form = fixtures::renderedForm(QUVEL_DICTBUILD, home_->root() / "in", sizes);
  ASSERT_FALSE(form.empty());
  QImage page(400, 300, QImage::Format_Mono);
  page.fill(1);
  const fs::path single = home_->root() / "a.png";
  ASSERT_TRUE(page.save(QString::fromStdString(single.string())));
  start({single.string(), form.string()});
  ASSERT_NE(frame_, nullptr);
  const CDrawListDlg& pages = frame_->Model().PageList();
  ASSERT_EQ(pages.size(), 4u);
  std::vector<int> ids;
  for (const PageRecord& record : pages.records()) ids.push_back(record.id);
  shell::CSizingListBar& bar = *frame_->ListBar();
  EXPECT_EQ(bar.Titles(), (QStringList{"a.png", "formpage1.tif", "formpage2.tif", "formpage3.tif"}));
  EXPECT_EQ(frame_->GetCurPageId(), ids[3]);

  // The keys go to the active window: the splash window's time is cut.
  CSplashWnd::HideSplashScreen();
  frame_->activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), frame_);
  for (const int expected : {ids[2], ids[1], ids[0], ids[0]}) {
    QTest::keyClick(frame_, Qt::Key_PageUp);
    EXPECT_EQ(frame_->GetCurPageId(), expected);
  }
  QTest::keyClick(frame_, Qt::Key_PageDown);
  EXPECT_EQ(frame_->GetCurPageId(), ids[1]);
  EXPECT_EQ(frame_->ImageDoc().width(), sizes[0].first);

  PageRecord second;
  ASSERT_NE(pages.GetPageRecord(ids[1], second), 0);
  ASSERT_TRUE(fs::exists(second.imagePath));
  bar.SelectPage(ids[1]);
  ui_.setAnswer(ui::MessageResult::Ok);
  EXPECT_TRUE(frame_->OnCommand(shell::kCmdPagesDelete));
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(ui_.messages()[0].text).value_or(""), shell::kDeleteSelectedPagesQuestion);
  EXPECT_EQ(pages.size(), 3u);
  EXPECT_FALSE(fs::exists(second.imagePath));
  EXPECT_EQ(bar.Titles(), (QStringList{"a.png", "formpage2.tif", "formpage3.tif"}));

  bar.SelectPage(ids[2]);
  EXPECT_TRUE(frame_->OnCommand(shell::kCmdPagesHold));
  EXPECT_EQ(bar.Mark(ids[2]), shell::PageItemMark::kHeld);
  EXPECT_EQ(pages.GetPageStatus(ids[2]), shell::kPageHeld);

  ASSERT_NE(app_->GetOrCreateTextDoc(true), nullptr);
  ASSERT_TRUE(app_->GetTextView()->IsVisible());
  bar.SelectAll();
  EXPECT_EQ(frame_->DeleteSelectedPages(), 1);
  EXPECT_EQ(pages.size(), 0u);
  EXPECT_EQ(frame_->windowTitle(), "Quorvel PRO");
  EXPECT_FALSE(app_->GetTextView()->IsVisible());
  EXPECT_TRUE(cp932ToUtf8(frame_->GetStatusPaneText(1)).value_or("").starts_with("    0/    0"));
}
#endif

}  // namespace
}  // namespace quvel::app
