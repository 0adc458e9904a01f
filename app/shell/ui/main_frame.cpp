// The main frame: construction, the services it offers the rest of the
// program, and its pages.

#include "app/shell/ui/main_frame.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <filesystem>

#include "app/document/ui/ocr_file_dialogs.h"
#include "app/shell/frame_host.h"
#include "app/shell/page_image_loading.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/cust_status_bar.h"
#include "app/shell/ui/page_list_bar.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {

CMainFrame::CMainFrame(FrameHost& host) : host_(host) {
  setObjectName(kMainFrameClass);
  model_ = std::make_unique<MainFrameModel>(host, this);
  constructed_ = model_->Construct(host.IsAutomated());
  FrameClosePort& window = *this;
  closer_ = std::make_unique<FrameCloser>(host, window, model_->FrameSettings(), model_->WorkFolder());
  ocrDialogs_ = std::make_unique<QtOcrFileDialogs>(this);
  ocrCommands_ = std::make_unique<OcrFileCommands>(host.OcrHost(), *this, *ocrDialogs_);
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MDIClient");
  setCentralWidget(mdi_);
  SetUpRouting();
  if (constructed_) setFrameServices(this);
}

CMainFrame::~CMainFrame() {
  if (frameServices() == this) setFrameServices(nullptr);
}

void CMainFrame::Trace(const char* line) { host_.TraceLine(line); }

// ---- Run mode

void CMainFrame::SetRunMode(int mode) { runMode_.SetRunMode(mode); }

// ---- Pages

int CMainFrame::GetCurPageId() const { return model_->PageList().GetCurPageId(); }

int CMainFrame::GetCurPageMark() const {
  return GetCurPageId() > 0 ? model_->PageList().GetCurPageMark() : 0;
}

bool CMainFrame::HasPage(int id) const { return model_->PageList().FindPageIndex(id) >= 0; }

int CMainFrame::PageCount() const { return static_cast<int>(model_->PageList().size()); }

bool CMainFrame::AnyPageRecognised() const {
  for (const PageRecord& record : model_->PageList().records()) {
    if (record.recognized()) return true;
  }
  return false;
}

PageImageWindow* CMainFrame::MakeImageWindow() { return new PageImageWindow; }

PageImageWindow* CMainFrame::EnsureImageWindow() {
  if (image_) return image_.data();
  PageImageWindow* window = MakeImageWindow();
  if (window == nullptr) return nullptr;
  mdi_->addSubWindow(window);
  image_ = window;
  return window;
}

bool CMainFrame::ActivatePage(int id) {
  PageImageWindow* window = EnsureImageWindow();
  if (window == nullptr) return false;
  PageImageInfo info;
  if (model_->PageList().LoadPage(id, info) == 0) return false;
  // The area list a loaded page brings stays with the page list until an
  // image view takes it.
  const std::string title = std::filesystem::path(info.path).filename().string();
  window->ShowPage(UniqueGHandle(info.image), QString::fromStdString(title));
  if (listBar_ != nullptr) listBar_->SelectPage(id);
  SetStatusResolution(info.dpi);
  // The commands that need an image view come on at once.
  UpdateCommandStates();
  return true;
}

void CMainFrame::RefreshPageListBar() {
  if (listBar_ == nullptr) return;
  listBar_->Refresh(model_->PageList());
}

void CMainFrame::HideTextWindow() {
  HideTextChild();
  if (image_) {
    image_->show();
    image_->raise();
    mdi_->setActiveSubWindow(image_.data());
  }
}

int CMainFrame::LoadImageToView(const std::string& path, int /*layoutImageMode*/, bool addToRecent) {
  host_.BackupWorkState();
  PageRegistration& registration = model_->Registration();
  registration.ClearPageSelection();
  std::vector<int> ids;
  const int registered = registerImageFilePages(path, registration, ids);
  RefreshPageListBar();
  if (ids.empty()) return registered;
  if (EnsureImageWindow() == nullptr) return 2;
  if (!ActivatePage(ids.front())) return kPagesUnreadable;
  image_->showMaximized();
  mdi_->setActiveSubWindow(image_.data());
  image_->setFocus();
  if (addToRecent) host_.AddToRecentFileList(path);
  const CDrawListDlg& pages = model_->PageList();
  SetStatusPageNumber(pages.GetPageOrder(ids.front(), true), pages.CountImagePages());
  host_.BackupWorkState();
  return registered;
}

// ---- Status bar

void CMainFrame::SetStatusPageNumber(int current, int total) {
  if (statusBar_ != nullptr) statusBar_->SetPageNumber(current, total);
}

void CMainFrame::SetStatusResolution(int dpi) {
  if (statusBar_ != nullptr) statusBar_->SetResolution(dpi);
}

void CMainFrame::UpdateStatusDictionary() {
  if (statusBar_ == nullptr) return;
  const Settings& settings = model_->FrameSettings();
  const std::string path = utf8ToCp932(settings.textOf("FilePath", "UserPatternFile"), Unconvertible::Replace)
                               .value_or("");
  statusBar_->UpdateDictionaryPane(path, settings.intOf("Settings", "候補選択自動学習") != 0);
}

namespace {

// The pane id of status pane `index` (1 and 2); 0 for the message pane
// and other indexes.
int paneIdOf(int index) {
  switch (index) {
    case 1:
      return kPanePage;
    case 2:
      return kPaneDictionary;
    default:
      return 0;
  }
}

}  // namespace

std::string CMainFrame::GetStatusPaneText(int index) const {
  if (statusBar_ == nullptr) return {};
  QString text;
  if (index == 0) {
    text = statusBar_->currentMessage();
  } else if (const QLabel* label = statusBar_->paneText(paneIdOf(index))) {
    text = label->text();
  }
  return utf8ToCp932(text.toStdString(), Unconvertible::Replace).value_or("");
}

void CMainFrame::SetStatusPaneText(int index, const std::string& text) {
  if (statusBar_ == nullptr) return;
  const QString shown = QString::fromStdString(cp932ToUtf8(text).value_or(""));
  if (index == 0) {
    statusBar_->showMessage(shown);
  } else if (QLabel* label = statusBar_->paneText(paneIdOf(index))) {
    label->setText(shown);
  }
}

// ---- Window

int CMainFrame::PumpWaitingMessages() {
  QApplication::processEvents(QEventLoop::AllEvents);
  return 0;
}

// Window managers do not grey a close button on request: the close box is
// refused instead while the item is cleared.
void CMainFrame::EnableSystemMenu(int flag) { closer_->EnableSystemMenu(flag != 0); }

}  // namespace quvel::app::shell
