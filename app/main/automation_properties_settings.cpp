// The settings properties of the automation object (automation.h): those
// kept in the main frame's settings alone are coded as data
// (automation_setting_codes.h); here the ones that reach the application,
// the frame's services, the recogniser and the process.

#include <dirent.h>
#include <errno.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/frame_services.h"
#include "app/document/text_document_host.h"
#include "app/main/automation.h"
#include "app/main/automation_setting_codes.h"
#include "app/main/sap_ocr_app.h"
#include "app/settings/settings_values.h"

namespace quvel::app {
namespace {

using P = AutomationProperty;

// Sources of the frame's processing switches.
constexpr int kSourceFile = 2;
constexpr int kSourceScanner = 1;
// Layout-image modes of GetBinMethod.
constexpr int kBinByTextLines = 4;
// The high-accuracy flag of the engine level: item 12 of 処理選択.
constexpr std::size_t kBetterModeItem = 12;
// The nice value of the high priority class.
constexpr int kHighNice = -5;

int sourceOf(AutomationProperty property) {
  switch (property) {
    case P::PostReadBinMethod:
    case P::PostReadAutoReverse:
    case P::PostReadPhotoExtract: return kSourceFile;
    default: return kSourceScanner;
  }
}

int& jEngineLevel(Settings& settings) { return settings.intOf("SpecialFeature", "JEngineLevel"); }

// The threads of this process (the nice value and the policy are per
// thread on Linux).
std::vector<pid_t> processThreads() {
  std::vector<pid_t> threads;
  if (DIR* dir = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(dir)) {
      const pid_t id = static_cast<pid_t>(std::atoi(entry->d_name));
      if (id > 0) threads.push_back(id);
    }
    ::closedir(dir);
  }
  if (threads.empty()) threads.push_back(0);
  return threads;
}

// Every thread in the normal policy at `nice`, or in the idle policy; a
// change the system refuses (a lower nice value without privilege) is left.
void setPriority(bool idle, int nice) {
  for (const pid_t thread : processThreads()) {
    sched_param param{};
    (void)::sched_setscheduler(thread, idle ? SCHED_IDLE : SCHED_OTHER, &param);
    if (!idle) (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice);
  }
}

}  // namespace

short CApplication::ReadSetting(AutomationProperty property) {
  Settings& settings = app_.FrameSettings();
  if (const std::optional<int> value = readSettingProperty(settings, property)) return static_cast<short>(*value);
  FrameServices* services = frameServices();
  const int source = sourceOf(property);
  switch (property) {
    case P::RecgMode: return app_.EngineKind() == kEngineKindMultiLanguage ? 1 : 0;
    case P::PostReadBinMethod:
    case P::PostScanBinMethod:
      // Read as written: 1 for text-line binarisation (mode 4), 0 for the
      // automatic one (mode 2).
      return services != nullptr && services->GetBinMethod(source) == kBinByTextLines ? 1 : 0;
    case P::PostReadAutoReverse:
    case P::PostScanAutoReverse: return static_cast<short>(services != nullptr ? services->GetAutoReverse(source) : 0);
    case P::PostReadPhotoExtract:
    case P::PostScanPhotoExtract:
      return static_cast<short>(services != nullptr ? services->GetPhotoExtract(source) : 0);
    case P::Conv2SingleByteChar: return static_cast<short>(app_.Conv2SingleByteChar());
    case P::RcgJEngineLevel: {
      const int level = jEngineLevel(settings);
      const int base = level == 1 ? 1 : level == 2 ? 3 : 5;
      return static_cast<short>(base + (settings.autoSteps.items[kBetterModeItem] == 1 ? 1 : 0));
    }
    default: return 0;
  }
}

void CApplication::WriteSetting(AutomationProperty property, short value) {
  Settings& settings = app_.FrameSettings();
  if (isSettingsTableProperty(property)) {
    (void)writeSettingProperty(settings, property, value);
    return;
  }
  FrameServices* services = frameServices();
  const int source = sourceOf(property);
  switch (property) {
    case P::RecgMode:
      // The Western multi-language engine is not part of this program: 1
      // leaves the engine as it is; 0 ends a multi-language mode.
      if (value == 0 && app_.EngineKind() != kEngineKindJapanese) app_.FrameHostOf().EndMultiLangMode();
      return;
    case P::PostReadBinMethod:
    case P::PostScanBinMethod:
      if (services != nullptr && (value == 0 || value == 1)) services->SetBinMethod(source, value == 1);
      return;
    case P::PostReadAutoReverse:
    case P::PostScanAutoReverse:
      if (services != nullptr) services->SetAutoReverse(source, value);
      return;
    case P::PostReadPhotoExtract:
    case P::PostScanPhotoExtract:
      if (services != nullptr) services->SetPhotoExtract(source, value);
      return;
    case P::Conv2SingleByteChar:
      if (value >= 0 && value <= 2) app_.SetConv2SingleByteChar(value);
      return;
    case P::RcgJEngineLevel:
      if (value >= 1 && value <= 6) {
        jEngineLevel(settings) = (value + 1) / 2;
        settings.autoSteps.items[kBetterModeItem] = value % 2 == 0 ? 1 : 0;
      }
      // The recogniser follows the level in every case.
      if (const auto setEngine = app_.Recognizer().Calls().setRcgEngin) {
        (void)setEngine(static_cast<std::uint32_t>(jEngineLevel(settings)));
      }
      return;
    default: return;
  }
}

int CApplication::GetProcessPriority() {
  if (::sched_getscheduler(0) == SCHED_IDLE) return -1;
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, 0);
  return errno == 0 && nice < 0 ? 1 : 0;
}

void CApplication::SetProcessPriority(int value) {
  if (value == 0) setPriority(false, 0);
  if (value == 1) setPriority(false, kHighNice);
  if (value == -1) setPriority(true, 0);
}

}  // namespace quvel::app
