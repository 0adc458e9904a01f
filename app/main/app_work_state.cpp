// The work-state file, the crash backup and the recovery at start-up of
// the application object.

#include "app/main/recovery_state.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {

int CSapOcrApp::WriteWorkState(const std::string& /*path*/) { return 0; }

int CSapOcrApp::RestoreWorkState(const std::string& /*path*/) { return 0; }

int CSapOcrApp::BackupWorkState() { return 0; }

int CSapOcrApp::OfferRecovery() { return 0; }

void CSapOcrApp::DeleteWorkFiles() {}

int CSapOcrApp::DeleteBackupFile() { return 0; }

}  // namespace quvel::app
