// The settings store as the program uses it at start and close: a save of
// 400 keys in one batch (one commit of the profile file) and a load of the
// same 400 keys, on the user's profile and on a settings file. The profile
// lies in a temporary folder on the machine's temporary file system; the
// commit's fsync is part of the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/private_folder.h"
#include "platform/profile/profile_store.h"
#include "platform/profile/setting_calls.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::profile;

constexpr int kKeys = 400;

// The keys of a settings save: most in one large section, the rest spread
// over a dozen smaller ones, a third of them strings.
struct SettingKey {
  std::string section;
  std::string key;
  bool isString;
};

std::vector<SettingKey> settingKeys() {
  std::vector<SettingKey> keys;
  for (int i = 0; i < kKeys; ++i) {
    const std::string section = i < 250 ? "Settings" : "Section" + std::to_string(i % 12);
    keys.push_back({section, "SettingKey" + std::to_string(i), i % 3 == 0});
  }
  return keys;
}

void saveAndLoad(benchmark::State& state, bool toFile) {
  const benchfolder::PrivateFolder folder("profile-bench");
  const fs::path settingsFile = folder.path() / "bench.sqv";
  const fs::path* file = toFile ? &settingsFile : nullptr;
  ProfileStore store(folder.path() / "profile.ini");
  const std::vector<SettingKey> keys = settingKeys();
  int round = 0;
  for (auto _ : state) {
    ++round;
    {
      ProfileBatch batch(store);
      for (const SettingKey& k : keys) {
        if (k.isString)
          writeSettingString(store, k.section, k.key, "C:\\Users\\someone\\Documents\\" + std::to_string(round), file);
        else
          writeSettingInt(store, k.section, k.key, round, file);
      }
      if (!batch.commit()) {
        state.SkipWithError(store.lastError().c_str());
        break;
      }
    }
    long sum = 0;
    for (const SettingKey& k : keys) {
      if (k.isString)
        sum += static_cast<long>(readSettingString(store, k.section, k.key, "", file).size());
      else
        sum += readSettingInt(store, k.section, k.key, 0, file);
    }
    benchmark::DoNotOptimize(sum);
  }
}

void profileSaveAndLoad(benchmark::State& state) { saveAndLoad(state, false); }
void settingsFileSaveAndLoad(benchmark::State& state) { saveAndLoad(state, true); }

// Opening the profile written by a save: what start-up pays before its reads.
void profileOpen(benchmark::State& state) {
  const benchfolder::PrivateFolder folder("profile-bench");
  {
    ProfileStore store(folder.path() / "profile.ini");
    ProfileBatch batch(store);
    for (const SettingKey& k : settingKeys()) (void)store.writeString(k.section, k.key, "C:\\Users\\someone\\Documents");
  }
  for (auto _ : state) {
    const ProfileStore store(folder.path() / "profile.ini");
    benchmark::DoNotOptimize(store.getInt("Settings", "SettingKey1", 0));
  }
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// On a shared machine the fastest repetition is the steadiest figure.
BENCHMARK(profileSaveAndLoad)
    ->Name("BM_ProfileSave400Load400")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);
BENCHMARK(settingsFileSaveAndLoad)
    ->Name("BM_SettingsFileSave400Load400")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);
BENCHMARK(profileOpen)->Name("BM_ProfileOpen")->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)
    ->ComputeStatistics("min", fastest);

}  // namespace
