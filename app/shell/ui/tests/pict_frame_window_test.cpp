// The image window's toolbars and modes in the main window, over the
// generated data set (the tests skip without it): the area toolbar of
// both layout choices, the mode combo, the tools through the buttons, the
// drop-downs, run mode 1, the close box; and the pictures
// image-window-area.png and image-window-edit.png (into
// $QUVEL_SCREENSHOT_DIR, see scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <cstdio>

#include "app/core/ui/tests/window_pictures.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/rotate_selected_images.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/shell/page_list_commands.h"
#include "app/shell/ui/chev_bar.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "app/shell/ui/pict_tool_bars.h"
#include "app/shell/ui/tests/frame_pictures.h"
#include "app/shell/ui/tests/frame_window_fixture.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

// The frame with the layout choice set by the test.
class PictFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  bool LayoutProcessing() const override { return layout; }
  bool layout = false;
};

class PictFrameWindow : public FrameWindowFixture<PictFrame> {
 protected:
  PageImageWindow& openPage(const char* name = "page.png") {
    const fs::path page = shots::pageFile(home_->root());
    const fs::path copy = home_->root() / name;
    if (page != copy) fs::copy_file(page, copy, fs::copy_options::overwrite_existing);
    EXPECT_EQ(frame_->LoadImageToView(copy.string(), 2, false), 0);
    PageImageWindow* window = frame_->ImageWindow();
    EXPECT_NE(window, nullptr);
    window->showMaximized();
    return *window;
  }
  static std::vector<int> layoutCommands(const PageImageWindow& window) {
    std::vector<int> out;
    for (const ToolButton& b : const_cast<PageImageWindow&>(window).PictToolBar().Layout()) out.push_back(b.command);
    return out;
  }
  static void click(CSizeToolBar& bar, int command) {
    QAction* action = bar.buttonFor(command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
  }

  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
};

TEST_F(PictFrameWindow, AreaToolBarOfBothLayoutChoicesAndTheModeCombo) {
  PageImageWindow& window = openPage();
  CPictToolBar& bar = window.PictToolBar();
  EXPECT_EQ(layoutCommands(window).size(), 19U);
  EXPECT_NE(bar.buttonFor(kCmdIgnoredRegion), nullptr);
  EXPECT_EQ(bar.buttonFor(kCmdSeparatorInsert), nullptr);

  frame_->layout = true;
  window.RebuildPictToolBar(false);
  EXPECT_EQ(layoutCommands(window).size(), 20U);
  ASSERT_NE(bar.buttonFor(kCmdDeleteRange), nullptr);
  EXPECT_EQ(bar.buttonFor(kCmdDeleteRange)->toolTip(), QStringLiteral("削除範囲設定"));
  EXPECT_NE(bar.buttonFor(kCmdSeparatorInsert), nullptr);
  ASSERT_NE(bar.comboBox(), nullptr);
  EXPECT_EQ(bar.comboBox()->count(), 2);
  EXPECT_EQ(bar.comboBox()->currentIndex(), 0);

  // The combo's second item: image edit, 22 buttons under the combo.
  bar.comboBox()->setCurrentIndex(1);
  emit bar.comboBox()->activated(1);
  EXPECT_EQ(window.WindowMode(), kCmdEditMode);
  EXPECT_EQ(window.View().ViewMode(), kViewModeEdit);
  EXPECT_EQ(layoutCommands(window).size(), 22U);
  EXPECT_EQ(layoutCommands(window)[0], kPictModeComboId);
  ASSERT_NE(bar.comboBox(), nullptr);
  EXPECT_EQ(bar.comboBox()->currentIndex(), 1);
  // The area tools are gone with the mode.
  EXPECT_EQ(bar.buttonFor(kCmdDeleteRange), nullptr);

  // In continuous processing a mode switch keeps the toolbar as it is.
  frame_->SetRunMode(kRunContinuous);
  window.EnterAreaMode();
  EXPECT_EQ(window.WindowMode(), kCmdAreaMode);
  EXPECT_EQ(layoutCommands(window).size(), 22U);
  // The run mode greys the mode's tools and the second bar's four.
  EXPECT_FALSE(window.PictToolBar2().buttonFor(kCmdZoomTool)->isEnabled());
  EXPECT_FALSE(bar.comboBox()->isEnabled());
  frame_->SetRunMode(kRunIdle);
  EXPECT_TRUE(window.PictToolBar2().buttonFor(kCmdZoomTool)->isEnabled());
}

TEST_F(PictFrameWindow, ToolButtonsReachTheViewAndTheTouchUpTool) {
  PageImageWindow& window = openPage();
  CPictToolBar2& bar2 = window.PictToolBar2();
  click(bar2, kCmdZoomTool);
  EXPECT_EQ(window.View().MouseTool(), kMouseToolZoom);
  EXPECT_TRUE(bar2.buttonFor(kCmdZoomTool)->isChecked());
  click(bar2, kCmdZoomTool);
  EXPECT_EQ(window.View().MouseTool(), 0);
  click(bar2, kCmdZoomTool);

  window.EnterImageEditMode();
  EXPECT_EQ(window.Tools().ZoomTool(), 0);
  click(window.PictToolBar(), kCmdToolLine);
  EXPECT_EQ(window.Tools().EditTool(), kCmdToolLine);
  EXPECT_EQ(window.Tools().ZoomTool(), 0);
  EXPECT_EQ(window.ImageTools().TouchUp().state(), kToolLine);
  EXPECT_TRUE(window.PictToolBar().buttonFor(kCmdToolLine)->isChecked());

  // The line-width drop-down: five widths, the chosen one ticked.
  QToolButton* widths = window.PictToolBar().toolButtonFor(kCmdLineWidthDropDown);
  ASSERT_NE(widths, nullptr);
  ASSERT_NE(widths->menu(), nullptr);
  ASSERT_EQ(widths->menu()->actions().size(), 5);
  widths->menu()->actions()[4]->trigger();
  EXPECT_EQ(window.Tools().LineWidth(), kCmdToolWidth15);
  emit widths->menu()->aboutToShow();
  EXPECT_TRUE(widths->menu()->actions()[4]->isChecked());
  EXPECT_FALSE(widths->menu()->actions()[1]->isChecked());

  // The zoom drop-down's items zoom the view; the button shows the zoom.
  QToolButton* zoom = bar2.toolButtonFor(kCmdZoomDropDown);
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(zoom->menu(), nullptr);
  zoom->menu()->actions()[3]->trigger();  // 1/4
  EXPECT_EQ(window.View().state().divisor(), 4);
  EXPECT_EQ(bar2.buttonImage(kCmdZoomDropDown), 6);
  EXPECT_EQ(bar2.buttonFor(kCmdZoomDropDown)->text(), QStringLiteral("表示縮尺"));

  // Without a touch-up selection the selection's skew is greyed.
  QToolButton* rotation = bar2.toolButtonFor(kCmdRotationDropDown);
  ASSERT_NE(rotation, nullptr);
  ASSERT_NE(rotation->menu(), nullptr);
  emit rotation->menu()->aboutToShow();
  QAction* selection = rotation->menu()->actions().back();
  EXPECT_EQ(commandId(selection), kCmdSkewSelection);
  EXPECT_FALSE(selection->isEnabled());
  EXPECT_TRUE(rotation->menu()->actions().front()->isEnabled());
}

TEST_F(PictFrameWindow, TheCloseBoxDeletesTheCurrentImageAndTheWindowIsKept) {
  openPage("a.png");
  PageImageWindow& window = openPage("b.png");
  QPointer<PageImageWindow> guard(&window);
  const int second = frame_->GetCurPageId();
  ASSERT_EQ(frame_->Model().PageList().size(), 2U);

  frame_->SetRunMode(kRunBusy);
  window.close();
  EXPECT_TRUE(ui_.messages().empty()) << "nothing is asked while busy";
  frame_->SetRunMode(kRunIdle);

  ui_.setAnswer(ui::MessageResult::Ok);
  window.close();
  ASSERT_EQ(ui_.messages().size(), 1U);
  EXPECT_EQ(ui_.messages()[0].text, utf8ToCp932(kDeleteCurrentPageQuestion, Unconvertible::Replace).value_or(""));
  EXPECT_EQ(frame_->Model().PageList().size(), 1U);
  EXPECT_FALSE(frame_->HasPage(second));
  // The window is not closed: the frame keeps it for the next page.
  ASSERT_FALSE(guard.isNull());
  EXPECT_EQ(frame_->ImageWindow(), guard.data());
}

TEST_F(PictFrameWindow, NoiseRemovalOverThreePagesAsksOnceAndPutsThePagesBack) {
  std::vector<int> ids;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    openPage(name);
    ids.push_back(frame_->GetCurPageId());
  }
  PageImageWindow& window = *frame_->ImageWindow();
  frame_->ListBar()->SelectPages(ids);
  ui_.setAnswer(ui::MessageResult::Ok);
  EXPECT_TRUE(window.OnCommand(kCmdNoiseStrong));
  ASSERT_EQ(ui_.messages().size(), 1U);
  EXPECT_EQ(ui_.messages()[0].text, rotateManyPagesQuestion());
  EXPECT_EQ(frame_->GetCurPageId(), ids.back());
  EXPECT_EQ(frame_->ListBar()->SelectedIds(), ids);
  EXPECT_EQ(frame_->GetRunMode(), kRunIdle);
}

TEST_F(PictFrameWindow, FullScreenBarGreyingByKindAndTheMissingAuxiliaryLines) {
  PageImageWindow& window = openPage();
  window.EnterFullScreen();
  EXPECT_TRUE(window.PictToolBar().isHidden());
  EXPECT_TRUE(window.PictToolBar2().isHidden());
  EXPECT_FALSE(window.FullScreenBar().isHidden());
  EXPECT_NE(window.FullScreenBar().buttonFor(kCmdLeaveFullScreen), nullptr);
  window.LeaveFullScreen();
  EXPECT_TRUE(window.FullScreenBar().isHidden());
  EXPECT_FALSE(window.PictToolBar().isHidden());

  // The second kind (the reference-line tool's run mode) leaves zoom and
  // move usable.
  window.DisableToolBarButtons(false);
  EXPECT_TRUE(window.PictToolBar2().buttonFor(kCmdMoveTool)->isEnabled());
  EXPECT_FALSE(window.PictToolBar2().buttonFor(kCmdRotationDropDown)->isEnabled());
  EXPECT_FALSE(window.PictToolBar().buttonFor(kCmdRangeSetting)->isEnabled());
  window.EnableToolBarButtons();
  EXPECT_TRUE(window.PictToolBar().buttonFor(kCmdRangeSetting)->isEnabled());

  // Without the auxiliary-line dialog the command says so and never
  // leaves run mode 64 behind.
  EXPECT_TRUE(frame_->OnCommand(kCmdAuxLines));
  EXPECT_EQ(ui_.messages().size(), 1U);
  EXPECT_EQ(frame_->GetRunMode(), kRunIdle);
}

// The picture toolbars stand in rows of their own in the window's rebar;
// the icon commands size both bands again, the lock command toggles the
// grippers, and the frame's close keeps the band layout.
TEST_F(PictFrameWindow, TheRebarOfThePictureToolBars) {
  PageImageWindow& window = openPage();
  CChevBar& rebar = window.ReBar();
  CPictToolBar& first = window.PictToolBar();
  CPictToolBar2& second = window.PictToolBar2();
  const ReBarBands& bands = rebar.bands();
  ASSERT_EQ(bands.count(), 2);
  EXPECT_EQ(bands.rows().size(), 2U);
  const auto band = [&](const CSizeToolBar& bar) { return *bands.find(bar.controlId()); };
  EXPECT_EQ(band(first).minChildWidth, 128);
  EXPECT_EQ(band(second).width, second.sizeHint().width() + 17);

  EXPECT_TRUE(window.OnCommand(kCmdPictLargeIcons));
  EXPECT_EQ(first.iconSizeSetting(), kIconLarge);
  EXPECT_EQ(second.iconSizeSetting(), kIconLarge);
  EXPECT_EQ(band(first).width, first.sizeHint().width() + 17);
  EXPECT_EQ(band(second).width, second.sizeHint().width() + 17);

  EXPECT_TRUE(window.OnCommand(kCmdPictLock));
  EXPECT_TRUE(rebar.IsLocked());
  EXPECT_FALSE(bands.hasGripper(0));
  EXPECT_TRUE(window.OnCommand(kCmdPictLock));
  EXPECT_FALSE(rebar.IsLocked());

  EXPECT_TRUE(frame_->close());
  const profile::ProfileStore stored(home_->profile().file());
  EXPECT_EQ(stored.getInt("PictToolBar", "Version", 0), 1);
  char id[8];
  std::snprintf(id, sizeof id, "%04X,", static_cast<unsigned>(first.controlId()));
  EXPECT_EQ(stored.getString("PictToolBar", "ReBarLayout0", "").substr(0, 5), id);
}

TEST_F(PictFrameWindow, Screenshots) {
  frame_->layout = true;
  frame_->resize(1200, 860);
  PageImageWindow& window = openPage();
  window.RebuildPictToolBar(false);
  COcrDwView& view = window.View();
  view.ChangeZoom(2);
  // In layout processing the ranges are laid out at once: the first two
  // lines of the page and its third.
  const int right = view.state().imageWidth() - 100;
  ASSERT_GE(view.CreateAreaFromRect(Rect{100, 130, right, 262}), 0);
  ASSERT_GE(view.CreateAreaFromRect(Rect{100, 268, right, 340}), 0);
  EXPECT_TRUE(view.HasAreas());
  window.UpdateCommandStates();
  QTest::qWait(20);
  test::savePictureIfAsked(frame_->grab().toImage(), "image-window-area.png");

  window.EnterImageEditMode();
  QToolButton* widths = window.PictToolBar().toolButtonFor(kCmdLineWidthDropDown);
  ASSERT_NE(widths, nullptr);
  ASSERT_NE(widths->menu(), nullptr);
  emit widths->menu()->aboutToShow();
  QTest::qWait(20);  // the new buttons laid out
  const QPoint under = widths->mapTo(frame_.get(), widths->rect().bottomLeft());
  test::savePictureIfAsked(shots::withMenu(*frame_, *widths->menu(), under), "image-window-edit.png");
}

}  // namespace
}  // namespace quvel::app::shell
