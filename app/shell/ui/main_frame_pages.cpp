// The main frame's pages: switching to a page (as an image or as a
// recognised text page), deleting pages and results with what the windows
// do about it, and the commands of the menu "画像リスト(&L)" with the page
// keys.

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/core/dialog_results.h"
#include "app/core/message_boxes.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/shell/frame_host.h"
#include "app/shell/page_list_commands.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

// A wait cursor for the life of the object.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each push here needs exactly one pop. Nested waits,
  // such as a deletion started inside another wait, unwind in the right order.
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  // A copy would pop the cursor a second time for a single push, so copying is ruled out.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The OK/Cancel question `text` (UTF-8) over the main window; true for OK.
bool askOkCancel(const char* text) {
  // The message box takes CP932 text. Characters without a CP932 form are replaced, and a failed
  // conversion gives an empty question rather than no box.
  const std::string question = utf8ToCp932(text, Unconvertible::Replace).value_or("");
  return showMessageBox(mainWindow(), question, kMbOkCancel | kMbIconQuestion) == kIdOk;
}

// The items of the menu "画像リスト(&L)".
struct PageMenuItem {
  int command;  // 0: a separator
  const char* text;
};
// The order here is the order in the menu. The texts are UTF-8 and are read with QString::fromUtf8
// in CreatePageListMenu.
constexpr PageMenuItem kPageMenuItems[] = {
    {kCmdPagesDelete, "削除(&D)"},
    {kCmdResultsDelete, "認識結果を削除(&E)"},
    {0, nullptr},
    {kCmdPagesSelectAll, "すべて選択(&A)"},
    {kCmdPagesSortByName, "画像名でソート(&S)"},
    {kCmdPagesHold, "認識の保留/解除(&L)"},
    {kCmdPagesReorder, "登録順の変更(&B)..."},
};

}  // namespace

// What deleting pages asks of the frame's windows.
class FramePageWindows final : public PageDeletionWindows {
 public:
  // The frame owns this object through pageWindows_, so the plain reference back to the frame is
  // enough.
  explicit FramePageWindows(CMainFrame& frame) : frame_(frame) {}

  bool Confirm(StringId question) override {
    return showMessageBox(mainWindow(), loadString(question).value_or(""), kMbOkCancel | kMbIconQuestion) == kIdOk;
  }
  // The order matters: the view gives up its areas and its zoomed image first, then the document
  // drops its contents, and last the window is set to show no page and hidden. Without an image
  // window there is nothing to clear.
  void ClearShownPage() override {
    PageImageWindow* window = frame_.ImageWindow();
    if (window == nullptr) return;
    COcrDwView& view = window->View();
    // The page list has dropped the page's areas: the view lets go of them.
    if (view.HasAreas()) view.SetAreaList(nullptr);
    view.FreeZoomedImage();
    frame_.ImageDoc().DeleteContents();
    window->ShowPage(nullptr, QString(), 0);
    window->hide();
  }
  void RefreshPageItem(int id) override {
    if (frame_.ListBar() != nullptr) frame_.ListBar()->RefreshItem(frame_.Model().PageList(), id);
  }
  void TileWindows() override { frame_.TileChildren(); }
  void RemovePageItem(int id) override {
    if (frame_.ListBar() != nullptr) frame_.ListBar()->RemoveItem(id);
  }
  // The area-number combo lists the shown page's areas: none are shown
  // now.
  void RefillAreaNumbers() override {}
  void HideTextWindow() override { frame_.HideTextChild(); }
  void ShowPagePane(int current, int total) override { frame_.SetStatusPageNumber(current, total); }
  void ShowCurrentResolution() override {
    const CDrawListDlg& pages = frame_.Model().PageList();
    PageRecord record;
    // A return of 0 means that no record was found for the current page, and the status bar then
    // keeps the resolution it had.
    if (pages.GetPageRecord(pages.GetCurPageId(), record) != 0) frame_.SetStatusResolution(record.dpi);
  }
  void ClearTextDocument() override {
    if (frame_.Host().HasTextDocument()) frame_.Host().ClearTextDocumentModified();
  }
  void ResetAttributeState() override { frame_.ResetAttributeState(); }
  // The title comes in CP932. The frame stores it in that form, while Qt needs it converted; if
  // the conversion fails, the window title becomes empty.
  void SetTitle(const std::string& title) override {
    frame_.SetTitleText(title);
    frame_.setWindowTitle(QString::fromStdString(cp932ToUtf8(title).value_or("")));
  }
  void BackupWorkState() override { frame_.Host().BackupWorkState(); }

 private:
  CMainFrame& frame_;
};

// Made on the first deletion and then used again for each later one.
PageDeletionWindows& CMainFrame::PageWindows() {
  if (!pageWindows_) pageWindows_ = std::make_unique<FramePageWindows>(*this);
  return *pageWindows_;
}

// ---- Switching

void CMainFrame::ChangePage(int id, bool switchWindows) {
  // The page keys pass the result of adjacentPageId straight in, so an id of 0 or below has to end
  // here without touching the windows.
  if (id <= 0) return;
  const WaitCursor wait;
  // A mark of 0 or below leads to the image, a positive mark to the recognised text page.
  if (model_->PageList().GetPageMark(id) <= 0) {
    // The text view keeps its edits before the page goes.
    if (host_.HasTextDocument()) host_.SaveTextViewPage();
    ShowPageImage(id);
  } else {
    ShowTextPage(id, switchWindows);
  }
  // Both ways may have changed the active child, so the focus is set last, on the widget inside
  // the sub-window rather than on its frame.
  if (QMdiSubWindow* active = mdi_->activeSubWindow(); active != nullptr && active->widget() != nullptr)
    active->widget()->setFocus();
}

// Edits are committed and the current page's state is stored before ActivatePage makes another
// page current; later they would be applied to the wrong page. The result is 1 on both ways out,
// so it does not tell whether the page was activated.
int CMainFrame::ShowPageImage(int id) {
  OnCommand(kCmdCommitImageEdits);
  StoreCurrentPageState();
  HideTextChild();
  if (!ActivatePage(id)) return 1;
  image_->show();
  mdi_->setActiveSubWindow(image_.data());
  image_->setFocus();
  TileChildren();
  const CDrawListDlg& pages = model_->PageList();
  // The numbers count image pages here, whereas ShowTextPage counts recognised pages. The same
  // page can therefore show as 4 of 6 as an image and 2 of 3 as text.
  SetStatusPageNumber(pages.GetPageOrder(id, true), pages.CountImagePages());
  return 1;
}

// Returns 1 when the text page is shown, 0 when the page has no place among the recognised pages,
// and -1 when the text view could not show it.
int CMainFrame::ShowTextPage(int id, bool switchWindows) {
  const CTextPage& textPages = model_->TextPages();
  const int order = textPages.GetRecognizedPageOrder(static_cast<std::uint16_t>(id));
  if (order <= 0) return 0;
  // The image window follows the text page.
  if (model_->PageList().HasPageImage(id) != 0) {
    // As in ShowPageImage, the state is stored before the current page changes. A page without an
    // image leaves the image window on its former page.
    StoreCurrentPageState();
    (void)ActivatePage(id);
  }
  if (!ShowTextViewPage(order, textPages.GetRecognizedCount())) return -1;
  SetStatusPageNumber(order, textPages.GetRecognizedCount());
  // With switchWindows false, or with the text already in full screen, the text view changes its
  // page but the child windows are left as they are.
  if (switchWindows && !FullScreenText()) ShowTextChild();
  return 1;
}

// ---- Deletion

int CMainFrame::DeletePage(int id, bool ask) { return shell::DeletePage(model_->PageList(), id, ask, PageWindows()); }

// Works on the selection of the list bar, so callers set that first: DeleteCurrentPage selects its
// page and DiscardPages selects everything.
int CMainFrame::DeleteSelectedPages() {
  if (listBar_ == nullptr) return 0;
  const WaitCursor wait;
  return shell::DeleteSelectedPages(model_->PageList(), model_->TextPages(), listBar_->SelectedIds(), PageWindows());
}

int CMainFrame::DeleteCurrentPage(bool ask) {
  const int id = GetCurPageId();
  if (id <= 0 || listBar_ == nullptr) return 0;
  // The selection is made before the question, so it stays even when the user cancels.
  listBar_->SelectPage(id);
  if (ask && !askOkCancel(kDeleteCurrentPageQuestion)) return 0;
  return DeleteSelectedPages();
}

int CMainFrame::DeleteSelectedResults() {
  if (listBar_ == nullptr) return 0;
  return shell::DeleteSelectedResults(model_->PageList(), model_->TextPages(), listBar_->SelectedIds(), PageWindows());
}

// Turns the result 1 of DeleteSelectedResults into 0 and any other result into -1, which is also
// the answer without a list bar.
int CMainFrame::DeleteAllResults() {
  if (listBar_ == nullptr) return -1;
  listBar_->SelectAll();
  return DeleteSelectedResults() == 1 ? 0 : -1;
}

void CMainFrame::DiscardPages() {
  // An automated run goes through the normal deletion, with its updates of the windows. Otherwise
  // the image window is destroyed first, then the document's contents, the pages and the list
  // items are dropped, so no view is left on freed pages.
  if (host_.IsAutomated()) {
    if (listBar_ != nullptr) listBar_->SelectAll();
    (void)DeleteSelectedPages();
    return;
  }
  if (!image_) return;
  delete image_.data();
  imageDoc_->DeleteContents();
  (void)model_->PageList().DeleteAllPages();
  if (listBar_ != nullptr) listBar_->Clear();
}

// ---- Page-list commands

std::vector<CommandUi> CMainFrame::PageListCommandStates() const {
  // Without a list bar the selection stays empty, and the rules see a list with nothing selected.
  PageCommandFacts facts;
  if (listBar_ != nullptr) facts.selectedIds = listBar_->SelectedIds();
  facts.runMode = GetRunMode();
  facts.automation = host_.IsAutomated();
  facts.fullScreen = FullScreenText();
  return pageListCommandStates(model_->PageList(), facts);
}

// False means that the command is not one of the page list's, and OnFrameCommand goes on looking.
// True means it was dealt with here, even if it was greyed. The states are worked out anew, so the
// keys follow the same rules as the menu.
bool CMainFrame::OnPageListCommand(int command) {
  const std::vector<CommandUi> states = PageListCommandStates();
  const auto state = std::find_if(states.begin(), states.end(), [&](const CommandUi& s) { return s.command == command; });
  if (state == states.end()) return false;
  // A greyed command (by a key, or a menu not yet updated) does nothing.
  if (!state->enabled) return true;
  CDrawListDlg& pages = model_->PageList();
  switch (command) {
    case kCmdPagesDelete:
      if (askOkCancel(kDeleteSelectedPagesQuestion)) (void)DeleteSelectedPages();
      break;
    case kCmdResultsDelete: {
      const WaitCursor wait;
      if (!askOkCancel(kDeleteSelectedResultsQuestion)) break;
      bool textHidden = false;
      (void)shell::DeleteSelectedResults(pages, model_->TextPages(), listBar_->SelectedIds(), PageWindows(),
                                         &textHidden);
      // The multi-language engine's character input window goes with the
      // text window.
      if (textHidden && softKeyboardRegistered_) softKeyboardRegistered_ = false;
      break;
    }
    case kCmdPagesSelectAll:
      listBar_->SelectAll();
      break;
    case kCmdPagesSortByName:
      pages.SortBySourceName();
      // The sort changes only the page list, so the bar has to be filled again to show the new
      // order.
      RefreshPageListBar();
      break;
    case kCmdPagesHold:
      // Only the items whose ids toggleHold returns are drawn again.
      for (const int id : toggleHold(pages, listBar_->SelectedIds())) listBar_->RefreshItem(pages, id);
      break;
    case kCmdPagePrevious:
    case kCmdPageNext:
      ChangePage(adjacentPageId(pages, command == kCmdPagePrevious ? -1 : 1, FullScreenText()), true);
      break;
    default:
      break;  // the reorder dialog: greyed until it exists
  }
  // Brings menus and toolbars up to date at once instead of at the next idle pass.
  UpdateCommandStates();
  return true;
}

void CMainFrame::CreatePageListMenu() {
  pageListMenu_ = menuBar()->addMenu(QStringLiteral("画像リスト(&L)"));
  pageListMenu_->setObjectName("PageListMenu");
  for (const PageMenuItem& item : kPageMenuItems) {
    if (item.command == 0) {
      pageListMenu_->addSeparator();
      continue;
    }
    // The items have no connection of their own: the menu bar's triggered signal, connected in
    // CreateMenus, sends their ids to OnCommand.
    setCommandId(pageListMenu_->addAction(QString::fromUtf8(item.text)), item.command);
  }
  // The state may have changed since the last idle pass, so the items are set once more as the
  // menu opens.
  connect(pageListMenu_, &QMenu::aboutToShow, this,
          [this] { applyCommandStates(PageListCommandStates(), pageListMenu_->actions()); });
  // PageUp and PageDown step through the pages wherever the focus is in
  // the window.
  for (const auto& [command, key] : {std::pair{kCmdPagePrevious, Qt::Key_PageUp}, {kCmdPageNext, Qt::Key_PageDown}}) {
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(key));
    setCommandId(action, command);
    // These actions are in no menu, so the menu bar's signal does not cover them and they need
    // their own connection.
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    // A shortcut works only when its action belongs to a widget.
    addAction(action);
  }
}

}  // namespace quvel::app::shell
