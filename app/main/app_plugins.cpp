// The application object's cloud plug-ins and targets.

#include <filesystem>

#include "app/core/file_version.h"
#include "app/core/string_table.h"
#include "app/main/sap_ocr_app.h"
#include "app/settings/settings_values.h"
#include "platform/base/data_folder.h"

namespace quvel::app {
namespace {

// The folder of the executable that holds this code.
std::string executableFolder() {
  return moduleFolder(reinterpret_cast<const void*>(&cloudSlotOfTarget)).string();
}

}  // namespace

int CSapOcrApp::LoadPlugins() {
  return plugins_.LoadPlugins(moduleFolder_.empty() ? executableFolder() : moduleFolder_);
}

void CSapOcrApp::SetupCloudTargets() {
  plugins_.SetupCloudTargets(moduleFolder_.empty() ? executableFolder() : moduleFolder_);
  // The frame's target is the hand-off setting's; it keeps its slot while
  // that has a plug-in.
  if (MainFrame() != nullptr) selectedCloudTarget_ = cloudSlotOfTarget(FrameSettings().intOf("Settings", "CloudKinds"));
  if (plugins_.CloudSlot(selectedCloudTarget_) < 0) selectedCloudTarget_ = plugins_.FirstCloudSlot();
}

int CSapOcrApp::SendToCloud(const std::string& path, int target) {
  CFileVersion version;
  std::string product;
  if (version.Load("/proc/self/exe") != 0) product = version.GetInternalName();
  if (product.empty()) product = loadString(kIdsAppShortTitle).value_or(std::string());
  return plugins_.SendToCloud(path, target, product);
}

}  // namespace quvel::app
