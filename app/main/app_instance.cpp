// Single instance, option file, command-line actions, shell requests of
// later starts and the recent-file list of the application object.

#include "app/main/instance_state.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {

int CSapOcrApp::CheckPrevInstance() { return 0; }

void CSapOcrApp::ReleasePrevInstance() {}

int CSapOcrApp::ReadOptionFile(const std::string& /*path*/) {
  folderWatchSqv_ = "quvFolder.sqv";
  return -1;
}

void CSapOcrApp::RunCommandLineActions() {}

bool CSapOcrApp::OnDDECommand(const std::string& /*command*/) { return false; }

void CSapOcrApp::LoadRecentFileList(int /*size*/) {}

void CSapOcrApp::SaveRecentFileList() {}

void CSapOcrApp::AddToRecentFileList(const std::string& /*path*/) {}

void CSapOcrApp::OnOpenRecentFile(int /*commandId*/) {}

}  // namespace quvel::app
