// The work-state file, the crash backup and the recovery at start-up of
// the application object: its calls handed to the work state (work_state.h)
// over the program's host (app_work_state_host.h).

#include "app/core/work_state_service.h"
#include "app/main/app_work_state_host.h"
#include "app/main/recovery_state.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/work_state.h"

namespace quvel::app {

RecoveryState::RecoveryState() = default;

RecoveryState::~RecoveryState() {
  if (keeper_ != nullptr && workStateService() == keeper_.get()) setWorkStateService(nullptr);
}

WorkStateKeeper& RecoveryState::keeper(CSapOcrApp& app) {
  if (keeper_ == nullptr) {
    host_ = std::make_unique<AppWorkStateHost>(app);
    keeper_ = std::make_unique<WorkStateKeeper>(*host_);
    setWorkStateService(keeper_.get());
  }
  return *keeper_;
}

int CSapOcrApp::WriteWorkState(const std::string& path) { return recovery_->keeper(*this).WriteWorkState(path); }

int CSapOcrApp::RestoreWorkState(const std::string& path) {
  return recovery_->keeper(*this).RestoreWorkState(path);
}

int CSapOcrApp::BackupWorkState() { return recovery_->keeper(*this).BackupWorkState(); }

int CSapOcrApp::OfferRecovery() { return recovery_->keeper(*this).OfferRecovery(); }

void CSapOcrApp::DeleteWorkFiles() { recovery_->keeper(*this).DeleteWorkFiles(); }

int CSapOcrApp::DeleteBackupFile() { return recovery_->keeper(*this).DeleteBackupFile(); }

}  // namespace quvel::app
