// The main frame's menus and the states of its commands: the rules of the
// run mode applied to the menu bar, the menus when they open and the
// toolbars in the idle pass.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/shell/frame_host.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/frame_attributes.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"

namespace quvel::app::shell {

void CMainFrame::CreateMenus() {
  fileMenu_ = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  fileMenu_->setObjectName("FileMenu");
  // The recent files as they are now, before the rules see the menu.
  connect(fileMenu_, &QMenu::aboutToShow, this, [this] { FillRecentFiles(); });
  FillRecentFiles();
  CreatePageListMenu();
  addImageMenu(*this);
  AddMenus();
  for (QAction* top : menuBar()->actions()) {
    if (QMenu* menu = top->menu()) updateMenuOnShow(*menu, [this] { return Snapshot(); });
  }
  connect(menuBar(), &QMenuBar::triggered, this, [this](QAction* action) { OnCommand(commandId(action)); });
}

// The File menu: the OCR document file's commands, then the recent files.
void CMainFrame::FillRecentFiles() {
  fileMenu_->clear();
  setCommandId(fileMenu_->addAction(QStringLiteral("OCRファイルを開く(&R)...")), kCmdOpenOcrFile);
  QAction* save = fileMenu_->addAction(QStringLiteral("OCRファイルの保存(&W)..."));
  setCommandId(save, kCmdSaveOcrFile);
  save->setEnabled(ocrCommands_->OnUpdateFileSaveOcr());
  const auto recent = host_.RecentFileMenu();
  if (!recent.empty()) {
    fileMenu_->addSeparator();
    for (const auto& [command, text] : recent) setCommandId(fileMenu_->addAction(QString::fromStdString(text)), command);
  }
  // The paste-back commands stay while another program waits for them.
  if (!normalAcquisitionMenu_) BuildAcquireMenu(1);
  if (backCommandShown_) setCommandId(fileMenu_->addAction(QString::fromUtf8(kBackCommandText)), kCmdPasteBack);
  for (QAction* action : fileMenu_->actions()) {
    if (commandId(action) == kCmdPasteBack)
      action->setEnabled(PasteBack::PasteEnabled(normalAcquisitionMenu_, HasActiveTextView()));
  }
}

bool CMainFrame::OnFrameCommand(int command) {
  if (OnPageListCommand(command)) return true;
  if (attributes_->OnCommand(command)) return true;
  switch (command) {
    case kCmdPasteBack:
      pasteBack_.OnPaste();
      return true;
    case kCmdPasteBackCancel:
      cancelPasteBack(pasteBack_, *this);
      return true;
    case kCmdOpenOcrFile:
      ocrCommands_->OnFileOpenOcr();
      RefreshPageListBar();
      return true;
    case kCmdSaveOcrFile:
      ocrCommands_->OnFileSaveOcr();
      return true;
    default:
      break;
  }
  for (const auto& entry : host_.RecentFileMenu()) {
    if (entry.first != command) continue;
    host_.OpenRecentFile(command);
    return true;
  }
  return false;
}

int CMainFrame::multiLangMode() const { return host_.MultiLanguageMode(); }

CommandSnapshot CMainFrame::Snapshot() const {
  CommandSnapshot s;
  s.runMode = runMode_.GetRunMode();
  s.multiLangMode = host_.MultiLanguageMode();
  s.automation = host_.IsAutomated();
  s.imageViewExists = image_ != nullptr;
  s.imageViewVisible = image_ != nullptr && image_->isVisible();
  s.pageCount = static_cast<int>(model_->PageList().size());
  s.acquisitionSource = model_->FrameSettings().intOf("Settings", "ｽｷｬﾅ取込有効");
  return s;
}

// The menu bar and the toolbars by the run mode at once, as a change of
// the mode lays the frame out again.
void CMainFrame::ApplyRunMode() {
  FrameBarTargets targets;
  targets.menuBar = menuBar();
  targets.mainBar = toolBars_[0];
  targets.transferBar = toolBars_[1];
  targets.attrBar = toolBars_[3];
  targets.helpBar = toolBars_[4];
  if (toolBars_[2] != nullptr) targets.barControls.push_back(toolBars_[2]);
  if (listBar_ != nullptr) targets.barControls.push_back(listBar_->widget());
  applyToFrameBars(commandStates(Snapshot()), targets);
}

// The idle pass: the bars as the state now says, and the menus' items.
void CMainFrame::UpdateCommandStates() {
  ApplyRunMode();
  const CommandStates states = commandStates(Snapshot());
  for (QAction* top : menuBar()->actions()) {
    if (QMenu* menu = top->menu()) applyMenuRules(states, *menu);
  }
  if (pageListMenu_ != nullptr) applyCommandStates(PageListCommandStates(), pageListMenu_->actions());
  attributes_->ApplyToBars();
  if (image_) image_->UpdateCommandStates();
}

}  // namespace quvel::app::shell
