#pragma once
// What the application object keeps for the work-state file, the crash
// backup and the recovery at start-up: the work state over the program's
// host, made at its first use (the start-up always makes it: an automated
// start empties the working folder, an interactive one offers the
// recovery) and registered from then on as the work-state service of the
// libraries below the application object.

#include <memory>

namespace quvel::app {

class AppWorkStateHost;
class CSapOcrApp;
class WorkStateKeeper;

struct RecoveryState {
  RecoveryState();
  ~RecoveryState();  // unregisters the service
  RecoveryState(const RecoveryState&) = delete;
  RecoveryState& operator=(const RecoveryState&) = delete;

  // The work state of `app`, made and registered at the first call.
  WorkStateKeeper& keeper(CSapOcrApp& app);

 private:
  std::unique_ptr<AppWorkStateHost> host_;
  std::unique_ptr<WorkStateKeeper> keeper_;
};

}  // namespace quvel::app
