// The layout and correction commands in the main window
// (frame_correction_commands.h).

#include "app/shell/ui/frame_correction_commands.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "app/core/message_boxes.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_corrections.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/recg_area.h"
#include "app/shell/command_routing.h"
#include "app/shell/frame_settings_access.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "engine/frame/dorvane.h"

namespace quvel::app::shell {

// ---- FrameMergeHost

void FrameMergeHost::ShowMessage(const std::string& text) { (void)showMessageBox(mainWindow(), text, kMbOk); }

// Qt keeps override cursors on a stack, so a call with true needs its own call with false; an
// unpaired one leaves the wait cursor over the whole application.
void FrameMergeHost::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

// Keeps the order of the list's selection and drops pages without an image, so the result can be
// shorter than the selection. The menu enables the merge by the unfiltered count of two, hence two
// selected pages may still give fewer here.
std::vector<int> FrameMergeHost::SelectedImagePages() {
  std::vector<int> pages;
  if (frame_.ListBar() == nullptr) return pages;
  for (const int id : frame_.ListBar()->SelectedIds()) {
    if (frame_.Model().PageList().HasPageImage(id) == 1) pages.push_back(id);
  }
  return pages;
}

CDrawListDlg& FrameMergeHost::PageList() { return frame_.Model().PageList(); }

MergeArrangement FrameMergeHost::RunMergeDialog(const MergeSource&, const MergeSource&, const std::string&, int) {
  window_.ImageTools().SayNotAvailable("画像結合");
  return MergeArrangement{};
}

void FrameMergeHost::RunLater(int milliseconds, std::function<void()> then) {
  // Dropped with the window when it goes first.
  QTimer::singleShot(milliseconds, &window_.View(), std::move(then));
}

// LoadImageToView reports success as 0, which is turned into true here.
bool FrameMergeHost::LoadMergedPage(const std::string& path) { return frame_.LoadImageToView(path, 2, false) == 0; }

void FrameMergeHost::SelectInTouchUp(const Rect& display) {
  // The merged page may have come in a new image window.
  PageImageWindow* window = frame_.ImageWindow();
  if (window == nullptr) return;
  CDrawEdit& tool = window->ImageTools().TouchUp();
  tool.SetTool(kToolSelect);
  tool.SelectRect(display);
}

// Without an image window the divisor is 1, so a caller dividing by it gets its value back
// unchanged.
int FrameMergeHost::ZoomDivisor() {
  PageImageWindow* window = frame_.ImageWindow();
  return window != nullptr ? window->View().state().divisor() : 1;
}

namespace {

struct CorrectionItem {
  int command;
  const char* text;
};

constexpr CorrectionItem kLayoutItems[] = {
    {kCmdLayoutUndo, "レイアウトを元に戻す(&U)"},
    {kCmdLayoutRedo, "レイアウトをやり直す(&R)"},
};
// The four ids must stay consecutive, since an item's distance from kCmdLayoutSortAuto is its sort
// mode: 32955 - 32953 = 2 for "縦書き". tickSortItems and registerLayoutCommands both calculate with
// this.
constexpr CorrectionItem kSortItems[] = {
    {kCmdLayoutSortAuto, "自動ソート(&S)"},
    {kCmdLayoutSortAuto + 1, "横書き(&H)"},
    {kCmdLayoutSortAuto + 2, "縦書き(&V)"},
    {kCmdLayoutSortAppend, "後付追加(&A)"},
};
// The corrections: these need image-edit mode.
constexpr CorrectionItem kCorrectionItems[] = {
    {kCmdCorrectRectangle, "長方形補整(&R)"},
    {kCmdCorrectBarrel, "樽型歪補整(&T)"},
    {kCmdCorrectColourAndBlurAuto, "色合い・手ぶれ自動補整(&A)"},
    {kCmdCorrectColourManually, "色合い手動補整(&C)"},
    {kCmdCorrectBlurManually, "手ぶれ・ピンぼけ手動補整(&P)"},
};

// The image window with a page, or null.
PageImageWindow* pageWindow(CMainFrame& frame) {
  PageImageWindow* window = frame.ImageWindow();
  return window != nullptr && window->Dib() != nullptr && frame.ImageDoc().image() != nullptr ? window : nullptr;
}

bool idle(CMainFrame& frame) { return pageWindow(frame) != nullptr && frame.GetRunMode() == 0; }

bool editMode(CMainFrame& frame) {
  // idle() comes first because it proves that pageWindow() is not null; the second call is
  // dereferenced without a test of its own.
  return idle(frame) && pageWindow(frame)->View().ViewMode() == kViewModeEdit;
}

void addItems(QMenu& menu, std::span<const CorrectionItem> items) {
  for (const CorrectionItem& item : items) setCommandId(menu.addAction(QString::fromUtf8(item.text)), item.command);
}

// The sort item of the frame's layout order ticked.
void tickSortItems(CMainFrame& frame, QMenu& sort) {
  // Read afresh each time the submenu opens, so the tick follows a change of order made elsewhere.
  // With order 1 the item 32954 is ticked, as 32954 - 32953 = 1, and the other three are cleared.
  const int order = frame.GetLayoutOrder();
  for (QAction* action : sort.actions()) {
    action->setCheckable(true);
    action->setChecked(commandId(action) - kCmdLayoutSortAuto == order);
    action->setEnabled(idle(frame) && frame.GetImmediateLayoutMode() != 0);
  }
}

// Wraps a handler so that it runs only with a page shown and in run mode 0. The window is looked
// up when the command arrives, not at registration, because the image window can be replaced in
// between. The frame is held by reference and must outlive the router's handlers.
void onView(CMainFrame& frame, CommandRouter& router, int command, std::function<void(PageImageWindow&)> run) {
  router.Register(CommandLevel::kView, command, [&frame, run = std::move(run)](int) {
    if (PageImageWindow* window = pageWindow(frame); window != nullptr && frame.GetRunMode() == 0) run(*window);
  });
}

void registerLayoutCommands(CMainFrame& frame, CommandRouter& router) {
  onView(frame, router, kCmdLayoutUndo, [](PageImageWindow& w) { (void)w.AreaEditor().UndoLayoutStep(); });
  onView(frame, router, kCmdLayoutRedo, [](PageImageWindow& w) { (void)w.AreaEditor().RedoLayoutStep(); });
  // Covers 32953 to 32956, giving modes 0 to 3; each handler keeps its own copy of the mode, so
  // the loop's counter is not needed later.
  for (int command = kCmdLayoutSortAuto; command <= kCmdLayoutSortAppend; ++command) {
    const int mode = command - kCmdLayoutSortAuto;
    onView(frame, router, command, [&frame, mode](PageImageWindow& w) {
      // Choosing the current order again does nothing.
      if (mode == frame.GetLayoutOrder()) return;
      (void)w.AreaEditor().ReorderLayoutAreas(mode);
      // Stored after the areas are reordered, and whatever ReorderLayoutAreas returned.
      SetLayoutOrder(frame.Model().FrameSettings(), mode);
    });
  }
}

// The layout history's items while laying out with a step to take; the
// merge with two pages selected.
void enableLayoutAndMerge(CMainFrame& frame, QMenu& menu) {
  // Besides an idle frame the layout items need the immediate layout mode, the same condition the
  // sort items have in tickSortItems.
  const bool layout = idle(frame) && frame.GetImmediateLayoutMode() != 0;
  for (QAction* action : menu.actions()) {
    const int command = commandId(action);
    // The history is asked with 0 for undo and 1 for redo, and an answer of exactly 1 enables the
    // item. Items with other commands are left as the image menu's rule set them.
    if (command == kCmdLayoutUndo || command == kCmdLayoutRedo)
      action->setEnabled(layout && IsEnableHistory(command == kCmdLayoutUndo ? 0 : 1) == 1);
    if (command == kCmdMergeTwoPages)
      action->setEnabled(idle(frame) && frame.ListBar() != nullptr && frame.ListBar()->SelectedIds().size() == 2);
  }
}

}  // namespace

// Must be called after the image menu has connected its own aboutToShow rule, which enables items
// broadly; the rule connected here then narrows the layout history and merge items. The two
// submenus set their items when they open themselves, which comes after the parent menu has
// opened.
void addCorrectionMenuItems(CMainFrame& frame, QMenu& menu) {
  menu.addSeparator();
  addItems(menu, kLayoutItems);
  QMenu* sort = menu.addMenu(QStringLiteral("レイアウト枠のソート"));
  sort->setObjectName("LayoutSortMenu");
  addItems(*sort, kSortItems);
  QObject::connect(sort, &QMenu::aboutToShow, &frame, [&frame, sort] { tickSortItems(frame, *sort); });
  menu.addSeparator();
  QMenu* corrections = menu.addMenu(QStringLiteral("画像補整(&C)"));
  corrections->setObjectName("CorrectionMenu");
  addItems(*corrections, kCorrectionItems);
  setCommandId(menu.addAction(QStringLiteral("画像結合")), kCmdMergeTwoPages);
  // After the image menu's own rule (every item while a page is shown and
  // nothing runs): the corrections also need image-edit mode.
  QObject::connect(corrections, &QMenu::aboutToShow, &frame, [&frame, corrections] {
    for (QAction* action : corrections->actions()) action->setEnabled(editMode(frame));
  });
  QObject::connect(&menu, &QMenu::aboutToShow, &frame, [&frame, &menu] { enableLayoutAndMerge(frame, menu); });
}

void registerCorrectionCommands(CMainFrame& frame, CommandRouter& router) {
  registerLayoutCommands(frame, router);
  onView(frame, router, kCmdCorrectColourAndBlurAuto, [](PageImageWindow& w) {
    // onView tests the page and the run mode but not the view mode, so image-edit mode is tested
    // again here for a command that does not come through the greyed menu item.
    if (w.View().ViewMode() == kViewModeEdit) (void)w.ImageTools().Corrections().CorrectColourAndBlurAuto();
  });
  // Their windows come later: the page checks first, then the message.
  onView(frame, router, kCmdCorrectRectangle, [](PageImageWindow& w) {
    if (w.ImageTools().Corrections().CheckNotOneBit()) w.ImageTools().SayNotAvailable("長方形補整");
  });
  onView(frame, router, kCmdCorrectBarrel, [](PageImageWindow& w) {
    if (w.ImageTools().Corrections().CheckNotOneBit()) w.ImageTools().SayNotAvailable("樽型歪補整");
  });
  onView(frame, router, kCmdCorrectColourManually,
         [](PageImageWindow& w) { w.ImageTools().SayNotAvailable("色合い手動補整"); });
  onView(frame, router, kCmdCorrectBlurManually,
         [](PageImageWindow& w) { w.ImageTools().SayNotAvailable("手ぶれ・ピンぼけ手動補整"); });
  onView(frame, router, kCmdAreaAttrDialog, [](PageImageWindow& w) { w.ImageTools().SayNotAvailable("認識字種設定"); });
  onView(frame, router, kCmdAuxLineDialog, [](PageImageWindow& w) { w.ImageTools().SayNotAvailable("補助線設定"); });
  onView(frame, router, kCmdMergeTwoPages, [](PageImageWindow& w) { (void)w.ImageTools().Merge().Run(); });
}

}  // namespace quvel::app::shell
