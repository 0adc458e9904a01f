// The main frame over the generated data set (its tests skip without one),
// offscreen in a private home: its creation's steps and bars, the run
// modes' greying, an image file opened into the image window, the close
// that stores the bars' state, commands of other programs, its messages,
// drops and paste-back mode, and its pictures (main-window.png,
// main-window-busy.png, dropdown-line-breaks.png and
// paste-back-file-menu.png in $QUVEL_SCREENSHOT_DIR, see
// scripts/screenshots.sh).

#include "app/shell/ui/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QUrl>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/core/folder_slots.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/shell/bar_state.h"
#include "app/shell/tests/fake_frame_host.h"
#include "app/shell/ui/chev_bar.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/tests/frame_pictures.h"
#include "app/shell/ui/tests/frame_window_fixture.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "app/shell/ui/paste_back_signal.h"
#include "app/shell/ui/size_tool_bar.h"
#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/ui/upat_man_dialog.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

using shots::pageFile;
using test::savePictureIfAsked;
using shots::withMenu;

// The frame with the state of the later windows set by the test.
class TestFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  using CMainFrame::dropEvent;
  DropDownState CurrentDropDownState() const override {
    DropDownState state = CMainFrame::CurrentDropDownState();
    if (language != 0) state.attrLanguage = language;
    return state;
  }
  bool HasActiveTextView() override { return textView; }
  void DiscardPages() override { ++discards; }
  int language = 0;
  bool textView = false;
  int discards = 0;
};

class MainFrameWindow : public FrameWindowFixture<TestFrame> {
 protected:
  // The toolbar action of `command`; null when no toolbar has one.
  QAction* button(int command) const {
    for (int i = 0; i < 5; ++i) {
      for (QAction* action : frame_->ToolBar(i)->actions()) {
        if (commandId(action) == command) return action;
      }
    }
    return nullptr;
  }
  bool enabled(int command) const {
    QAction* action = button(command);
    EXPECT_NE(action, nullptr) << command;
    return action != nullptr && action->isEnabled();
  }
  std::string paneText(int index) const {
    return cp932ToUtf8(frame_->GetStatusPaneText(index)).value_or("?");
  }
  void save(const char* name) {
    if (qEnvironmentVariableIsEmpty("QUVEL_SCREENSHOT_DIR")) return;
    QTest::qWait(20);
    test::savePictureIfAsked(frame_->grab().toImage(), name);
  }

  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
};

TEST_F(MainFrameWindow, IsCreatedInItsStepsWithTheBarsInTwoRows) {
  EXPECT_EQ(frame_->objectName(), "QUVELClass");
  ASSERT_FALSE(host_->trace.empty());
  EXPECT_EQ(host_->trace.front(), "-MainFrame OnCreate start.");
  EXPECT_EQ(host_->trace.back(), "-MainFrame Create End.");
  // The bands in their order, the engine started after the bars.
  const auto at = [&](const char* line) {
    return std::find(host_->trace.begin(), host_->trace.end(), line) - host_->trace.begin();
  };
  EXPECT_LT(at("-MainFrame RebarAdd Main1 start."), at("-MainFrame RebarAdd AppTrn start."));
  EXPECT_LT(at("-MainFrame RebarAdd NumCombo start."), at("-MainFrame InitEngine start."));
  EXPECT_LT(at("-MainFrame InitEngine start."), at("-MainFrame StatusbarDisp start."));
  // Main and transfer in the first row; attribute, help and settings in the
  // second, the settings toolbar hidden.
  const ReBarBands& bands = frame_->ReBar()->bands();
  const auto position = [&](int toolBar) {
    return bands.indexOf(static_cast<CSizeToolBar*>(frame_->ToolBar(toolBar))->controlId());
  };
  const auto newRow = [&](int toolBar) {
    return (bands.bands()[static_cast<std::size_t>(position(toolBar))].style & kBandBreak) != 0;
  };
  EXPECT_EQ(std::vector<int>({position(0), position(1), position(3), position(4), position(2)}),
            std::vector<int>({0, 1, 2, 3, 4}));
  EXPECT_EQ(std::vector<bool>({newRow(0), newRow(1), newRow(3), newRow(4), newRow(2)}),
            std::vector<bool>({true, false, true, false, false}));
  // without transfer targets the transfer band is hidden
  EXPECT_EQ(bands.rows(), (std::vector<std::vector<int>>{{0}, {2, 3}}));
  EXPECT_EQ(bands.bands()[static_cast<std::size_t>(position(1))].title, "ワンタッチ転送");
  EXPECT_FALSE(frame_->ToolBar(2)->isVisible());
  EXPECT_EQ(frame_->ListBar()->windowTitle(), "画像リスト");
  EXPECT_EQ(frame_->dockWidgetArea(frame_->ListBar()), Qt::LeftDockWidgetArea);
}

// The main toolbar starts with continuous processing (1280) and reads from
// the scanner (1289) by default.
TEST_F(MainFrameWindow, RunModesGreyTheBarsAndHoldTheScanner) {
  frame_->SetRunMode(32);
  EXPECT_TRUE(enabled(1280));
  for (int command : {17009, 1297, 41448, 33554}) EXPECT_FALSE(enabled(command)) << command;
  EXPECT_EQ(frame_->ScannerFlag(), 0);
  frame_->SetRunMode(4);
  for (int command : {1280, 1291, 33401}) EXPECT_FALSE(enabled(command)) << command;
  // A mode outside the table changes nothing.
  frame_->SetRunMode(3);
  for (int command : {1280, 1291, 33401}) EXPECT_FALSE(enabled(command)) << command;

  frame_->SetRunMode(0);
  EXPECT_EQ(frame_->ScannerFlag(), 1);
  for (int command : {1280, 1289, 1291, 33401}) EXPECT_TRUE(enabled(command)) << command;
  for (int command : {1295, 1297, 1299}) EXPECT_FALSE(enabled(command)) << command;
  ASSERT_EQ(frame_->LoadImageToView(pageFile(home_->root()).string(), 2, false), 0);
  frame_->SetRunMode(4);
  EXPECT_EQ(frame_->ScannerFlag(), 0);
  frame_->SetRunMode(0);
  EXPECT_EQ(frame_->ScannerFlag(), 1);
  for (int command : {1295, 1297, 1299}) EXPECT_TRUE(enabled(command)) << command;
}

TEST_F(MainFrameWindow, AnImageFileBecomesAShownPage) {
  const fs::path page = pageFile(home_->root());
  ASSERT_EQ(frame_->LoadImageToView(page.string(), 2, true), 0);
  ASSERT_NE(frame_->ImageWindow(), nullptr);
  EXPECT_TRUE(frame_->ImageWindow()->isVisible());
  EXPECT_NE(frame_->ImageWindow()->Dib(), nullptr);
  EXPECT_EQ(frame_->ListBar()->Titles(), QStringList{QString::fromStdString(page.filename().string())});
  EXPECT_EQ(frame_->GetCurPageId(), frame_->Model().PageList().records().front().id);
  EXPECT_TRUE(paneText(1).starts_with("    1/    1 ページ")) << paneText(1);
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"BackupWorkState", "AddToRecentFileList " + page.string(),
                                                    "BackupWorkState"}));
  save("main-window.png");
  frame_->SetRunMode(4);
  save("main-window-busy.png");
  frame_->SetRunMode(0);
}

// A colour A4 page at 300 dpi: a heading, lines of text and a table.
fs::path colourPageFile(const fs::path& folder) {
  QImage image(2480, 3508, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  QPainter p(&image);
  QFont heading(QStringLiteral("IPAGothic"));
  heading.setPixelSize(96);
  p.setFont(heading);
  p.setPen(QColor(20, 40, 120));
  p.drawText(QRect(225, 210, 2030, 150), Qt::AlignCenter, QStringLiteral("画像ビューの見本ページ"));
  QFont body(QStringLiteral("IPAMincho"));
  body.setPixelSize(51);
  p.setFont(body);
  p.setPen(Qt::black);
  for (int i = 0; i < 24; ++i)
    p.drawText(QPoint(225, 510 + i * 78), QStringLiteral("ページ画像は九段階の縮小で表示され、ホイールと手のひらで動きます。"));
  p.setPen(QPen(Qt::black, 4));
  for (int r = 0; r <= 5; ++r) p.drawLine(225, 2475 + r * 135, 2256, 2475 + r * 135);
  for (int c = 0; c <= 4; ++c) p.drawLine(225 + c * 507, 2475, 225 + c * 507, 3150);
  p.end();
  const fs::path file = folder / "sample-page.png";
  image.save(QString::fromStdString(file.string()));
  return file;
}

// A page read from a file is shown at the zoom of FileReadDispScale (0:
// fitted), and the zoom commands change it.
TEST_F(MainFrameWindow, ThePageIsShownAtTheZoomOfTheSetting) {
  frame_->resize(1000, 760);
  ASSERT_EQ(frame_->LoadImageToView(colourPageFile(home_->root()).string(), 2, false), 0);
  COcrDwView& view = frame_->ImageWindow()->View();
  EXPECT_EQ(view.state().divisor(), view.CalcFitZoom());
  EXPECT_GT(view.state().divisor(), 1);
  frame_->OnViewZoom(32858);  // 1/4
  EXPECT_EQ(view.state().divisor(), 4);
  EXPECT_TRUE(view.HasZoomedImage());
  view.SetHighlightColor(0x00007F7F);
  view.SetHighlightRect({225, 510 + 3 * 78 - 52, 2256, 510 + 3 * 78 + 12});
  save("image-view-quarter.png");
  frame_->OnViewZoom(GetZoomCommandId(view.CalcFitZoom()));
  save("image-view-fit.png");

  frame_->Model().FrameSettings().intOf("AutoProc", "FileReadDispScale") = 2;
  ASSERT_EQ(frame_->LoadImageToView(pageFile(home_->root()).string(), 2, false), 0);
  EXPECT_EQ(view.state().divisor(), 2);
  EXPECT_GT(view.GetImageSummary().resolution, 0);
}

// The same file again: the page list tells through the program's dialogs
// that it is registered, and nothing is added.
TEST_F(MainFrameWindow, AFileOpenedAgainIsToldThroughTheDialogs) {
  const fs::path page = pageFile(home_->root());
  ASSERT_EQ(frame_->LoadImageToView(page.string(), 2, false), 0);
  const auto& views = static_cast<HeadlessOcrFileHost&>(host_->OcrHost()).views;
  EXPECT_TRUE(views.modalDialogs().empty());
  EXPECT_EQ(frame_->LoadImageToView(page.string(), 2, false), 2);
  EXPECT_EQ(views.modalDialogs().size(), 1u);
  EXPECT_EQ(frame_->Model().PageList().size(), 1u);
  EXPECT_NE(frame_->ImageWindow(), nullptr);
}

// An empty file, one of other bytes and a missing one: each named, no page
// added and no image window left behind.
TEST_F(MainFrameWindow, AnUnreadableFileIsNamedAndAddsNoPage) {
  const fs::path empty = home_->root() / "empty.png";
  const fs::path bad = home_->root() / "bad.png";
  test::writeFile(empty, "");
  test::writeFile(bad, "not an image");
  for (const fs::path& file : {empty, bad, home_->root() / "missing.png"}) {
    ui_.clear();
    EXPECT_EQ(frame_->LoadImageToView(file.string(), 2, true), 2) << file;
    ASSERT_EQ(ui_.messages().size(), 1u) << file;
    EXPECT_EQ(cp932ToUtf8(ui_.messages()[0].text).value_or(""), file.string() + " は読めません。");
    EXPECT_EQ(frame_->Model().PageList().size(), 0u);
    EXPECT_EQ(frame_->ImageWindow(), nullptr);
  }
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "AddToRecentFileList " + bad.string()), 0);
}

TEST_F(MainFrameWindow, ClosingStoresTheBarsAndASecondCloseDoesNothing) {
  EXPECT_TRUE(frame_->close());
  const profile::ProfileStore stored(home_->profile().file());
  EXPECT_EQ(stored.getInt("MainBarPos-Summary", "Version", 0), 2);
  EXPECT_TRUE(loadBarState(stored, kMainBarStateName).has_value());
  // the rebar's layout beside it: the main toolbar's band first
  EXPECT_EQ(stored.getInt("MainToolBar", "Version", 0), 1);
  EXPECT_EQ(stored.getString("MainToolBar", "ReBarLayout0", "").substr(0, 5), "E800,");
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "PlayExitSound"), 1);
  frame_->close();
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "PlayExitSound"), 1);
}

TEST_F(MainFrameWindow, ClosingWaitsWhileAnOperationRuns) {
  frame_->SetRunMode(1);
  EXPECT_FALSE(frame_->close());
  EXPECT_TRUE(frame_->isVisible());
  frame_->SetRunMode(0);
  EXPECT_TRUE(frame_->close());
}

// A command of another program runs only while the window is enabled, and
// never at 520 characters.
TEST_F(MainFrameWindow, OutsideCommandsRunWhileTheWindowIsEnabled) {
  const fs::path page = pageFile(home_->root());
  const std::string open = "[open(\"" + page.string() + "\")]";
  // The application's handler opens the file as the shell requests do.
  host_->onDdeCommand = [&](const std::string&) { frame_->LoadImageToView(page.string(), 2, true); };
  EXPECT_FALSE(frame_->OnDDEExecute(std::string(520, 'a')));
  frame_->setEnabled(false);
  EXPECT_TRUE(frame_->OnDDEExecute(open));
  EXPECT_EQ(frame_->Model().PageList().size(), 0u);
  frame_->setEnabled(true);
  EXPECT_TRUE(frame_->OnDDEExecute(open));
  EXPECT_EQ(frame_->Model().PageList().size(), 1u);
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "OnDDECommand " + open), 1);
}

TEST_F(MainFrameWindow, MessagesCommitAndDrops) {
  // A character with neither a text view nor text over the image: only the
  // flag.
  frame_->PostFrameMessage(FrameMessage::kCharInput, 'A');
  frame_->SetSoftKeyboardRegistered(true);
  frame_->PostFrameMessage(FrameMessage::kCharInputClosed, 0);
  QCoreApplication::sendPostedEvents(frame_.get());
  EXPECT_TRUE(frame_->InputByMessage());
  EXPECT_FALSE(frame_->SoftKeyboardRegistered());
  EXPECT_TRUE(ui_.messages().empty());

  // Committing the image edits without an image opens an empty one.
  EXPECT_TRUE(frame_->OnCommand(kCmdCommitImageEdits));
  EXPECT_NE(frame_->ImageWindow(), nullptr);
  EXPECT_EQ(frame_->Model().PageList().size(), 0u);

  // Dropped files: the image opens, the text file is left.
  const fs::path page = pageFile(home_->root());
  test::writeFile(home_->root() / "notes.txt", "x");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString((home_->root() / "notes.txt").string())),
                QUrl::fromLocalFile(QString::fromStdString(page.string()))});
  QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  frame_->dropEvent(&drop);
  EXPECT_EQ(frame_->Model().PageList().size(), 1u) << ::testing::PrintToString(host_->calls);
}

TEST_F(MainFrameWindow, PasteBackCancelAsksAndTellsTheResult) {
  QSignalSpy spy(frame_->PasteBackNotifier(), &PasteBackSignal::resultChanged);
  frame_->textView = true;
  ui_.setAnswer(ui::MessageResult::Cancel);
  EXPECT_TRUE(frame_->OnCommand(kCmdPasteBackCancel));
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(ui_.messages()[0].text).value_or(""), kPasteBackDiscardQuestion);
  EXPECT_EQ(frame_->PasteBackResult(), 0);
  EXPECT_EQ(frame_->discards, 0);
  ui_.setAnswer(ui::MessageResult::Ok);
  EXPECT_TRUE(frame_->OnCommand(kCmdPasteBackCancel));
  EXPECT_EQ(frame_->PasteBackResult(), -1);
  EXPECT_EQ(frame_->discards, 1);
  frame_->SetPasteBackResult(0);
  EXPECT_TRUE(frame_->OnCommand(kCmdPasteBack));
  EXPECT_EQ(frame_->PasteBackResult(), 1);
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(2).at(0).toInt(), 1);
}

TEST_F(MainFrameWindow, LineBreakDropDownInEnglishAndThePasteBackFileMenu) {
  ASSERT_EQ(frame_->LoadImageToView(pageFile(home_->root()).string(), 2, true), 0);
  frame_->language = 35003;
  auto* attrBar = static_cast<CSizeToolBar*>(frame_->ToolBar(3));
  QToolButton* button = attrBar->toolButtonFor(kBtnLineBreaks);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->menu(), nullptr);
  QMenu& menu = *button->menu();
  emit menu.aboutToShow();
  std::vector<std::pair<int, std::string>> items;
  for (const QAction* action : menu.actions()) items.emplace_back(commandId(action), action->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{{51454, "ブロック改行(&B)"}, {51455, "毎行改行(&R)"}}));
  const QPoint under = button->mapTo(frame_.get(), button->rect().bottomLeft());
  savePictureIfAsked(withMenu(*frame_, menu, under), "dropdown-line-breaks.png");

  frame_->BuildAcquireMenu(1);
  QMenu* file = frame_->menuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  std::vector<int> commands;
  for (const QAction* action : file->actions()) commands.push_back(commandId(action));
  EXPECT_EQ(commands.back(), kCmdPasteBackCancel);
  EXPECT_EQ(commands.end()[-2], kCmdPasteBack);
  EXPECT_FALSE(frame_->NormalAcquisitionMenu());
  const QRect title = frame_->menuBar()->actionGeometry(frame_->menuBar()->actions().front());
  savePictureIfAsked(withMenu(*frame_, *file, frame_->menuBar()->mapTo(frame_.get(), title.bottomLeft())),
            "paste-back-file-menu.png");
  frame_->BuildAcquireMenu(0);
  EXPECT_TRUE(frame_->NormalAcquisitionMenu());
  for (const QAction* action : file->actions()) EXPECT_NE(commandId(action), kCmdPasteBack);
}

TEST_F(MainFrameWindow, TheDictionaryPaneOpensThePatternManagerAndNamesTheFileInUse) {
  test::ScratchFolder files;
  test::FakeRecogniser recogniser;
  test::FakeHost patternHost(files.path());
  UserPatterns driver(recogniser, patternHost);
  ASSERT_TRUE(driver.SetUserPatternFile(files.file("first.upt")));
  ASSERT_EQ(driver.LoadUserPatterns(nullptr, true, false), kLoadOk);
  host_->patternDriver = &driver;
  // A switch of the driver's file: the pane names the new one, not the
  // path the engine's start was given.
  host_->Recognizer().SetUserPatternFile(files.file("first.upt"));
  ASSERT_EQ(driver.ChangeUserPatternFile(files.file("second.upt")), 0);
  frame_->UpdateStatusDictionary();
  EXPECT_EQ(paneText(2).find("second.upt"), 0u) << paneText(2);

  bool shown = false;
  std::function<void()> closeManager = [&] {
    if (auto* dialog = dynamic_cast<UpatManDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->reject();
    } else {
      QTimer::singleShot(10, closeManager);
    }
  };
  QTimer::singleShot(0, closeManager);
  frame_->openPatternManager();
  EXPECT_TRUE(shown);
  EXPECT_EQ(host_->Recognizer().GetUserPatternFile(), files.file("second.upt"));
  EXPECT_EQ(paneText(2).find("second.upt"), 0u) << paneText(2);
}

}  // namespace
}  // namespace quvel::app::shell
