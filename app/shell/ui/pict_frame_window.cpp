// The image window's toolbars, modes, tools and commands
// (page_image_window.h): the window and the frame as the tools', the mode
// switches' and the page loops' port, the bars and their states, the close
// box and full screen.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/dib_blocks.h"
#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/core/property_dialogs.h"
#include "app/core/ui/property_dialogs.h"
#include "app/document/page_record.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_corrections.h"
#include "app/imageview/rotate_selected_images.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/recg_area.h"
#include "app/shell/frame_host.h"
#include "app/shell/pict_page_loops.h"
#include "app/shell/ui/chev_bar.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/frame_page_walk.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "app/shell/ui/pict_tool_bars.h"
#include "engine/frame/dorvane.h"

namespace quvel::app::shell {

// The window, its view and the frame as the tools, the mode switches and
// the page loops reach them.
class PictWindowPort : public FramePageWalk<PictPageLoopPort>, public PictModePort {
 public:
  PictWindowPort(PageImageWindow& window, CMainFrame& frame) : FramePageWalk(frame), w_(window) {}

  // ---- PictViewPort
  void SetMouseTool(int tool) override { w_.View().SetMouseTool(tool); }
  // The draw mode goes to the area editor while the mouse tool goes to the view, so a tool change
  // may have to reach both.
  void SetAreaDrawMode(int mode) override { w_.AreaEditor().SetDrawMode(mode); }
  bool OrderMode() override { return w_.View().IsAreaOrderMode(); }
  void StartOrderMode() override { w_.View().StartAreaOrderMode(); }
  void EndOrderMode() override { w_.View().EndAreaOrderMode(); }
  bool HasAreas() override { return w_.View().HasAreas(); }
  void ClearCurrentArea() override {
    w_.AreaEditor().SetCurrentRect(nullptr);
    // The editor is changed directly and not through the view, so the view has to be told to
    // repaint or the old rectangle could stay on screen.
    w_.View().viewport()->update();
  }
  void SelectTouchUpTool(int editTool) override { w_.ImageTools().OnToolCommand(editTool); }
  void SetPenWidth(int dots) override { w_.ImageTools().TouchUp().SetPenWidth(dots); }
  bool LayoutProcessing() override { return frame_.LayoutProcessing(); }

  // ---- PictModePort
  void SetViewMode(int mode) override { w_.View().SetViewMode(mode); }
  void TextOverlayOff() override { w_.View().SetTextOverlay(false, nullptr); }
  void HideTextFrame() override { frame_.HideTextChild(); }
  void TileChildren() override { frame_.TileChildren(); }
  bool ImageEdited() override { return w_.ImageTools().TouchUp().ImageEdited() != 0; }
  void CommitEditedImage() override {
    PageRecord record;
    // Only a result of 1 counts as read. The record's fields are passed on either way, and `read`
    // tells pictCommitArgs whether they came from the page.
    const bool read = frame_.Model().PageList().GetPageRecord(frame_.GetCurPageId(), record) == 1;
    // The shake correction is the setting for this page's own source type, so pages from different
    // sources can be committed with different values.
    w_.ImageTools().CommitEdits(pictCommitArgs(read, record.imageMode, record.sourceType, record.layoutParamA,
                                               record.layoutParamB, frame_.GetShakeCorrection(record.sourceType)),
                                true);
  }
  // The text window comes back only when there is a text document and the page's mark is above 0.
  // With a mark of 0, or without a document, the children are just tiled.
  void ArrangeForPage() override {
    // A recognised page shows its text beside the image again.
    if (frame_.TextViewDocument() != nullptr && frame_.GetCurPageMark() > 0) {
      frame_.ShowTextChild();
    } else {
      frame_.TileChildren();
    }
  }
  // The rebuild is not forced, so in run mode 1 it is refused and the toolbar keeps the buttons it
  // had.
  void RebuildToolBar() override { w_.RebuildPictToolBar(false); }

  // ---- PictPageLoopPort (the page walk is the frame's)
  void SetWaitCursor(bool on) override {
    // Qt stacks override cursors, so each call with true needs one with false, or the wait cursor
    // stays.
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }
  // Both sizes are the level.
  void RemoveNoise(int level) override { (void)w_.ImageTools().Corrections().RemoveImageNoise(level, level); }
  void ClearAllAreas(int flag) override { w_.ImageTools().ClearAllAreas(flag); }

 private:
  PageImageWindow& w_;
};

namespace {

// Folder watching does not exist yet: its flag stays off.
constexpr bool kFolderWatching = false;
// The rebar's profile section, and the narrowest the first toolbar's band
// may become.
constexpr const char* kPictToolBarSection = "PictToolBar";
constexpr int kFirstBandMinWidth = 128;

// The commands the window's tools take.
bool isToolCommand(int command) {
  // Single ids are listed and the default takes two ranges, both ends included. A new command
  // numbered inside either range would be treated as a tool without any change here.
  switch (command) {
    case kCmdRangeSetting:
    case kCmdIgnoredRegion:
    case kCmdDeleteRange:
    case kCmdSeparatorInsert:
    case kCmdAreaOrder:
    case kCmdZoomTool:
    case kCmdMoveTool:
      return true;
    default:
      return (command >= kCmdToolSelect && command <= kCmdToolPencil) ||
             (command >= kCmdToolWidth1 && command <= kCmdToolWidth15);
  }
}

// The drop-down buttons: their own command does nothing.
bool isDropDownButton(int command) {
  return command == kCmdLayoutSort || command == kCmdZoomDropDown || command == kCmdRotationDropDown ||
         command == kCmdLineWidthDropDown || command == kCmdNoiseDropDown;
}

void applyState(QAction& action, const PictCommandUi& ui) {
  action.setEnabled(ui.enabled);
  // Without a check value the action's check mark is left as it is. With one, the action is made
  // checkable first, because an action that is not checkable shows no mark.
  if (ui.checked.has_value()) {
    action.setCheckable(true);
    action.setChecked(*ui.checked);
  }
}


}  // namespace

// The header only declares the port's class. Deleting it from code that sees no more than that
// would not run its destructor properly.
void PageImageWindow::PortDeleter::operator()(PictWindowPort* port) const { delete port; }

// The constructor calls this after the view, the area editor and both command objects exist,
// because the first state update below already reads them through Snapshot.
void PageImageWindow::CreateBars() {
  // The port comes before the bars, since a tool command from a bar dereferences it.
  port_.reset(new PictWindowPort(*this, frame_));
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("ImageWindowBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  bar_ = new CPictToolBar(body);
  bar2_ = new CPictToolBar2(body);
  fullBar_ = new CPictFullScreenBar(body);
  auto handler = [this](int command) { OnBarCommand(command); };
  // The drop-downs open with the states of their items now.
  auto opening = [this] { UpdateCommandStates(); };
  // Only the two picture toolbars get the opening callback; the full-screen bar gets commands
  // alone.
  bar_->setPictHandler(handler, opening);
  bar2_->setPictHandler(handler, opening);
  fullBar_->setCommandHandler(handler);
  // Both picture toolbars in rows of their own in the rebar.
  rebar_ = new CChevBar(kPictToolBarSection, body);
  rebar_->AddBar(bar_, {}, true);
  rebar_->AddBar(bar2_, {}, true);
  row->addWidget(rebar_, 1);
  row->addWidget(fullBar_);
  column->addLayout(row);
  column->addWidget(view_, 1);
  // Focus given to the body passes on to the view, so keys reach the image and not an empty
  // container.
  body->setFocusProxy(view_);
  setWidget(body);
  // The order matters. The rebuild is forced so that the bar gets its buttons in any run mode;
  // texts and buttons must be in place before the bands are measured; the saved layout comes last
  // so that it can replace the measured sizes.
  RebuildPictToolBar(true);
  UpdateToolBarTexts();
  SizeBands();
  LoadBarLayout();
  // The zoom button shows the view's zoom.
  connect(view_, &COcrDwView::zoomChanged, this, [this](int) { UpdateToolBarTexts(); });
}

void PageImageWindow::RebuildPictToolBar(bool force) {
  // A refused rebuild returns before the state update too, so a caller that needs fresh states has
  // to ask for them itself.
  if (!pictToolBarRebuildAllowed(force, kFolderWatching, frame_.GetRunMode())) return;
  const bool edit = tools_.WindowMode() == kCmdEditMode;
  const std::vector<ToolButton> buttons = edit ? pictEditButtons() : pictAreaButtons(frame_.LayoutProcessing());
  // The last argument is the mode combo's entry: 1 for image edit, 0 for area setting. OnModeCombo
  // reads the entries by the same numbers.
  bar_->LayOut(buttons, true, edit ? 1 : 0);
  // The two modes have different button sets, so the band is measured again after each layout.
  if (rebar_ != nullptr) rebar_->SetBandSizeToBar(bar_, kFirstBandMinWidth);
  UpdateCommandStates();
}

void PageImageWindow::SizeBands() {
  rebar_->SetBandSizeToBar(bar_, kFirstBandMinWidth);
  rebar_->SetBandSizeToBar(bar2_, 0);
  const BandColours colours = defaultBandColours();
  rebar_->SetBandBackground(colours.start, colours.end);
}

void PageImageWindow::SaveBarLayout() {
  if (rebar_ != nullptr) (void)rebar_->SaveLayout();
}

void PageImageWindow::LoadBarLayout() {
  if (rebar_ != nullptr) rebar_->LoadLayout();
}

void PageImageWindow::RebuildPictToolBarForLanguage() {
  // The language switches follow the rebuild because its state update may set the same buttons.
  // They are applied even when the rebuild was refused.
  RebuildPictToolBar(false);
  const PictLanguageTools tools = pictLanguageTools(frame_.Host().MultiLanguageMode());
  for (const int command : {kCmdIgnoredRegion, kCmdDeleteRange}) {
    // A button missing from the current layout, as can happen after a change of mode, gives null
    // and is skipped.
    if (QAction* action = bar_->buttonFor(command)) action->setEnabled(tools.region);
  }
  if (QAction* action = bar_->buttonFor(kCmdSeparatorInsert)) action->setEnabled(tools.separator);
}

void PageImageWindow::UpdateToolBarTexts() {
  // The texts obey the same condition as an unforced rebuild, so in run mode 1 the zoom button
  // keeps its old text.
  if (!pictToolBarRebuildAllowed(false, kFolderWatching, frame_.GetRunMode())) return;
  bar2_->UpdateTexts(view_->GetZoomCommandId(view_->state().divisor()));
}

void PageImageWindow::DisableToolBarButtons(bool firstKind) { SetModeButtonsEnabled(false, firstKind); }

void PageImageWindow::EnableToolBarButtons() {
  // The frame's own bars and menu bar follow the run mode before this runs.
  SetModeButtonsEnabled(true, true);
}

void PageImageWindow::SetModeButtonsEnabled(bool enabled, bool secondBarWhole) {
  if (bar_ == nullptr || bar2_ == nullptr) return;
  // Only the combo is held grey by this flag. The buttons are set once here, and the next
  // ApplyBarStates gives each one it has a state for the value from the command table.
  barsDisabled_ = !enabled;
  for (const int command : pictBar2DisabledButtons(secondBarWhole)) {
    if (QAction* action = bar2_->buttonFor(command)) action->setEnabled(enabled);
  }
  // The tools are those of the mode now in force, so a change of mode between greying and enabling
  // makes the two calls touch different buttons.
  for (const int command : pictModeTools(tools_.WindowMode(), frame_.LayoutProcessing())) {
    if (QAction* action = bar_->buttonFor(command)) action->setEnabled(enabled);
  }
  if (bar_->comboBox() != nullptr) bar_->comboBox()->setEnabled(enabled);
}

void PageImageWindow::EnterImageEditMode() {
  // The tools call back through the port to switch the view, the toolbar and the child windows.
  // The update that follows is still needed, because the port's toolbar rebuild may be refused and
  // would then refresh nothing.
  tools_.EnterImageEditMode(*port_);
  UpdateCommandStates();
}

void PageImageWindow::EnterAreaMode() {
  tools_.EnterAreaMode(*port_);
  UpdateCommandStates();
}

void PageImageWindow::ResetAreaEditTool() { tools_.ResetAreaEditTool(*port_); }

void PageImageWindow::DoSaveImageAs() { (void)frame_.OnCommand(kCmdSaveAs); }

void PageImageWindow::EnterFullScreen() {
  bar_->hide();
  bar2_->hide();
  fullBar_->show();
}

void PageImageWindow::LeaveFullScreen() {
  // The focus is taken before the full-screen bar is hidden: hiding a focused widget makes Qt pick
  // the next one itself.
  setFocus();
  fullBar_->hide();
  bar_->show();
  bar2_->show();
}

PictSnapshot PageImageWindow::Snapshot() const {
  // Everything the command table needs is copied here at one moment, so pictCommandStates can
  // decide without reaching the window. It needs the bars and the command objects to exist.
  PictSnapshot s;
  s.runMode = frame_.GetRunMode();
  s.visible = isVisible();
  s.overlay = view_->TextOverlayOn();
  s.multiLangMode = frame_.Host().MultiLanguageMode();
  s.layoutProcessing = frame_.LayoutProcessing();
  s.fullScreenText = frame_.FullScreenText();
  s.windowMode = tools_.WindowMode();
  s.editTool = tools_.EditTool();
  s.zoomTool = tools_.ZoomTool();
  s.areaTool = tools_.AreaTool();
  s.lineWidth = tools_.LineWidth();
  s.viewEditMode = view_->ViewMode() == kViewModeEdit;
  s.hasAreas = view_->HasAreas();
  s.areaSelected = view_->HasSelectedArea();
  s.canDeleteSubArea = areas_->CanDeleteSubArea();
  s.orderMode = view_->IsAreaOrderMode();
  s.cellNumbers = view_->tableCellNumbers();
  s.areaNumbers = areas_->ShowRecgAreaNo();
  s.currentAreaKind = frame_.AttributeState().areaKind;
  // The argument picks the direction: 0 asks for undo, 1 for redo.
  s.undoHistory = IsEnableHistory(0) != 0;
  s.redoHistory = IsEnableHistory(1) != 0;
  s.editSelection = !rectIsEmpty(view_->GetEditSelRect());
  s.floatingSelection = imageCommands_->TouchUp().pieceLifted();
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  // The clipboard may hand out no data at all, so the pointer is tested before it is asked for an
  // image.
  s.clipboardBitmap = clip != nullptr && clip->hasImage();
  // Without a page there is no bitmap header to read, and the depth counts as 1 bit.
  s.bitsPerPixel = dib_ != nullptr ? GetDibBitCount(dib_) : 1;
  const int page = frame_.GetCurPageId();
  // Page ids start above 0; any other id means no current page, and the status is then 0 without a
  // lookup.
  s.pageStatus = page > 0 ? frame_.Model().PageList().GetPageStatus(page) : 0;
  s.selectedPages = frame_.ListBar() != nullptr ? static_cast<int>(frame_.ListBar()->SelectedIds().size()) : 0;
  // Previous and next follow the frame's own page commands, so the buttons here agree with the
  // frame's. A command missing from that list counts as disabled.
  const std::vector<CommandUi> pageCommands = frame_.PageListCommandStates();
  const std::optional<CommandUi> previous = findCommand(pageCommands, kCmdPreviousPage);
  const std::optional<CommandUi> next = findCommand(pageCommands, kCmdNextPage);
  s.previousPage = previous.has_value() && previous->enabled;
  s.nextPage = next.has_value() && next->enabled;
  s.overlayColourFlag = overlayColour_;
  s.iconSize = bar_->iconSizeSetting();
  s.barsLocked = rebar_ != nullptr && rebar_->IsLocked();
  return s;
}

void PageImageWindow::UpdateCommandStates() {
  // Snapshot reads the first toolbar's icon size without a test, so nothing may go past this line
  // before the bars are made.
  if (bar_ == nullptr) return;
  ApplyBarStates(pictCommandStates(Snapshot()));
}

void PageImageWindow::ApplyBarStates(const std::vector<PictCommandUi>& states) {
  for (const PictCommandUi& ui : states) {
    // The two bars are of different classes, and the casts give the loop one common type. Both are
    // tried for each state, since a command's button may sit on either.
    for (CSizeToolBar* bar : {static_cast<CSizeToolBar*>(bar_), static_cast<CSizeToolBar*>(bar2_)}) {
      QAction* action = bar->buttonFor(ui.command);
      if (action == nullptr) continue;
      applyState(*action, ui);
      if (ui.image.has_value()) bar->setButtonImage(ui.command, *ui.image);
    }
    if (QAction* action = fullBar_->buttonFor(ui.command)) applyState(*action, ui);
  }
  // Both conditions must hold: after DisableToolBarButtons the combo stays grey even when the run
  // mode is already 0, until EnableToolBarButtons clears the flag.
  if (bar_->comboBox() != nullptr) bar_->comboBox()->setEnabled(!barsDisabled_ && frame_.GetRunMode() == 0);
  // The drop-downs' items: the widths ticked, the selection's skew only
  // with a selection.
  const bool selection = !rectIsEmpty(view_->GetEditSelRect());
  // The search starts at the window's body and goes down through its children, so a menu is found
  // only if its parent chain leads there.
  for (QMenu* menu : widget()->findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) {
      const int command = commandId(action);
      if (command == kCmdSkewSelection) action->setEnabled(selection);
      // Only the check mark is taken from the table for menu items. Apart from the skew entry
      // above, whether they are enabled is not changed here.
      if (const std::optional<PictCommandUi> ui = findPictCommand(states, command); ui && ui->checked) {
        action->setCheckable(true);
        action->setChecked(*ui->checked);
      }
    }
  }
}

void PageImageWindow::OnBarCommand(int command) {
  // The combo reports its own id and not a command, so it must be caught before the dispatch
  // below.
  if (command == kPictModeComboId) {
    OnModeCombo();
    return;
  }
  // The window and its view are asked first, and the frame gets only what they refuse. The states
  // are refreshed in either case, as the frame's commands can change what the table reads.
  if (!OnCommand(command)) (void)frame_.OnCommand(command);
  UpdateCommandStates();
}

void PageImageWindow::OnModeCombo() {
  if (bar_->comboBox() == nullptr) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Entry 0 is area setting and anything else means image edit, including the -1 that Qt gives for
  // no choice.
  const int index = bar_->comboBox()->currentIndex();
  (void)OnWindowCommand(index == 0 ? kCmdAreaMode : kCmdEditMode);
  QApplication::restoreOverrideCursor();
  // The focus leaves the combo so that the next keys do not change its entry.
  setFocus();
}

// A result of true means the command was claimed, not that it did something. The range tests come
// before the switch, so an id inside one of them never reaches a case below.
bool PageImageWindow::OnWindowCommand(int command) {
  if (isToolCommand(command)) {
    (void)tools_.OnToolCommand(command, *port_);
    return true;
  }
  // The button's own id is claimed here so that it does not travel on to the frame; the menu items
  // carry the real commands.
  if (isDropDownButton(command)) return true;
  // The zoom drop-down's items are the application's zoom commands.
  if (command >= kCmdViewZoom1 && command <= kCmdViewZoom16) {
    frame_.OnViewZoom(command);
    return true;
  }
  // A level of 0 means the id is no noise command, so the same function both recognises the
  // command and gives its strength.
  if (noiseLevelOfCommand(command) != 0) {
    (void)RemoveNoiseFromSelectedPages(command, *port_);
    return true;
  }
  switch (command) {
    // Greyed while anything runs: by key too.
    case kCmdAreaMode:
      // While something runs the command is still claimed, so a shortcut key cannot pass it on to
      // the area commands or the frame.
      if (frame_.GetRunMode() == 0) EnterAreaMode();
      return true;
    case kCmdEditMode:
      if (frame_.GetRunMode() == 0) EnterImageEditMode();
      return true;
    // Layout undo and redo, the corrections, the merge and the auxiliary
    // lines are the view's commands (frame_correction_commands.h).
    case kCmdLayoutCancel: CancelLayoutOfSelectedPages(*port_); return true;
    case kCmdCharImage:
      // The tool changes only when nothing runs; otherwise the command is swallowed.
      if (frame_.GetRunMode() == 0) imageCommands_->SelectEditTool(kToolExtractHeading);
      return true;
    case kCmdOverlayFont: OverlayFontSeam(); return true;
    case kCmdPrintSettings: PrintSettings(); return true;
    case kCmdSelectAllAreas:
      areas_->SelectAll();
      view_->viewport()->update();
      return true;
    case kCmdOverlayColour:
      // The switch goes from 1 to 0 and from any other value to 1. The repaint is needed only
      // while the overlay is on show.
      overlayColour_ = overlayColour_ == 1 ? 0 : 1;
      if (view_->TextOverlayOn()) view_->viewport()->update();
      return true;
    case kCmdPictSmallIcons: SetIconSizes(kIconSmall); return true;
    case kCmdPictLargeIcons: SetIconSizes(kIconLarge); return true;
    case kCmdPictLock:
      rebar_->SetLocked(!rebar_->IsLocked());
      // OnBarCommand refreshes the states as well, but the command can also arrive through
      // OnCommand alone, and the lock's mark has to follow then too.
      UpdateCommandStates();
      return true;
    // The image list pop-up comes with the full-screen text window.
    case kCmdImageList: return true;
    default: return false;
  }
}

void PageImageWindow::SetIconSizes(int size) {
  bar_->SetIconSize(size);
  bar2_->SetIconSize(size);
  // Both bars get the new size before they are laid out again, and the bands are measured after
  // that, because their sizes depend on the finished buttons.
  RebuildPictToolBar(false);
  UpdateToolBarTexts();
  SizeBands();
  rebar_->RedrawBands();
}

void PageImageWindow::PrintSettings() {
  Settings& settings = frame_.Model().FrameSettings();
  // The dialog works on this copy, so cancelling leaves the settings as they were.
  CPrintSettingDlg model;
  model.actualSize = settings.intOf("Settings", "PrintPictRealSize");
  model.centre = settings.intOf("Settings", "PrintPictCenter");
  // A negative margin is raised to 0 before the cast; -5 would otherwise become 4294967291 as a
  // 32-bit unsigned value.
  model.leftMargin = static_cast<unsigned>(std::max(0, settings.intOf("Settings", "PrintPictSpaceX")));
  model.topMargin = static_cast<unsigned>(std::max(0, settings.intOf("Settings", "PrintPictSpaceY")));
  PrintSettingDialog dialog(model, nullptr, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // intOf returns a reference, so assigning to it writes straight into the frame's settings.
  settings.intOf("Settings", "PrintPictRealSize") = model.actualSize;
  settings.intOf("Settings", "PrintPictCenter") = model.centre;
  settings.intOf("Settings", "PrintPictSpaceX") = static_cast<int>(model.leftMargin);
  settings.intOf("Settings", "PrintPictSpaceY") = static_cast<int>(model.topMargin);
}

// ---- Seams: the overlay font and the selection's save come with their
// windows.

void PageImageWindow::OverlayFontSeam() {
  if (frame_.FullScreenText()) setFocus();
}
void PageImageWindow::closeEvent(QCloseEvent* event) {
  // The event is refused before the run mode is tested, so the window also stays open when the
  // deletion is skipped.
  event->ignore();
  if (frame_.GetRunMode() != 0) return;
  (void)frame_.DeleteCurrentPage(true);
}

// ---- The frame's side

void CMainFrame::relayoutImageFrame() {
  PageImageWindow* window = ImageWindow();
  if (window == nullptr) return;
  const std::optional<int> kind = pictDisablingForRunMode(GetRunMode());
  // A run mode without a value leaves the buttons exactly as the last call set them.
  if (!kind.has_value()) return;
  // Kind 0 enables the buttons again. Kind 1 passes true and greys the second toolbar's four
  // buttons; any other kind passes false and greys only its rotation.
  if (*kind == 0) {
    window->EnableToolBarButtons();
  } else {
    window->DisableToolBarButtons(*kind == 1);
  }
}

}  // namespace quvel::app::shell
