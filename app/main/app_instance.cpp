// Single instance, option file, command-line actions, shell requests of
// later starts and the recent-file list of the application object.

#include <unistd.h>

#include "app/core/dialog_views.h"
#include "app/core/frame_services.h"
#include "app/core/message_boxes.h"
#include "app/document/ocr_file.h"
#include "app/main/command_line_actions.h"
#include "app/main/instance_check.h"
#include "app/main/instance_state.h"
#include "app/main/open_routes.h"
#include "app/main/option_file.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/shell_requests.h"

namespace quvel::app {
namespace {

// The application object and its main frame as the routes see them.
class AppOpenHost final : public OpenHost {
 public:
  AppOpenHost(CSapOcrApp& app, bool& folderWatchAutoStart, const std::string& helpFile)
      : app_(app), folderWatchAutoStart_(folderWatchAutoStart), helpFile_(helpFile) {}

  // The pending page list, the PDF opener and the camera-card import come
  // with the image intake.
  void ClearPendingPages() override {}
  int LoadImageToView(const std::string& path, int, CProgShow*) override {
    FrameServices* frame = frameServices();
    return frame != nullptr ? frame->LoadImageToView(path, kLayoutImageModeFile, true) : notYetOpened(path);
  }
  int OpenPdfFile(const std::string& path, int, CProgShow*) override { return notYetOpened(path); }
  int LoadOcrFile(const std::string& path) override {
    COcrFile file(app_.OcrHost());
    return file.Load(path, 1);
  }
  void ImportCameraCard(const std::string& /*root*/) override {}
  // There are no DocuWorks documents on this system.
  bool IsXdwApiAvailable() override { return false; }
  int OpenDocuWorksFile(const std::string& /*path*/, CProgShow*) override { return 2; }
  void ShowAlertWithHelp(const std::string& text, const std::string& helpTopic) override {
    app_.ShowAlertWithHelp(text, helpFile_ + helpTopic);
  }

  void LoadSettingsFile(const std::string& name) override { app_.LoadSettingsFile(name); }
  void LoadSettingsFileFromPath(const std::string& path) override { app_.LoadSettingsFileFromPath(path); }
  void PostCloseMainWindow() override { app_.Views().postCloseWindow(app_.Views().mainWindow()); }
  void SetFolderWatchAutoStart() override { folderWatchAutoStart_ = true; }

  int GetRunMode() override { return app_.MainFrame() != nullptr ? app_.MainFrame()->GetRunMode() : 0; }
  bool StartupFinished() override { return app_.StartupFinished(); }
  void ShowForRequest() override { app_.Views().activateWindow(app_.Views().mainWindow()); }

 private:
  // The layout-image mode of a page read from a file.
  static constexpr int kLayoutImageModeFile = 2;

  static int notYetOpened(const std::string& path) {
    showMessageBox(mainWindow(), notYetOpenedText(path), kMbOk | kMbIconWarning);
    return 0;
  }

  CSapOcrApp& app_;
  bool& folderWatchAutoStart_;
  const std::string& helpFile_;
};

// The first start takes the requests of later ones.
class AppRequests final : public InstanceRequestHandler {
 public:
  explicit AppRequests(CSapOcrApp& app) : app_(app) {}
  void onShellRequest(const std::string& text) override {
    app_.Trace().writeLine("Shell request: " + text);
    if (MainFramePort* frame = app_.MainFrame()) (void)frame->OnDDEExecute(text);
  }
  void onActivate() override {
    app_.Trace().writeLine("Activate request.");
    app_.Views().activateWindow(app_.Views().mainWindow());
  }

 private:
  CSapOcrApp& app_;
};

}  // namespace

int CSapOcrApp::CheckPrevInstance() {
  instance_->requests = std::make_unique<AppRequests>(*this);
  instance_->instance = std::make_unique<SingleInstance>(instanceFolder(), ::getuid());
  // A start for automation hands no files over.
  const std::vector<std::string> files = automated_ ? std::vector<std::string>{} : commandLineFiles(commandLine_);
  if (app::CheckPrevInstance(*instance_->instance, *instance_->requests, files, automated_) ==
      InstanceCheck::kOnlyInstance) {
    return 0;
  }
  instance_->instance.reset();
  instance_->laterStart = true;
  return 1;
}

void CSapOcrApp::ReleasePrevInstance() {
  instance_->instance.reset();
  instance_->requests.reset();
  // A later start that told the running program ends as a normal run does.
  if (instance_->laterStart) startupFailed_ = false;
}

int CSapOcrApp::ReadOptionFile(const std::string& path) {
  OptionFileValues values;
  values.folderWatchAutoStart = folderWatchAutoStart_ ? 1 : 0;
  values.xmlOptionFlags = xmlOptionFlags_;
  values.lineCrControl = lineCrControl_ ? 1 : 0;
  const int result = readOptionFileValues(path, values);
  folderWatchSqv_ = values.folderWatchSettingsFile;
  folderWatchAutoStart_ = values.folderWatchAutoStart != 0;
  xmlOptionFlags_ = values.xmlOptionFlags;
  lineCrControl_ = values.lineCrControl != 0;
  return result;
}

void CSapOcrApp::RunCommandLineActions() {
  AppOpenHost host(*this, folderWatchAutoStart_, helpFile_);
  app::RunCommandLineActions(host, commandLine_);
}

bool CSapOcrApp::OnDDECommand(const std::string& command) {
  AppOpenHost host(*this, folderWatchAutoStart_, helpFile_);
  return app::OnDDECommand(host, command);
}

void CSapOcrApp::LoadRecentFileList(int size) {
  instance_->recentFiles = RecentFileList(size);
  instance_->recentFiles.ReadList(store_);
}

void CSapOcrApp::SaveRecentFileList() {
  // A profile that refuses the write keeps the last list it took.
  (void)instance_->recentFiles.WriteList(store_);
}

void CSapOcrApp::AddToRecentFileList(const std::string& path) { instance_->recentFiles.Add(path); }

std::vector<RecentFileMenuEntry> CSapOcrApp::RecentFileMenu() const { return instance_->recentFiles.menuEntries(); }

void CSapOcrApp::OnOpenRecentFile(int commandId) {
  AppOpenHost host(*this, folderWatchAutoStart_, helpFile_);
  app::OnOpenRecentFile(host, views_, instance_->recentFiles, commandId);
}

}  // namespace quvel::app
