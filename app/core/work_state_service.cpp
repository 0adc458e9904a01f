// The registered work-state service (work_state_service.h).

#include "app/core/work_state_service.h"

namespace quvel::app {
namespace {

// Borrowed, never deleted here.
WorkStateService* registered = nullptr;

}  // namespace

WorkStateService::~WorkStateService() = default;

WorkStateService* workStateService() { return registered; }

// The previous service is returned so that a caller can put it back later.
WorkStateService* setWorkStateService(WorkStateService* service) {
  WorkStateService* previous = registered;
  registered = service;
  return previous;
}

// A result of 0 does not tell a missing service from a backup that was not written.
int requestWorkStateBackup() { return registered != nullptr ? registered->BackupWorkState() : 0; }

}  // namespace quvel::app
