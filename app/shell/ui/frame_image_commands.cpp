// The image commands in the main window (frame_image_commands.h).

#include "app/shell/ui/frame_image_commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/core/dib_blocks.h"
#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/imageview/image_command_host.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/merge_pages.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_corrections.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/rotate_selected_images.h"
#include "app/imageview/ui/manual_rotation_dialog.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/imageview/ui/skew_dialog.h"
#include "app/imageview/ui/touch_up_port.h"
#include "app/recognition/recg_area.h"
#include "app/shell/command_routing.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_area_host.h"
#include "app/shell/ui/frame_correction_commands.h"
#include "app/shell/ui/frame_image_saves.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "engine/frame/dorvane.h"

namespace quvel::app::shell {

// The image window and the frame as the image commands see them.
class WindowImageCommandHost : public ImageCommandHost {
 public:
  // The touch-up tool is not passed in, because it is itself built with a reference to this host;
  // setTool supplies it afterwards. Until then tool_ is null and the methods that forward to it do
  // nothing.
  WindowImageCommandHost(CMainFrame& frame, PageImageWindow& window) : frame_(frame), window_(window) {}

  void ShowMessage(const std::string& text) override { (void)showMessageBox(mainWindow(), text, kMbOk); }
  void SetWaitCursor(bool on) override {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }
  ui::WindowRef Window() override { return &window_.View(); }
  // The pointer leads to this host's own attributes_, so its contents change with the next call; a
  // caller that needs them longer must copy them. Null means the view had no attributes to give.
  const AreaAttributes* AreaAttr() override {
    return window_.View().GetAreaAttr(attributes_) ? &attributes_ : nullptr;
  }
  bool EditMode() override { return window_.View().ViewMode() == kViewModeEdit; }
  Rect EditSelection() override { return window_.View().GetEditSelRect(); }
  // The touch-up tool keeps the selection and the undo copy.
  void ClearEditSelection() override {
    if (tool_ != nullptr) tool_->ClearSelection();
  }
  void SaveUndoCopy(GHandle dib) override {
    if (tool_ != nullptr) tool_->SaveUndoOf(dib);
  }
  void DiscardUndoCopy() override {
    if (tool_ != nullptr) tool_->DiscardUndo();
  }
  void SetTouchUpPassive(bool passive) override {
    // Leaving the passive state gives back the frame's tool, not whatever the touch-up tool held
    // before: with the pencil as frame tool, true sets kToolPassive and false sets kToolPencil.
    if (tool_ != nullptr) tool_->SetTool(passive ? kToolPassive : frameTool_);
  }
  void setTool(CDrawEdit* tool) { tool_ = tool; }
  // The frame's tool: the one given back after the passive state.
  void setFrameTool(int state) { frameTool_ = state; }
  int frameTool() const { return frameTool_; }
  // Blocks in the modal dialog; a cancelled dialog gives nullopt, which keeps it apart from a real
  // column of 0.
  std::optional<int> ChooseSpreadColumn(GHandle dib, int width, int height) override {
    CSkewDlg dialog(&frame_);
    dialog.SetSource(dib, width, height);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.SplitColumn();
  }
  void RepaintMainWindow() override { frame_.repaint(); }
  int RotationBaseline() override { return frame_.Model().FrameSettings().intOf("Settings", "RotationBaseline"); }
  void SetRotationBaseline(int value) override {
    // intOf returns a reference into the frame's settings, so the assignment changes the stored
    // value. The section and key must match those in RotationBaseline, or the value written would
    // not be the one read.
    frame_.Model().FrameSettings().intOf("Settings", "RotationBaseline") = value;
  }
  int GetRunMode() override { return frame_.GetRunMode(); }
  void SetRunMode(int mode) override { frame_.SetRunMode(mode); }
  // The image window has no tool bar of its own yet: the frame's states.
  void EnableImageToolBar() override { frame_.UpdateCommandStates(); }
  // The template window's answer is the application commands' to read.
  void ReadInTemplate(int) override {}
  void SendDeleteKey() override {
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack;
    // with postEvent it would have to be allocated.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(window_.View().viewport(), &press);
  }
  // The window shows its own copy of the document's image.
  void SetPageImage(GHandle dib, int, int) override {
    // UniqueGHandle takes ownership of the copy, so the window and the document can each free
    // their own block. The title stays as it was, and the resolution comes from the document, not
    // from the arguments.
    window_.ShowPage(UniqueGHandle(CopyGlobalBlock(dib)), window_.windowTitle(), frame_.ImageDoc().resolution());
  }
  void ClearAllAreas(int flag) override {
    CRecgArea& areas = window_.AreaEditor();
    (void)free_Sfld_all(areas.AreaListSlot(), flag);
    // The areas were freed through the slot just above; clearing the list keeps the editor from
    // reaching freed entries. The combo and the view are refreshed afterwards, so that they are
    // rebuilt from the emptied list.
    areas.SetAreaList(nullptr);
    // The layout history is dropped only for flag 0; with another flag the areas go but the undo
    // steps stay.
    if (flag == 0) (void)ClearAllHistory();
    frame_.FillAreaNumberCombo();
    window_.View().viewport()->update();
  }
  CDrawListDlg& PageList() override { return frame_.Model().PageList(); }
  PageLayoutOptions CurrentPageLayoutOptions() override {
    return {frame_.GetCurPageImageMode(), frame_.GetCurPageImageParamA(), frame_.GetCurPageImageParamB()};
  }
  void RefreshPageListItem() override {
    frame_.RefreshPageListBar();
    if (frame_.ListBar() != nullptr) frame_.ListBar()->SelectPage(frame_.GetCurPageId());
  }
  void UpdateAllViews() override { window_.View().viewport()->update(); }
  void RepaintView() override { window_.View().viewport()->update(); }
  void OpenManualRotationDialog() override {
    // Made on first use and reused after that. The view owns the dialog, and the QPointer turns
    // null if the view deletes it, so no stale pointer is followed here or in
    // CloseManualRotationDialog.
    if (!dialog_) dialog_ = new CManulRotDlg(window_.Commands(), &window_.View());
    dialog_->Create();
  }
  void CloseManualRotationDialog() override {
    // Hidden, not deleted, so that the next opening finds the same dialog.
    if (dialog_) dialog_->hide();
  }

 private:
  CMainFrame& frame_;
  PageImageWindow& window_;
  AreaAttributes attributes_{};
  CDrawEdit* tool_ = nullptr;
  // Starts as the selection tool, which is what image-edit mode gets when no tool has been chosen
  // yet.
  int frameTool_ = kToolSelect;
  // A child of the view: it goes with it.
  QPointer<CManulRotDlg> dialog_;
};

// The parts hold references to one another, and C++ builds members in the order the class declares
// them, not in the order written here. So engine_ and host_ must be declared before commands_,
// touchUp_ and corrections_, commands_ before corrections_, port_ before touchUp_, and mergeHost_
// before merge_.
WindowImageCommands::WindowImageCommands(CMainFrame& frame, PageImageWindow& window)
    : engine_(std::make_unique<DorvanePageEngine>()),
      host_(std::make_unique<WindowImageCommandHost>(frame, window)),
      commands_(std::make_unique<ImageCommands>(frame.ImageDoc(), *engine_, *host_)),
      port_(std::make_unique<ViewTouchUpPort>(window.View())),
      touchUp_(std::make_unique<CDrawEdit>(frame.ImageDoc(), *engine_, *host_, *port_,
                                           window.View().state().divisor())),
      corrections_(std::make_unique<PageCorrections>(frame.ImageDoc(), *engine_, *host_, *commands_)),
      mergeHost_(std::make_unique<FrameMergeHost>(frame, window)),
      merge_(std::make_unique<MergeTwoPages>(*mergeHost_)),
      frame_(frame) {
  // Closes the circle between host and tool: the tool was built on the host, and now the host
  // learns of the tool. The commands and corrections get the same object, so they work on one
  // selection and one undo copy.
  host_->setTool(touchUp_.get());
  commands_->SetTouchUpTool(touchUp_.get());
  corrections_->SetTouchUpTool(touchUp_.get());
  corrections_->SetChineseLanguageSetter(
      [&frame, &window] { FrameAreaCommands(frame, window.View()).SetChineseEngineLanguage(); });
  COcrDwView& view = window.View();
  view.AttachTouchUpTool(touchUp_.get());
  view.SetAutomation(frame.Host().IsAutomated());
  // Entering image-edit mode the tool takes the frame's tool again.
  QObject::connect(&view, &COcrDwView::viewModeChanged, &view, [this](int mode) {
    // The connection's context is the view while the lambda uses this object, so this object has
    // to live as long as the view can change its mode.
    if (mode == kViewModeEdit) touchUp_->SetTool(host_->frameTool());
  });
}

// Hands the edited image on in steps: first to the engine as its layout image, then the document
// finds its ruled lines and stores itself to the page list, and last the list item is refreshed
// and the page's areas are saved. Storing comes after the detection so that it follows the
// document's newest state.
void WindowImageCommands::CommitEdits() {
  COcrDwDoc& doc = frame_.ImageDoc();
  if (doc.image() != nullptr) {
    const PageLayoutOptions options = host_->CurrentPageLayoutOptions();
    // The camera case travels as a flag of its own: options.mode 99 is passed as mode 0 with flag
    // 1, while mode 3 is passed as mode 3 with flag 0. The two values go along unchanged in both
    // cases.
    const bool camera = options.mode == 99;  // camera pages are laid out as mode 0
    (void)engine_->SetLayoutImage(doc.image(), 2, camera ? 0 : options.mode, 1, camera ? 1 : 0, options.valueA,
                                  options.valueB, 0);
    doc.SetEngineHoldsImage(true);
    (void)doc.DetectRuledLines();
    (void)doc.StoreToPageList();
    host_->RefreshPageListItem();
    // With a current page id of 0 or below there is no page to save the areas to.
    if (frame_.GetCurPageId() > 0) (void)frame_.Model().PageList().SaveCurPageFld();
  }
  // Outside the test for an image, so the edited mark is cleared even when there was nothing to
  // store; ImageEdited then returns false until the tool marks another edit.
  touchUp_->SetImageEdited(0);
}

// The tool's edited mark counts only in image-edit mode; in another view mode the answer is false
// even if the mark is still set.
bool CMainFrame::ImageEdited() {
  PageImageWindow* window = ImageWindow();
  return window != nullptr && window->View().ViewMode() == kViewModeEdit &&
         window->ImageTools().TouchUp().ImageEdited() != 0;
}

// Does not look at ImageEdited: with an image window the commit runs even for an unedited image,
// so a caller that wants to skip that work asks first.
void CMainFrame::CommitEditedImage() {
  if (PageImageWindow* window = ImageWindow(); window != nullptr) window->ImageTools().CommitEdits();
}

// Expects only the ids that registerImageCommands routes here, since those not named in a case
// fall through to the pen widths and index a table of five.
void WindowImageCommands::OnToolCommand(int command) {
  CDrawEdit& tool = *touchUp_;
  switch (command) {
    case kCmdToolSelect:
    case kCmdToolLine:
    case kCmdToolEraser:
    case kCmdToolPencil: {
      // Indexed by the distance from kCmdToolSelect, so the four ids must be consecutive and in
      // this order: select, line, eraser, pencil.
      static constexpr int kStates[] = {kToolSelect, kToolLine, kToolEraser, kToolPencil};
      // Kept in the host as well as set on the tool, so the choice survives the passive state and
      // a change of view mode.
      host_->setFrameTool(kStates[command - kCmdToolSelect]);
      tool.EraseSelection();
      tool.SetTool(host_->frameTool());
      break;
    }
    case kCmdToolInvert:
      tool.InvertSelection();
      break;
    case kCmdToolUndo:
      tool.Undo();
      break;
    default: {
      // kCmdToolWidth1 + 2 picks index 2, a width of 5. The last id, kCmdToolWidth15, therefore
      // has to lie four above the first to pick 15.
      static constexpr int kWidths[] = {1, 3, 5, 7, 15};
      tool.SetPenWidth(kWidths[command - kCmdToolWidth1]);
      // Choosing a width also puts the frame's tool back, should the tool be passive at that
      // moment.
      tool.SetTool(host_->frameTool());
      break;
    }
  }
}

// Defined here because the unique_ptr to WindowImageCommandHost needs the complete class to delete
// it, and that class is defined only in this source file.
WindowImageCommands::~WindowImageCommands() = default;

void WindowImageCommands::SayNotAvailable(const char* caption) { host_->ShowMessage(notAvailableMessage(caption)); }

void WindowImageCommands::SelectEditTool(int tool) {
  // The view's mouse tool is reset to 0 before the edit tool is selected, so an earlier mouse tool
  // does not remain set beside it.
  if (PageImageWindow* window = frame_.ImageWindow(); window != nullptr) window->View().SetMouseTool(0);
  corrections_->SelectEditTool(tool);
}

namespace {

// The frame's pages as the rotation menu turns them.
class FrameRotationPort : public RotationCommandPort {
 public:
  FrameRotationPort(CMainFrame& frame, PageImageWindow& window) : frame_(frame), window_(window) {}

  std::vector<int> SelectedPageIds() override {
    if (frame_.ListBar() == nullptr) return {};
    return frame_.ListBar()->UsableSelectedIds(frame_.Model().PageList());
  }
  void SelectPages(const std::vector<int>& ids) override {
    if (frame_.ListBar() != nullptr) frame_.ListBar()->SelectPages(ids);
  }
  int CurrentPageId() override { return frame_.GetCurPageId(); }
  void ChangePage(int id) override { frame_.ChangePage(id, true); }
  int PageStatus(int id) override { return frame_.Model().PageList().GetPageStatus(id); }
  bool HasDiskSpace(int megabytes) override { return frame_.Host().OcrHost().CheckDiskSpace(megabytes); }
  void BackupWorkState() override { (void)frame_.Host().BackupWorkState(); }
  bool ConfirmOkCancel(const std::string& text) override {
    // The second button, Cancel, is the default, so pressing Enter without looking does not
    // confirm. An answer other than OK counts as a refusal.
    return showMessageBox(mainWindow(), text, kMbOkCancel | kMbIconQuestion | kMbDefButton2) == kIdOk;
  }
  void ShowMessageById(int id) override {
    if (messagesEnabled()) ShowWarningById(static_cast<StringId>(id));
  }
  int GetRunMode() override { return frame_.GetRunMode(); }
  void SetRunMode(int mode) override { frame_.SetRunMode(mode); }
  bool RotateCurrentPage(int type) override { return window_.Commands().RotatePageImage(type); }
  void StartReferenceLineTool() override { window_.Commands().StartReferenceLineTool(); }

 private:
  CMainFrame& frame_;
  PageImageWindow& window_;
};

struct ImageMenuItem {
  int command;
  const char* text;
};

// An entry with command 0 stands for a separator and has no text; the loops that build the menu
// and register the handlers both test for 0 before using the entry.
constexpr ImageMenuItem kRotationItems[] = {
    {kCmdRotateLeft, "左90度(&L)"},
    {kCmdRotateRight, "右90度(&R)"},
    {kCmdRotateHalf, "180度(&C)"},
    {0, nullptr},
    {kCmdSkewAuto, "自動補正(&A)"},
    {kCmdSkewAutoLines, "自動補正_行補正あり(&D)"},
    {kCmdSkewSpreadAuto, "見開き自動補正(&J)"},
    {kCmdSkewSpreadLines, "見開き自動補正_行補正あり(&K)"},
    {kCmdSkewSpreadManual, "見開き手動補正(&B)..."},
    {kCmdSkewSelection, "選択範囲の補正(&H)"},
    {kCmdSkewReferenceLine, "手動補正(&M)..."},
};

// The image window with a page, or null.
PageImageWindow* pageWindow(CMainFrame& frame) {
  PageImageWindow* window = frame.ImageWindow();
  // Both images are tested because the window shows its own copy: the window's block and the
  // document's image are separate and the commands need the two together.
  return window != nullptr && window->Dib() != nullptr && frame.ImageDoc().image() != nullptr ? window : nullptr;
}

// Every item of `menu` and its submenus enabled while a page is shown and
// nothing runs; the selection's trimming and skew only with a selection.
void enableImageMenu(CMainFrame& frame, QMenu& menu) {
  PageImageWindow* window = pageWindow(frame);
  const bool idle = window != nullptr && frame.GetRunMode() == 0;
  // idle is tested first, and it implies a window, so the view is not reached through a null
  // pointer.
  const bool selection = idle && !rectIsEmpty(window->View().GetEditSelRect());
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu()) {
      // Submenus are set together with their parent, so the rotation items are already right when
      // that submenu opens without a rule of its own.
      enableImageMenu(frame, *sub);
      continue;
    }
    const int command = commandId(action);
    // Separators and items without a command id keep the state they have.
    if (command == 0) continue;
    const bool needsSelection = command == kCmdTrimToSelection || command == kCmdSkewSelection;
    // On an idle page without a selection, trimming and "選択範囲の補正" are greyed while the 90 degree
    // turns stay enabled; in another run mode both kinds are greyed.
    action->setEnabled(needsSelection ? selection : idle);
  }
}

}  // namespace

void addImageMenu(CMainFrame& frame) {
  QMenu* menu = frame.menuBar()->addMenu(QStringLiteral("画像(&I)"));
  menu->setObjectName("ImageMenu");
  QMenu* rotation = menu->addMenu(QStringLiteral("回転・傾き補正(&R)"));
  rotation->setObjectName("RotationMenu");
  for (const ImageMenuItem& item : kRotationItems) {
    if (item.command == 0) {
      rotation->addSeparator();
      continue;
    }
    setCommandId(rotation->addAction(QString::fromUtf8(item.text)), item.command);
  }
  setCommandId(menu->addAction(QStringLiteral("白黒に減色(&B)")), kCmdReduceToBlackAndWhite);
  setCommandId(menu->addAction(QStringLiteral("トリミング(&T)")), kCmdTrimToSelection);
  // Qt calls the slots of a signal in the order they were connected. Connecting this before
  // addCorrectionMenuItems lets the narrower rules there have the last word; the other way round
  // this rule would enable their items again.
  QObject::connect(menu, &QMenu::aboutToShow, &frame, [&frame, menu] { enableImageMenu(frame, *menu); });
  // After the rule above: its items have rules of their own.
  addCorrectionMenuItems(frame, *menu);
}

void registerImageCommands(CMainFrame& frame, CommandRouter& router) {
  // A command greyed in the menu does nothing when it comes by key either.
  for (const ImageMenuItem& item : kRotationItems) {
    if (item.command == 0) continue;
    // The router passes the command id on, so one handler body serves the whole table. The window
    // is looked up at each call, and the port lives on the stack just for the one rotation, so it
    // must not be kept beyond it.
    router.Register(CommandLevel::kApplication, item.command, [&frame](int command) {
      PageImageWindow* window = pageWindow(frame);
      if (window == nullptr || frame.GetRunMode() != 0) return;
      FrameRotationPort port(frame, *window);
      (void)OnRotateSelectedImages(command, port);
    });
  }
  // Unlike the helper of the same name for the correction commands, this one tests only for a page
  // and not the run mode. Handlers that need an idle frame therefore test GetRunMode themselves,
  // while ending the reference line and the edit commands are passed on in other run modes too.
  auto onView = [&frame](auto run) {
    return [&frame, run](int command) {
      if (PageImageWindow* window = pageWindow(frame); window != nullptr) run(window->Commands(), command);
    };
  };
  router.Register(CommandLevel::kView, kCmdReduceToBlackAndWhite, onView([&frame](ImageCommands& c, int) {
                    if (frame.GetRunMode() == 0) (void)c.ReduceToBlackAndWhite();
                  }));
  router.Register(CommandLevel::kView, kCmdTrimToSelection, onView([&frame](ImageCommands& c, int) {
                    if (frame.GetRunMode() == 0) (void)c.TrimToSelection();
                  }));
  registerImageSaveCommands(frame, router);
  router.Register(CommandLevel::kView, kCmdEndReferenceLine,
                  onView([](ImageCommands& c, int) { c.EndReferenceLineTool(); }));
  // 32785 is not registered here: in area mode the image window itself
  // deletes the selected areas (its command target).
  for (const int command : {kCmdEndImageTool, kCmdImageUndo, kCmdImageCut, kCmdImageCopy, kCmdImagePaste}) {
    router.Register(CommandLevel::kView, command,
                    onView([](ImageCommands& c, int id) { (void)c.OnImageEditCommand(id, 0); }));
  }
  // The touch-up tool's commands, in image-edit mode.
  for (const int command : {kCmdToolSelect, kCmdToolLine, kCmdToolEraser, kCmdToolPencil, kCmdToolInvert,
                            kCmdToolUndo, kCmdToolWidth1, kCmdToolWidth1 + 1, kCmdToolWidth1 + 2, kCmdToolWidth1 + 3,
                            kCmdToolWidth15}) {
    // Image-edit mode is tested here because OnToolCommand does not test it. The ids in this list
    // are also the ones its tables are made for, so a new id here needs a case or a table entry
    // there.
    router.Register(CommandLevel::kView, command, [&frame](int id) {
      PageImageWindow* window = pageWindow(frame);
      if (window != nullptr && window->View().ViewMode() == kViewModeEdit) window->ImageTools().OnToolCommand(id);
    });
  }
  registerCorrectionCommands(frame, router);
  // Asks for the image window directly instead of through pageWindow, so the command reaches the
  // view even when no page is shown, and in other run modes as well.
  router.Register(CommandLevel::kView, kCmdToggleCellNumbers, [&frame](int command) {
    if (PageImageWindow* window = frame.ImageWindow(); window != nullptr) (void)window->View().OnCommand(command);
  });
}

}  // namespace quvel::app::shell
