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
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The time of the trace line `text`, or a negative number.
double traceTime(const fs::path& trace, const std::string& text) {
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const std::size_t dash = line.find(" - ");
    if (dash != std::string::npos && line.compare(dash + 3, std::string::npos, text) == 0)
      return std::stod(line.substr(0, dash));
  }
  return -1;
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

class Run {
 public:
  explicit Run(const std::string& data) {
    std::string pattern = (fs::temp_directory_path() / "quvel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
    const std::vector<std::string> own = {"HOME=" + (root_ / "home").string(),
                                          "XDG_CONFIG_HOME=" + (root_ / "home/.config").string(),
                                          "XDG_DATA_HOME=" + (root_ / "home/.local/share").string(),
                                          "XDG_CACHE_HOME=" + (root_ / "home/.cache").string(),
                                          "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                                          "QT_QPA_PLATFORM=offscreen",
                                          "QUVEL_TRACE=" + trace().string(),
                                          "QUVEL_DATA_DIR=" + data};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const bool replaced = std::any_of(own.begin(), own.end(), [&](const std::string& o) {
        return entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
      });
      if (!replaced) environment_.push_back(entry);
    }
    environment_.insert(environment_.end(), own.begin(), own.end());
  }
  ~Run() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path trace() const { return root_ / "trace.txt"; }

  // Seconds from the exec to the end of the start-up; negative on failure.
  double startAndEnd() {
    fs::remove(trace());
    std::vector<char*> env;
    for (std::string& e : environment_) env.push_back(e.data());
    env.push_back(nullptr);
    char program[] = QUVEL_PROGRAM;
    char* argv[] = {program, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const double started = monotonicSeconds();
    const int spawned = ::posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    double finished = -1;
    for (int i = 0; i < 6000 && finished < 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      finished = traceTime(trace(), "Startup finished.");
      int status = 0;
      if (finished < 0 && ::waitpid(pid, &status, WNOHANG) == pid) return -1;
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return finished < 0 ? -1 : finished - started;
  }

 private:
  fs::path root_;
  std::vector<std::string> environment_;
};

void startUp(benchmark::State& state, bool cold) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (data == nullptr || !fs::exists(fs::path(data) / "dict.version")) {
    state.SkipWithError("no generated data set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return;
  }
  const fs::path programFolder = fs::path(QUVEL_PROGRAM).parent_path();
  Run run(data);
  for (auto _ : state) {
    if (cold) {
      dropFromPageCache(data);
      dropFromPageCache(programFolder);
      dropFromPageCache(programFolder.parent_path() / "lib");
    }
    const double seconds = run.startAndEnd();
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
