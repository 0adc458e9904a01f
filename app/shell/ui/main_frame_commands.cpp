// The main frame's menus and the states of its commands: the rules of the
// run mode applied to the menu bar, the menus when they open and the
// toolbars in the idle pass.

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/shell/frame_host.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"

namespace quvel::app::shell {

void CMainFrame::CreateMenus() {
  fileMenu_ = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  fileMenu_->setObjectName("FileMenu");
  connect(fileMenu_, &QMenu::aboutToShow, this, [this] {
    FillRecentFiles();
    applyCommandStates(commandStates(Snapshot()).menuItems, fileMenu_->actions());
    for (QAction* action : fileMenu_->actions()) {
      if (commandId(action) == kCmdPasteBack)
        action->setEnabled(PasteBack::PasteEnabled(normalAcquisitionMenu_, HasActiveTextView()));
    }
  });
  FillRecentFiles();
  AddMenus();
  for (QAction* top : menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (menu == nullptr || menu == fileMenu_) continue;
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu] { applyCommandStates(commandStates(Snapshot()).menuItems, menu->actions()); });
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
}

bool CMainFrame::OnFrameCommand(int command) {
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
  const CommandStates states = commandStates(Snapshot());
  if (states.menuBarEnabled) applyMenuBarEnabled(*states.menuBarEnabled, *menuBar());
  for (std::size_t i = 0; i < toolBars_.size(); ++i) {
    QToolBar* bar = toolBars_[i];
    if (bar == nullptr) continue;
    if (i == 1) {
      if (states.transferButtonsEnabled) applyToVisibleButtons(*states.transferButtonsEnabled, bar->actions());
    } else {
      applyCommandStates(states.toolbarButtons, bar->actions());
    }
  }
  if (states.barControlsEnabled) {
    if (listBar_ != nullptr) listBar_->widget()->setEnabled(*states.barControlsEnabled);
    if (toolBars_[2] != nullptr) toolBars_[2]->setEnabled(*states.barControlsEnabled);
  }
}

void CMainFrame::UpdateCommandStates() {
  ApplyRunMode();
  const CommandStates states = commandStates(Snapshot());
  for (QToolBar* bar : toolBars_) {
    if (bar != nullptr) applyCommandStates(states.menuItems, bar->actions());
  }
}

}  // namespace quvel::app::shell
