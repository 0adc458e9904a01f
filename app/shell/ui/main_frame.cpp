// The main frame: construction, the services it offers the rest of the
// program, and its pages.

#include "app/shell/ui/main_frame.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <filesystem>

#include "app/core/dib_blocks.h"
#include "app/core/message_boxes.h"
#include "app/document/ocr_file_host.h"
#include "app/document/ui/ocr_file_dialogs.h"
#include "app/imageview/image_view_state.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "app/recognition/recognize.h"
#include "app/shell/frame_host.h"
#include "app/shell/image_intake.h"
#include "app/shell/ui/cust_status_bar.h"
#include "app/shell/ui/frame_image_doc_host.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/frame_attributes.h"
#include "app/shell/ui/page_list_bar.h"
#include "app/userpattern/user_patterns.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {

CMainFrame::CMainFrame(FrameHost& host) : host_(host) {
  setObjectName(kMainFrameClass);
  model_ = std::make_unique<MainFrameModel>(host, this);
  constructed_ = model_->Construct(host.IsAutomated());
  imageDocHost_ = std::make_unique<FrameImageDocHost>(*this);
  engine_ = std::make_unique<DorvanePageEngine>();
  imageDoc_ = std::make_unique<COcrDwDoc>(*imageDocHost_, *engine_);
  FrameClosePort& window = *this;
  closer_ = std::make_unique<FrameCloser>(host, window, model_->FrameSettings(), model_->WorkFolder());
  ocrDialogs_ = std::make_unique<QtOcrFileDialogs>(this);
  ocrCommands_ = std::make_unique<OcrFileCommands>(host.OcrHost(), *this, *ocrDialogs_);
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MDIClient");
  setCentralWidget(mdi_);
  attributes_ = makeFrameAttributes(*this);
  SetUpRouting();
  if (constructed_) setFrameServices(this);
}

CMainFrame::~CMainFrame() {
  // The children close after the members have gone: no activation may
  // reach the router then.
  if (mdi_ != nullptr) mdi_->disconnect(this);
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

PageImageWindow* CMainFrame::MakeImageWindow() { return new PageImageWindow(*this, 1); }

void CMainFrame::OnViewZoom(int command) {
  if (image_) image_->View().ChangeZoom(zoomDivisorOfCommand(command));
}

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
  // The document takes the loaded image; the plain window shows a copy.
  imageDoc_->ShowPageImage(info);
  const std::string title = std::filesystem::path(info.path).filename().string();
  window->ShowPage(UniqueGHandle(CopyGlobalBlock(imageDoc_->image())), QString::fromStdString(title), info.dpi);
  if (listBar_ != nullptr) listBar_->SelectPage(id);
  SetStatusResolution(info.dpi);
  // The commands that need an image view come on at once.
  UpdateCommandStates();
  return true;
}

void CMainFrame::RefreshPageListBar() {
  if (listBar_ == nullptr) return;
  listBar_->Refresh(model_->PageList());
  // The text pages follow the current page.
  model_->TextPages().SetCurrentPage(static_cast<std::uint16_t>(GetCurPageId()));
}

void CMainFrame::HideTextWindow() {
  HideTextChild();
  if (image_) {
    image_->show();
    image_->raise();
    mdi_->setActiveSubWindow(image_.data());
  }
}

int CMainFrame::LoadImageToView(const std::string& path, int layoutImageMode, bool addToRecent) {
  host_.BackupWorkState();
  const bool windowExisted = image_ != nullptr;
  const int currentBefore = GetCurPageId();
  if (EnsureImageWindow() == nullptr) return kOpenImageFailed;
  // The page list asks its duplicate questions through the program's
  // dialogs, over the main window.
  model_->PageList().setMessages({&host_.OcrHost().Views(), mainWindow(), host_.HelpFile()});
  bool askDuplicate = true;
  const auto sourceType = static_cast<std::int16_t>(imageFileSourceType(model_->FrameSettings(), layoutImageMode));
  const int result = imageDoc_->OpenImageFile(path, askDuplicate, false, !minimized_, true, sourceType, nullptr);
  RefreshPageListBar();
  const std::vector<std::int16_t>& chosen = model_->Registration().PageSelection();
  if (result != kOpenImageLoaded || chosen.empty()) {
    // A window made for this file goes again when no page came of it.
    if (!windowExisted && GetCurPageId() == currentBefore) delete image_.data();
    host_.BackupWorkState();
    return result;
  }
  const int shown = chosen.back();
  if (!ActivatePage(shown)) return kOpenImageFailed;
  image_->showMaximized();
  mdi_->setActiveSubWindow(image_.data());
  image_->setFocus();
  COcrDwView& view = image_->View();
  const int scale = model_->FrameSettings().intOf("AutoProc", "FileReadDispScale");
  OnViewZoom(GetZoomCommandId(fileReadZoomDivisor(scale, view.CalcFitZoom(), minimized_)));
  if (addToRecent) host_.AddToRecentFileList(path);
  const CDrawListDlg& pages = model_->PageList();
  SetStatusPageNumber(pages.GetPageOrder(shown, true), pages.CountImagePages());
  host_.BackupWorkState();
  return result;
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
  // The learning dictionary in use: the user-pattern driver's file (the
  // manager may have switched it), else the path the recognition driver
  // was given.
  const UserPatterns* driver = host_.UserPatternDriver();
  const std::string path = utf8ToCp932(driver != nullptr ? driver->GetUserPatternFile()
                                                         : host_.Recognizer().GetUserPatternFile(),
                                       Unconvertible::Replace)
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
