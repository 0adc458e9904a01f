#pragma once
// The work-state file as the libraries below the application object reach
// it. The application object keeps the crash backup of the current work
// (the page list and the window state beside the files of the working
// folder); it registers itself here at start-up, and the documents and the
// main window's parts call it after each change they make. Without a
// registered service nothing is written.
//
// Main thread only, like every caller.

#include <string>

namespace quvel::app {

class WorkStateService {
 public:
  virtual ~WorkStateService();
  // Rewrites the crash backup when the recovery mode is on: 1 written, 0
  // failed (after a message) or not wanted.
  virtual int BackupWorkState() = 0;
  // Writes the work-state file `path` (UTF-8): 1 written, 0 failed after a
  // message.
  virtual int WriteWorkState(const std::string& path) = 0;
};

// The registered service; null when none is.
WorkStateService* workStateService();
// Registers `service` (borrowed: it must outlive its registration; null
// unregisters) and returns the one registered before.
WorkStateService* setWorkStateService(WorkStateService* service);

// The registered service's BackupWorkState; 0 when none is registered.
int requestWorkStateBackup();

}  // namespace quvel::app
