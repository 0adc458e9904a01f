// The main window's settings at start and close: LoadSettings of every
// group and SaveSettings(0xFFFF) in one batch, on a full profile in a
// temporary home (the commit's fsync is part of the save's time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/core/folder_slots.h"
#include "app/core/profile_access.h"
#include "app/settings/settings_io.h"
#include "bench/private_folder.h"
#include "platform/profile/profile_store.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel;

void BM_LoadAndSaveSettings(benchmark::State& state, bool save) {
  // A private home for the program's folders and profile.
  const benchfolder::PrivateFolder home("settings-bench");
  benchfolder::makeHomeIn(home.path());
  profile::ProfileStore store(home.path() / "profile.ini");
  app::setProgramProfile(&store);
  app::InitFolderSlots();
  app::SettingsPeers peers;
  app::Settings settings;
  app::LoadSettings(settings, store, nullptr, 0xFFFF, peers);
  if (!app::SaveSettings(settings, store, nullptr, 0xFFFF, peers)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (save) {
      settings.intOf("Settings", "ImageSaveQuality") ^= 1;  // a real change each time
      benchmark::DoNotOptimize(app::SaveSettings(settings, store, nullptr, 0xFFFF, peers));
    } else {
      app::LoadSettings(settings, store, nullptr, 0xFFFF, peers);
    }
  }
  app::FreeFolderSlots();
  app::setProgramProfile(nullptr);
}

BENCHMARK_CAPTURE(BM_LoadAndSaveSettings, load, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndSaveSettings, save, true)->Unit(benchmark::kMillisecond);

}  // namespace
