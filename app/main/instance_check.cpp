// The single-instance check at start-up (instance_check.h).

#include "app/main/instance_check.h"

#include <chrono>
#include <thread>

#include "app/core/message_boxes.h"
#include "app/core/string_table.h"
#include "app/main/shell_requests.h"
#include "app/main/single_instance.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Sends `requests`, trying again while the running program has no socket
// yet; the number taken, -1 when it never answered.
int sendWhenListening(const std::string& folder, const std::vector<InstanceRequest>& requests) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kInstanceWaitMs);
  for (;;) {
    const int taken = sendInstanceRequests(folder, requests, kInstanceWaitMs);
    if (taken >= 0 || Clock::now() >= deadline) return taken;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

std::string alreadyRunningText() {
  return loadString(kIdsAppShortTitle).value_or("") +
         utf8ToCp932(" は既に起動しています。", Unconvertible::Replace).value_or("");
}

InstanceCheck CheckPrevInstance(SingleInstance& instance, InstanceRequestHandler& handler,
                                const std::vector<std::string>& files, bool automated) {
  switch (instance.acquire()) {
    case SingleInstance::Lock::kAcquired:
      // Without a socket the program still runs; later starts then only
      // find the lock.
      (void)instance.listen(handler);
      return InstanceCheck::kOnlyInstance;
    case SingleInstance::Lock::kUnavailable: return InstanceCheck::kOnlyInstance;
    case SingleInstance::Lock::kOtherRuns: break;
  }
  if (!files.empty()) {
    std::vector<InstanceRequest> requests;
    for (const std::string& file : files) requests.push_back({InstanceRequestKind::kCommand, shellOpenRequest(file)});
    if (sendWhenListening(instance.folder(), requests) == static_cast<int>(requests.size())) {
      return InstanceCheck::kFilesHandedOver;
    }
  }
  if (!automated) showMessageBox(nullptr, alreadyRunningText(), kMbOk | kMbIconInformation);
  (void)sendWhenListening(instance.folder(), {{InstanceRequestKind::kActivate, {}}});
  return InstanceCheck::kOtherRuns;
}

}  // namespace quvel::app
