// The crash backup as it is rewritten after every change: BackupWorkState
// with 1,000 pages in the list, the file flushed to the disk and moved over
// the previous backup each time, then every setting saved to the profile
// in a temporary home, as the program does. Target: under 30 ms. No window
// exists: the headless host stands for them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/core/folder_slots.h"
#include "app/core/profile_access.h"
#include "app/main/headless_work_state_host.h"
#include "app/main/work_state.h"
#include "app/settings/settings_io.h"
#include "bench/private_folder.h"
#include "platform/profile/profile_store.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::app;

constexpr int kPages = 1000;

// The headless host that saves the settings into a real profile.
class SavingHost : public HeadlessWorkStateHost {
 public:
  explicit SavingHost(const fs::path& profile) : store_(profile) {
    setProgramProfile(&store_);
    LoadSettings(settings_, store_, nullptr, 0xFFFF, peers_);
  }
  ~SavingHost() override { setProgramProfile(nullptr); }
  void SaveAllSettings() override {
    ++settingsSaves;
    (void)SaveSettings(settings_, store_, nullptr, 0xFFFF, peers_);
  }

 private:
  quvel::profile::ProfileStore store_;
  SettingsPeers peers_;
  Settings settings_;
};

void BM_BackupWorkState(benchmark::State& state) {
  const benchfolder::PrivateFolder folder("work-state-bench");
  if (!folder.made()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path& work = folder.path();
  InitFolderSlots();
  SetFolderSlot(kSlotWorkFolder, work.string());
  benchfolder::makeHomeIn(work);
  SavingHost host(work / "profile.ini");
  host.imageView = true;
  for (int i = 0; i < kPages; ++i) {
    PageRecord record;
    record.dpi = 300;
    record.imagePath = (work / ("scan" + std::to_string(i) + ".tif")).string();
    record.sourcePath = "/home/user/scans/scan" + std::to_string(i) + ".tif";
    host.pageList.AddPageCopy(record);
  }
  WorkStateKeeper keeper(host);
  for (auto _ : state) {
    if (keeper.BackupWorkState() != 1) {
      state.SkipWithError("backup not written");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(work / kCrashBackupFileName));
  FreeFolderSlots();
}
BENCHMARK(BM_BackupWorkState)->Unit(benchmark::kMillisecond);

}  // namespace
