#pragma once
// What the application object keeps for the work-state file, the crash
// backup and the recovery at start-up.

namespace quvel::app {

struct RecoveryState {};

}  // namespace quvel::app
