#pragma once
// The stand-ins of every engine service for one test, so that a test fakes
// only the services it names; the saved table is put back when it goes.

#include "engine/core/engine_services.h"

namespace layouttest {

class PendingServices {
 public:
  PendingServices() : saved_(engineServices()) { engineServices() = pendingEngineServices(); }
  ~PendingServices() { engineServices() = saved_; }
  PendingServices(const PendingServices&) = delete;
  PendingServices& operator=(const PendingServices&) = delete;

 private:
  EngineServices saved_;
};

}  // namespace layouttest
