// The program's start-up as a user waits for it: from the exec of quvel
// (offscreen, in a private home, with the data set of $QUVEL_DATA_DIR)
// to the end of its start-up, read from the start-up trace's monotonic
// times (QUVEL_TRACE). Each run is then ended with SIGTERM, untimed.
//
// Warm: the data set and the program's libraries stay in the page cache
// from the run before. Cold: before each run they are dropped from it
// (posix_fadvise DONTNEED on every file of the data folder and of the
// program's bin/ and lib/ folders; pages other processes map stay).
// Skipped without the set.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/fixtures/program_run.h"

namespace {

namespace fs = std::filesystem;
using quvel::app::fixtures::ProgramRun;

double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void dropFromPageCache(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// Seconds from the exec to the end of the start-up; negative on failure.
// The program is then ended, untimed.
double startAndEnd(ProgramRun& run) {
  const double started = monotonicSeconds();
  if (!run.start()) return -1;
  const bool finished = run.waitFor(run.trace(), "Startup finished.", 60);
  const double end = run.traceTime("Startup finished.");
  run.terminate(60);
  return finished && end >= 0 ? end - started : -1;
}

void startUp(benchmark::State& state, bool cold) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (data == nullptr || !fs::exists(fs::path(data) / "dict.version")) {
    state.SkipWithError("no generated data set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return;
  }
  const fs::path programFolder = fs::path(QUVEL_PROGRAM).parent_path();
  ProgramRun run(QUVEL_PROGRAM, data);
  for (auto _ : state) {
    if (cold) {
      dropFromPageCache(data);
      dropFromPageCache(programFolder);
      dropFromPageCache(programFolder.parent_path() / "lib");
    }
    const double seconds = startAndEnd(run);
    if (seconds < 0) {
      state.SkipWithError("quvel did not finish its start-up");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

// On a shared machine the fastest repetition is the steadiest figure.
BENCHMARK_CAPTURE(startUp, warm, false)
    ->Name("BM_QuvelStartupWarm")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK_CAPTURE(startUp, cold, true)
    ->Name("BM_QuvelStartupCold")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
