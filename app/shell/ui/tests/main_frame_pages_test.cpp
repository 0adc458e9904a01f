// The main frame's pages over the generated data set (its tests skip
// without one), offscreen in a private home: PageUp and PageDown, the page
// message, the commands of the menu "画像リスト(&L)" with their questions,
// the deletion of the last page, the services other folders ask for, and
// the picture of the delete question (delete-pages-question.png in
// $QUVEL_SCREENSHOT_DIR, see scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/dialog_driver.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/shell/page_list_commands.h"
#include "app/shell/tests/fake_frame_host.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/tests/frame_window_fixture.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"
#include "platform/ui/qt/qt_engine_ui.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

// The frame with a text window that records what it is asked to show.
class PagesFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  bool ShowTextViewPage(int order, int count) override {
    shownText.emplace_back(order, count);
    return textView;
  }
  void ShowTextChild() override { ++textRaised; }
  bool FullScreenText() const override { return fullScreen; }
  bool textView = true;
  bool fullScreen = false;
  std::vector<std::pair<int, int>> shownText;
  int textRaised = 0;
};

class MainFramePages : public FrameWindowFixture<PagesFrame> {
 protected:
  // Opens pages a.png, b.png and c.png (c current); their ids in order.
  std::vector<int> openThreePages() {
    std::vector<int> ids;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      QImage image(480, 360, QImage::Format_Mono);
      image.fill(1);
      image.setDotsPerMeterX(7874);  // 200 dpi
      image.setDotsPerMeterY(7874);
      QPainter painter(&image);
      painter.setPen(Qt::color1);
      painter.drawText(40, 80, QString::fromUtf8(name));
      painter.end();
      const fs::path file = home_->root() / name;
      EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
      EXPECT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0) << name;
      ids.push_back(frame_->GetCurPageId());
    }
    return ids;
  }
  CDrawListDlg& pages() { return frame_->Model().PageList(); }
  std::string paneText(int index) const { return cp932ToUtf8(frame_->GetStatusPaneText(index)).value_or("?"); }
  // The state of the page menu's item `command` as the idle pass sets it.
  bool menuEnabled(int command) {
    frame_->UpdateCommandStates();
    for (QAction* action : frame_->PageListMenu()->actions()) {
      if (commandId(action) == command) return action->isEnabled();
    }
    ADD_FAILURE() << "no item " << command;
    return false;
  }
  // The state of command `command` for the list and selection now.
  bool commandEnabled(int command) const {
    for (const CommandUi& state : frame_->PageListCommandStates()) {
      if (state.command == command) return state.enabled;
    }
    return false;
  }
  std::string workImage(int id) {
    std::string path;
    EXPECT_EQ(pages().GetPageImagePath(id, path), 0);
    return path;
  }

  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
};

TEST_F(MainFramePages, PageKeysAndThePageMessageSwitchPages) {
  const std::vector<int> ids = openThreePages();
  ASSERT_EQ(frame_->ListBar()->Titles(), (QStringList{"a.png", "b.png", "c.png"}));
  EXPECT_FALSE(commandEnabled(kCmdPageNext));  // c is the last page
  // Keys go to the active window.
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  QTest::keyClick(frame_.get(), Qt::Key_PageUp);
  EXPECT_EQ(frame_->GetCurPageId(), ids[1]);
  EXPECT_EQ(frame_->ListBar()->SelectedIds(), (std::vector<int>{ids[1]}));
  EXPECT_TRUE(paneText(1).starts_with("    2/    3 ページ")) << paneText(1);
  EXPECT_TRUE(frame_->ImageWindow()->isVisible());
  QTest::keyClick(frame_.get(), Qt::Key_PageUp);
  EXPECT_EQ(frame_->GetCurPageId(), ids[0]);
  // On the first page "previous" is greyed, and its key does nothing.
  EXPECT_FALSE(commandEnabled(kCmdPagePrevious));
  QTest::keyClick(frame_.get(), Qt::Key_PageUp);
  EXPECT_EQ(frame_->GetCurPageId(), ids[0]);
  QTest::keyClick(frame_.get(), Qt::Key_PageDown);
  EXPECT_EQ(frame_->GetCurPageId(), ids[1]);

  // The page message of other windows: the page made current.
  frame_->PostFrameMessage(FrameMessage::kChangePage, ids[2]);
  QCoreApplication::sendPostedEvents(frame_.get());
  EXPECT_EQ(frame_->GetCurPageId(), ids[2]);
  // A busy frame steps nowhere.
  frame_->SetRunMode(4);
  EXPECT_TRUE(frame_->OnCommand(kCmdPagePrevious));
  EXPECT_EQ(frame_->GetCurPageId(), ids[2]);
  frame_->SetRunMode(0);
}

// 32911 asks first; OK deletes the selected page with its work image, the
// line and the page's place in the page pane.
TEST_F(MainFramePages, DeleteAsksAndRemovesThePageWithItsWorkFiles) {
  const std::vector<int> ids = openThreePages();
  const std::string image = workImage(ids[1]);
  ASSERT_TRUE(fs::exists(image));
  frame_->ListBar()->SelectPage(ids[1]);
  EXPECT_TRUE(menuEnabled(kCmdPagesDelete));
  EXPECT_FALSE(menuEnabled(kCmdResultsDelete));  // no page has a result

  ui_.setAnswer(ui::MessageResult::Cancel);
  EXPECT_TRUE(frame_->OnCommand(kCmdPagesDelete));
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(ui_.messages()[0].text).value_or(""), kDeleteSelectedPagesQuestion);
  EXPECT_EQ(pages().size(), 3u);

  ui_.setAnswer(ui::MessageResult::Ok);
  host_->calls.clear();
  EXPECT_TRUE(frame_->OnCommand(kCmdPagesDelete));
  EXPECT_EQ(pages().size(), 2u);
  EXPECT_EQ(pages().FindPageIndex(ids[1]), -1);
  EXPECT_FALSE(fs::exists(image));
  EXPECT_EQ(frame_->ListBar()->Titles(), (QStringList{"a.png", "c.png"}));
  EXPECT_EQ(frame_->GetCurPageId(), ids[2]);  // another page than the shown one
  EXPECT_EQ(host_->calls, std::vector<std::string>{"BackupWorkState"});
}

TEST_F(MainFramePages, HoldSelectAllAndDeletingTheShownPages) {
  const std::vector<int> ids = openThreePages();
  frame_->ListBar()->SelectPage(ids[2]);
  EXPECT_TRUE(frame_->OnCommand(kCmdPagesHold));
  EXPECT_EQ(pages().GetPageStatus(ids[2]), kPageHeld);
  EXPECT_EQ(frame_->ListBar()->Mark(ids[2]), PageItemMark::kHeld);
  EXPECT_TRUE(frame_->OnCommand(kCmdPagesHold));
  EXPECT_EQ(frame_->ListBar()->Mark(ids[2]), PageItemMark::kNone);

  // The reorder dialog is not there: its item stays grey.
  EXPECT_FALSE(menuEnabled(kCmdPagesReorder));
  EXPECT_TRUE(frame_->OnCommand(kCmdPagesSelectAll));
  EXPECT_EQ(frame_->ListBar()->SelectedIds(), ids);

  // Without asking, the current page: its image gone, the title reset.
  EXPECT_EQ(frame_->DeleteCurrentPage(false), 1);
  EXPECT_EQ(pages().size(), 2u);
  EXPECT_EQ(frame_->GetCurPageId(), 0);
  EXPECT_FALSE(frame_->ImageWindow()->isVisible());
  EXPECT_EQ(frame_->ImageWindow()->Dib(), nullptr);
  EXPECT_EQ(frame_->windowTitle(), "Quorvel PRO");
  EXPECT_EQ(frame_->DeleteCurrentPage(false), 0);  // none is current now

  frame_->ListBar()->SelectAll();
  EXPECT_EQ(frame_->DeleteSelectedPages(), 1);
  EXPECT_EQ(pages().size(), 0u);
  EXPECT_TRUE(frame_->ListBar()->Titles().isEmpty());
  EXPECT_TRUE(paneText(1).starts_with("    0/    0")) << paneText(1);
  EXPECT_EQ(frame_->DeleteAllResults(), -1);
}

// A recognised page goes to the text window, which comes forward only when
// asked and not in full screen; a page without a result is shown as an
// image, the text view's edits kept first.
TEST_F(MainFramePages, RecognisedPagesGoToTheTextWindow) {
  const std::vector<int> ids = openThreePages();
  ASSERT_EQ(pages().AddPageUse(ids[1]), 1);
  frame_->Model().TextPages().SetRecognizedCount(1);
  frame_->ChangePage(ids[1], true);
  EXPECT_EQ(frame_->shownText, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(frame_->textRaised, 1);
  EXPECT_EQ(frame_->GetCurPageId(), ids[1]);  // its image follows
  EXPECT_TRUE(paneText(1).starts_with("    1/    1")) << paneText(1);
  frame_->ChangePage(ids[1], false);
  frame_->fullScreen = true;
  frame_->ChangePage(ids[1], true);
  EXPECT_EQ(frame_->textRaised, 1);
  EXPECT_EQ(frame_->ShowTextPage(ids[0], true), 0);
  frame_->textView = false;
  EXPECT_EQ(frame_->ShowTextPage(ids[1], true), -1);

  // Deleting the results asks first; Cancel keeps them.
  frame_->ListBar()->SelectPage(ids[1]);
  EXPECT_TRUE(menuEnabled(kCmdResultsDelete));
  ui_.setAnswer(ui::MessageResult::Cancel);
  EXPECT_TRUE(frame_->OnCommand(kCmdResultsDelete));
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(ui_.messages()[0].text).value_or(""), kDeleteSelectedResultsQuestion);
  EXPECT_GT(pages().GetPageMark(ids[1]), 0);

  host_->textDocument = true;
  host_->calls.clear();
  frame_->ChangePage(ids[2], true);
  EXPECT_EQ(frame_->GetCurPageId(), ids[2]);
  EXPECT_EQ(host_->calls.front(), "SaveTextViewPage");
  EXPECT_EQ(frame_->shownText.size(), 4u);
}

// The paste-back cancel discards the pages with their image window.
TEST_F(MainFramePages, PasteBackCancelDiscardsThePages) {
  openThreePages();
  EXPECT_TRUE(frame_->OnCommand(kCmdPasteBackCancel));
  EXPECT_EQ(frame_->PasteBackResult(), -1);
  EXPECT_EQ(pages().size(), 0u);
  EXPECT_EQ(frame_->ImageWindow(), nullptr);
  EXPECT_TRUE(frame_->ListBar()->Titles().isEmpty());
  EXPECT_EQ(frame_->ImageDoc().image(), nullptr);
}

TEST_F(MainFramePages, ServicesReachTheCurrentPageAndTheSettings) {
  EXPECT_EQ(frame_->GetCurPageImageMode(), 0);
  const std::vector<int> ids = openThreePages();
  EXPECT_EQ(frame_->GetCurPageImageMode(), 2);
  frame_->SetCurPageImageParamA(7);
  EXPECT_EQ(frame_->GetCurPageImageParamA(), 7);
  EXPECT_EQ(pages().GetPageImageParamA(ids[2]), 7);

  std::string folder = "kept";
  EXPECT_EQ(frame_->GetLastFolder(0, folder), 0);
  EXPECT_EQ(frame_->GetLastFolder(11, folder), 0);
  EXPECT_EQ(folder, "kept");
  std::vector<std::int16_t> values;
  EXPECT_EQ(frame_->ParseNumberList("1,,0,12345678901234567890,7", values, 16), 3);
  EXPECT_EQ(values, (std::vector<std::int16_t>{1, 0, 7}));
  EXPECT_EQ(frame_->CountFolderEntries((home_->root() / "missing").string()), -99);
  std::vector<int> chosen;
  EXPECT_EQ(frame_->SelectInputPages(1, chosen, "one.png"), 1);
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_EQ(frame_->AutoSaveByImageName(home_->root().string(), 1), 0);  // no text view

  host_->multiLanguageMode = 2;
  host_->multiLanguageOutput = 1;
  frame_->SetImmediateLayoutMode(1);
  EXPECT_EQ(frame_->GetImmediateLayoutMode(), 0);
  host_->multiLanguageMode = 0;
  EXPECT_EQ(frame_->GetImmediateLayoutMode(), 1);

  int number = 0;
  frame_->SetTemplateMode(1, "");
  EXPECT_EQ(frame_->GetTemplateMode(number), 1);
  frame_->SetTemplateMode(2, "no such template");
  EXPECT_EQ(frame_->GetTemplateMode(number), 0);
  EXPECT_EQ(number, -1);
}

// The question of 32911 on the Qt port over the frame with its pages, and
// its picture.
TEST_F(MainFramePages, DeleteQuestionOnTheScreen) {
  ui::QtEngineUi port;
  ui::ScopedEngineUi usePort(port);
  setMainWindow(frame_.get());
  const std::vector<int> ids = openThreePages();
  frame_->ListBar()->SelectPage(ids[1]);
  QTest::qWait(20);
  QImage picture;
  QString text;
  test::whenModalShows<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    picture = frame_->grab().toImage();
    QPainter painter(&picture);
    const QImage shown = box->grab().toImage();
    painter.drawImage((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2, shown);
    painter.end();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_TRUE(frame_->OnCommand(kCmdPagesDelete));
  setMainWindow(nullptr);
  EXPECT_EQ(text, QString::fromUtf8(kDeleteSelectedPagesQuestion));
  EXPECT_EQ(pages().size(), 2u);
  ASSERT_FALSE(picture.isNull());
  test::savePictureIfAsked(picture, "delete-pages-question.png");
}

}  // namespace
}  // namespace quvel::app::shell
