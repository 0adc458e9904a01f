#pragma once
// What the application object keeps for the single-instance check, the
// shell requests of later starts and the recent-file list.

#include <memory>

#include "app/main/recent_files.h"
#include "app/main/single_instance.h"

namespace quvel::app {

struct InstanceState {
  // What takes the requests of later starts; it outlives the lock below.
  std::unique_ptr<InstanceRequestHandler> requests;
  // The lock and the socket of the first start; null otherwise.
  std::unique_ptr<SingleInstance> instance;
  // This start handed its work to the running program: it ends normally.
  bool laterStart = false;
  RecentFileList recentFiles;
};

}  // namespace quvel::app
