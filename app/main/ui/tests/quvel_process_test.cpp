// The program quvel started as a user starts it, offscreen, in a private
// home: its start-up finishes, SIGTERM ends it normally with its profile
// written and nothing temporary or locked left; without a data set it says
// so, ends with a failure and writes nothing.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A private root with the home and XDG folders of one run.
class ProgramRun {
 public:
  // `dataFolder` empty: an empty folder of the run's own.
  explicit ProgramRun(fs::path dataFolder) {
    std::string pattern = (fs::temp_directory_path() / "quvel-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
    fs::create_directories(root_ / "log");
    if (dataFolder.empty()) {
      dataFolder = root_ / "empty-data";
      fs::create_directories(dataFolder);
    }
    data_ = dataFolder;
    const std::vector<std::pair<std::string, std::string>> own = {
        {"HOME", (root_ / "home").string()},
        {"XDG_CONFIG_HOME", (root_ / "home/.config").string()},
        {"XDG_DATA_HOME", (root_ / "home/.local/share").string()},
        {"XDG_CACHE_HOME", (root_ / "home/.cache").string()},
        {"XDG_RUNTIME_DIR", (root_ / "run").string()},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"QUVEL_TRACE", trace().string()},
        {"QUVEL_DATA_DIR", dataFolder.string()}};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& [name, value] : own) replaced = replaced || entry.rfind(name + "=", 0) == 0;
      if (!replaced) environment_.push_back(entry);
    }
    for (const auto& [name, value] : own) environment_.push_back(name + "=" + value);
  }
  ~ProgramRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path trace() const { return root_ / "log/trace.txt"; }
  fs::path errors() const { return root_ / "log/stderr.txt"; }
  fs::path home() const { return root_ / "home"; }
  const fs::path& data() const { return data_; }

  void start() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> env;
    for (std::string& e : environment_) env.push_back(e.data());
    env.push_back(nullptr);
    char program[] = QUVEL_PROGRAM;
    char* argv[] = {program, nullptr};
    ASSERT_EQ(::posix_spawn(&pid_, program, &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // True once `file` holds `text`, false after `seconds`.
  bool waitFor(const fs::path& file, const std::string& text, int seconds) const {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      if (fileText(file).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Sends SIGTERM (again each second) until the program ends; its wait
  // status, or -1 when it did not end in time.
  int terminate(int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    auto nextSignal = Clock::now();
    while (Clock::now() < end) {
      if (Clock::now() >= nextSignal) {
        ::kill(pid_, SIGTERM);
        nextSignal = Clock::now() + std::chrono::seconds(1);
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // Every regular file the program left in its home.
  std::vector<fs::path> homeFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(home()))
      if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
  }

 private:
  fs::path root_;
  fs::path data_;
  std::vector<std::string> environment_;
  pid_t pid_ = -1;
};

fs::path dataFolder() {
  const char* folder = std::getenv("QUVEL_DATA_DIR");
  return folder != nullptr ? fs::path(folder) : fs::path();
}

void expectNoSanitizerReport(const std::string& errors) {
  for (const char* mark : {"Sanitizer", "runtime error:"}) EXPECT_EQ(errors.find(mark), std::string::npos) << errors;
}

TEST(QuvelProgram, StartsAndEndsNormallyOnSigterm) {
  ASSERT_TRUE(fs::exists(dataFolder() / "dict.version")) << "no data set in " << dataFolder();
  ProgramRun run(dataFolder());
  ASSERT_NO_FATAL_FAILURE(run.start());
  ASSERT_TRUE(run.waitFor(run.trace(), "Startup finished.", 300)) << fileText(run.errors());
  const int status = run.terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(fileText(run.trace()).find("Trace stop."), std::string::npos);

  const fs::path profile = run.home() / ".config/Varnholt/Quorvel PRO/profile.ini";
  EXPECT_NE(fileText(profile).find("[Settings]"), std::string::npos);
  for (const fs::path& file : run.homeFiles()) {
    const std::string name = file.filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << file;
    EXPECT_NE(name.front(), '$') << file;
    if (file.extension() != ".lock") continue;
    // A lock file may stay (the profile's is kept beside it), never held.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file;
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << file;
    ::close(fd);
  }
  expectNoSanitizerReport(fileText(run.errors()));
}

TEST(QuvelProgram, AnEmptyDataFolderIsNamedAndNothingIsWritten) {
  ProgramRun run({});
  ASSERT_NO_FATAL_FAILURE(run.start());
  ASSERT_TRUE(run.waitFor(run.errors(), "認識パターン辞書が見つかりません", 300)) << fileText(run.errors());
  EXPECT_NE(fileText(run.errors()).find(run.data().string()), std::string::npos);
  // The message waits for its OK; a session's end closes it.
  const int status = run.terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_TRUE(run.homeFiles().empty());
  expectNoSanitizerReport(fileText(run.errors()));
}

}  // namespace
}  // namespace quvel::app
