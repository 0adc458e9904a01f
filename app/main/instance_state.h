#pragma once
// What the application object keeps for the single-instance check, the
// shell requests of later starts and the recent-file list.

namespace quvel::app {

struct InstanceState {};

}  // namespace quvel::app
