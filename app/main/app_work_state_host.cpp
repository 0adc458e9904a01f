// The work-state file's host in the program (app_work_state_host.h).

#include "app/main/app_work_state_host.h"

#include <chrono>

#include "app/core/dialog_views.h"
#include "app/core/message_boxes.h"
#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/main/sap_ocr_app.h"
#include "app/settings/settings_io.h"
#include "app/settings/settings_values.h"
#include "engine/frame/dorvane.h"
#include "platform/base/cp932.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {
namespace {

// The main window's settings the work state reads and writes (UTF-8 names).
constexpr const char* kSettings = "Settings";
constexpr const char* kRecoveryMode = "EnableRecoveryMode";
constexpr const char* kTextColour = "TextDispColor";
constexpr const char* kRecognition = "認識条件";
constexpr const char* kLanguage = "言語";
// Every group of the settings.
constexpr std::uint32_t kAllSettingGroups = 0xFFFF;
// The wait box's message line (UTF-8).
constexpr const char* kWaitMessage = "しばらくお待ちください...";

// The zoom command of a divisor of the work-state file (checked on reading).
int zoomCommandOf(int divisor) {
  constexpr int kDivisors[] = {1, 2, 3, 4, 5, 6, 8, 12, 16};
  for (int i = 0; i < 9; ++i) {
    if (kDivisors[i] == divisor) return kCmdZoomFirst + i;
  }
  return kCmdZoomFirst;
}

}  // namespace

bool AppWorkStateHost::Automated() { return app_.IsAutomated(); }

bool AppWorkStateHost::RecoveryModeEnabled() {
  return app_.MainFrame() != nullptr && app_.FrameSettings().intOf(kSettings, kRecoveryMode) != 0;
}

void AppWorkStateHost::SaveAllSettings() {
  if (app_.MainFrame() == nullptr) return;
  SettingsPeers peers;
  // A failed save leaves the profile as it was; the next change saves again.
  (void)SaveSettings(app_.FrameSettings(), app_.Profile(), nullptr, kAllSettingGroups, peers);
}

// The wait cursor comes with the main window's frame.
void AppWorkStateHost::SetWaitCursor(bool) {}

void AppWorkStateHost::PumpMessages() { app_.Views().pumpMessages(); }

// The UI port's small modeless window with a caption and a line of text
// stands for the main window's wait box.
void AppWorkStateHost::OpenWaitMessage(const std::string& title) {
  (void)ui::engineUi().percentWindowOpen(mainWindow(), title, utf8ToCp932(kWaitMessage).value_or(""));
}

void AppWorkStateHost::CloseWaitMessage() { (void)ui::engineUi().percentWindowClose(); }

std::int64_t AppWorkStateHost::NowMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

CDrawListDlg& AppWorkStateHost::PageList() { return app_.MainFrame()->PageList(); }

WorkTextState AppWorkStateHost::CaptureTextState() {
  COcrTxDoc* doc = app_.GetTextDoc();
  TextWindowPort* view = app_.GetTextView();
  if (doc == nullptr || view == nullptr) return {};
  return {static_cast<std::int16_t>(app_.MainFrame()->RecognizedPageCount()),
          static_cast<std::int16_t>(view->GetPageNo()), static_cast<std::int16_t>(doc->IsModified() ? 1 : 0)};
}

WorkDisplayState AppWorkStateHost::CaptureDisplayState() {
  WorkDisplayState state;
  state.syncMode = static_cast<std::int16_t>(app_.SyncMode());
  state.textOnImage = static_cast<std::int16_t>(app_.TextOnImage() ? 1 : 0);
  state.textColour = static_cast<std::uint32_t>(app_.FrameSettings().intOf(kSettings, kTextColour));
  if (TextWindowPort* text = app_.GetTextView()) state.text.visible = text->IsVisible() ? 1 : 0;
  if (ImageWindowPort* image = app_.GetImageView()) {
    state.image.visible = image->IsVisible() ? 1 : 0;
    state.zoom = static_cast<std::int16_t>(app_.GetZoomDivisor());
  }
  return state;
}

// The page-list bar comes with the main window's frame.
void AppWorkStateHost::RefreshPageListBar() {}

int AppWorkStateHost::SelectedAsianLanguageCommand() {
  return app_.FrameSettings().intOf(kRecognition, kLanguage);
}

void AppWorkStateHost::SetEngineKind(int kind) { app_.SetEngineKind(kind); }

COcrTxDoc* AppWorkStateHost::OpenNewTextDocument() { return app_.GetOrCreateTextDoc(false); }

bool AppWorkStateHost::OpenNewImageDocument() {
  return app_.GetOrCreateImageDoc() != nullptr && app_.GetImageView() != nullptr;
}

bool AppWorkStateHost::ActivatePage(int id) { return app_.MainFrame()->ActivatePage(id); }

void AppWorkStateHost::SetRestoredLayoutImage(int imageMode, int paramA, int paramB) {
  GHandle* image = nullptr;
  int width = 0;
  int height = 0;
  if (!app_.GetCurrentImage(image, width, height) || image == nullptr) return;
  (void)SetLayoutImage(*image, 3, imageMode, 1, 0, paramA, paramB, 0);
}

void AppWorkStateHost::SetTextDisplayColour(std::uint32_t colour) {
  app_.FrameSettings().intOf(kSettings, kTextColour) = static_cast<int>(colour);
}

bool AppWorkStateHost::HasTextView() { return app_.GetTextView() != nullptr; }

bool AppWorkStateHost::HasImageView() { return app_.GetImageView() != nullptr; }

// A shown window is raised; the frames' places come with the main window's
// frame.
void AppWorkStateHost::PlaceTextWindow(const WorkWindowState& window) {
  if (window.visible != 0) app_.GetTextView()->RaiseFrame();
}

void AppWorkStateHost::PlaceImageWindow(const WorkWindowState& window) {
  if (window.visible != 0) app_.GetImageView()->RaiseFrame();
}

void AppWorkStateHost::RaiseImageWindow() { app_.GetImageView()->RaiseFrame(); }

void AppWorkStateHost::ZoomImageView(int divisor) { app_.OnViewZoom(zoomCommandOf(divisor)); }

void AppWorkStateHost::PrepareRestoredTextView() {
  if (TextWindowPort* view = app_.GetTextView()) view->Update();
}

void AppWorkStateHost::OnTileSideBySide() { app_.OnTileSideBySide(); }

void AppWorkStateHost::OnTileStacked() { app_.OnTileStacked(); }

bool AppWorkStateHost::TextOnImage() { return app_.TextOnImage(); }

void AppWorkStateHost::OnShowTextOnImage() { app_.OnShowTextOnImage(); }

}  // namespace quvel::app
