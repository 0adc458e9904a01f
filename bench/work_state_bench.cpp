// The crash backup as it is rewritten after every change: BackupWorkState
// with 1,000 pages in the list, the file flushed to the disk and moved over
// the previous backup each time. Target: under 30 ms. No window exists:
// the headless host stands for them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/core/folder_slots.h"
#include "app/main/headless_work_state_host.h"
#include "app/main/work_state.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::app;

constexpr int kPages = 1000;

void BM_BackupWorkState(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "work-state-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path work = pattern;
  InitFolderSlots();
  SetFolderSlot(kSlotWorkFolder, work.string());

  HeadlessWorkStateHost host;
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
  fs::remove_all(work);
}
BENCHMARK(BM_BackupWorkState)->Unit(benchmark::kMillisecond);

}  // namespace
