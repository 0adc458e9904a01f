// Two starts of the program by the same user, each a process of its own
// (offscreen, with a private home and runtime folder): the later start
// hands its files to the running one and ends; a start after the running
// one was killed takes its lock over.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>

#include "app/core/tests/test_home.h"

extern char** environ;

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One started program.
class QuvelProcess {
 public:
  QuvelProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const fs::path& folder) {
    std::vector<char*> argv{const_cast<char*>(QUVEL_EXECUTABLE)};
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~QuvelProcess() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      wait(5s);
    }
  }
  QuvelProcess(const QuvelProcess&) = delete;
  QuvelProcess& operator=(const QuvelProcess&) = delete;

  bool running() const { return pid_ > 0 && !status_; }
  // The exit code once the process ended within `limit`; nullopt while it
  // runs (-signal when a signal ended it).
  std::optional<int> wait(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (running()) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        break;
      }
      if (Clock::now() >= deadline) break;
      std::this_thread::sleep_for(20ms);
    }
    return status_;
  }
  void signal(int number) { ::kill(pid_, number); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class InstanceProcessTest : public ::testing::Test {
 protected:
  InstanceProcessTest() {
    const fs::path root = home_.root();
    fs::create_directories(root / "cache");
    fs::create_directories(root / "cwd");
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.starts_with("HOME=") || text.starts_with("XDG_") || text.starts_with("QUVEL_") ||
          text.starts_with("QT_QPA_PLATFORM=")) {
        continue;
      }
      base_.push_back(text);
    }
    base_.push_back("HOME=" + home_.home().string());
    base_.push_back("XDG_CONFIG_HOME=" + home_.configHome().string());
    base_.push_back("XDG_DATA_HOME=" + home_.dataHome().string());
    base_.push_back("XDG_CACHE_HOME=" + (root / "cache").string());
    base_.push_back("XDG_RUNTIME_DIR=" + home_.runtimeFolder().string());
    base_.push_back("QT_QPA_PLATFORM=offscreen");
    base_.push_back("QUVEL_DATA_DIR=" + data_);
  }

  // The environment of a start that traces into `trace`.
  std::vector<std::string> environment(const std::string& trace) const {
    std::vector<std::string> environment = base_;
    environment.push_back("QUVEL_TRACE=" + (home_.root() / trace).string());
    return environment;
  }
  std::unique_ptr<QuvelProcess> start(const std::vector<std::string>& arguments, const std::string& trace) {
    return std::make_unique<QuvelProcess>(arguments, environment(trace), home_.root() / "cwd");
  }
  std::string traceOf(const std::string& trace) const { return test::readFile(home_.root() / trace); }
  // True once the trace holds `text` (within `limit`).
  bool traced(const std::string& trace, const std::string& text, std::chrono::milliseconds limit = 60s) const {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (traceOf(trace).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // Ends the program as a session's end does.
  static void stop(QuvelProcess& process) {
    process.signal(SIGTERM);
    EXPECT_EQ(process.wait(30s), 0);
  }

  // The generated data set, read before the private home points the
  // variable at a folder of its own.
  const std::string data_ = std::getenv("QUVEL_DATA_DIR") != nullptr ? std::getenv("QUVEL_DATA_DIR") : "";
  test::TestHome home_;
  std::vector<std::string> base_;
};

TEST_F(InstanceProcessTest, ALaterStartHandsItsFilesOverAndEnds) {
  auto first = start({}, "first.txt");
  ASSERT_TRUE(traced("first.txt", "Startup finished.")) << traceOf("first.txt");

  const auto began = Clock::now();
  // Files of kinds a request does not open: the running program takes
  // them without a word.
  auto later = start({"notes.xyz", "/srv/scans/p.doc"}, "later.txt");
  EXPECT_EQ(later->wait(10s), 0);
  EXPECT_LT(Clock::now() - began, 2s);
  const std::string cwd = (home_.root() / "cwd").string();
  EXPECT_TRUE(traced("first.txt", "Shell request: [open(\"" + cwd + "/notes.xyz\")]", 5s)) << traceOf("first.txt");
  EXPECT_TRUE(traced("first.txt", "Shell request: [open(\"/srv/scans/p.doc\")]", 5s));
  // The later start never got as far as its own window.
  EXPECT_EQ(traceOf("later.txt").find("MainFrame"), std::string::npos);

  // A start for automation without files raises the running program's
  // window without a word, and ends.
  auto raising = start({"--automation"}, "raising.txt");
  EXPECT_EQ(raising->wait(10s), 0);
  EXPECT_TRUE(traced("first.txt", "Activate request.", 5s));

  stop(*first);
  EXPECT_FALSE(fs::exists(home_.runtimeFolder() / "quvel" / "hQUVPrevInstance.lock"));
  EXPECT_FALSE(fs::exists(home_.runtimeFolder() / "quvel" / "hQUVPrevInstance.socket"));
}

TEST_F(InstanceProcessTest, AStartAfterAKilledOneTakesItsLockOver) {
  auto first = start({}, "first.txt");
  ASSERT_TRUE(traced("first.txt", "Startup finished.")) << traceOf("first.txt");
  first->signal(SIGKILL);
  EXPECT_EQ(first->wait(10s), -SIGKILL);
  ASSERT_TRUE(fs::exists(home_.runtimeFolder() / "quvel" / "hQUVPrevInstance.lock"));

  auto next = start({}, "next.txt");
  EXPECT_TRUE(traced("next.txt", "Startup finished.")) << traceOf("next.txt");
  stop(*next);
}

TEST_F(InstanceProcessTest, ASettingsFileOfTheProgramFolderNamedOnTheCommandLineIsLoaded) {
  // A program folder of its own: the data set's entries and the file.
  const fs::path folder = home_.root() / "program";
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(data_)) {
    fs::create_symlink(entry.path(), folder / entry.path().filename());
  }
  test::writeFile(folder / "job.sqv",
                  "[@]\r\nSettingListVer=1\r\n[Settings]\r\nImageSaveQuality=55\r\nLowQualityImageRecog=1\r\n");
  std::erase_if(base_, [](const std::string& entry) { return entry.starts_with("QUVEL_DATA_DIR="); });
  base_.push_back("QUVEL_DATA_DIR=" + folder.string());

  auto first = start({"/SQV", "job"}, "first.txt");
  ASSERT_TRUE(traced("first.txt", "Startup finished.")) << traceOf("first.txt");
  stop(*first);
  EXPECT_EQ(traceOf("first.txt").find("認識設定ファイル読込み開始"), std::string::npos) << "no \".sqv\" in the name";

  auto second = start({"/sqv", "job.sqv"}, "second.txt");
  ASSERT_TRUE(traced("second.txt", "Startup finished.")) << traceOf("second.txt");
  const std::string trace = traceOf("second.txt");
  EXPECT_NE(trace.find("認識設定ファイル読込み終了"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" 画像の出力品質を55に設定されました"), std::string::npos);
  stop(*second);
  const std::string profile = test::readFile(home_.configHome() / "Varnholt" / "Quorvel PRO" / "profile.ini");
  EXPECT_NE(profile.find("LowQualityImageRecog=int:1"), std::string::npos) << profile;
}

// The program's object on the session bus, as another program of the user
// calls it (run under dbus-run-session; skipped without a session bus).
TEST_F(InstanceProcessTest, TheSessionBusChannelTakesOnlyAbsoluteFilesOfKnownKinds) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
  auto first = start({}, "first.txt");
  ASSERT_TRUE(traced("first.txt", "Startup finished.")) << traceOf("first.txt");
  const auto call = [&](const char* method, const std::string& argument) {
    QDBusMessage message = QDBusMessage::createMethodCall("Quvel.Application", "/Quvel/MainFrame",
                                                          "Quvel.MainFrame", QString::fromLatin1(method));
    message << QString::fromStdString(argument);
    const QDBusMessage reply = bus.call(message, QDBus::Block, 20000);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return !reply.arguments().isEmpty() && reply.arguments().front().toBool();
  };
  const fs::path notes = home_.root() / "notes.txt";
  test::writeFile(notes, "x");
  EXPECT_FALSE(call("Execute", std::string(520, 'a')));
  EXPECT_TRUE(call("Execute", "[open(\"" + notes.string() + "\")]"));
  EXPECT_FALSE(call("OpenImageFile", "p.png"));
  EXPECT_FALSE(call("OpenImageFile", notes.string()));
  // A second program does not get the name.
  const QDBusMessage request = QDBusMessage::createMethodCall(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName");
  const QDBusMessage taken = bus.call(QDBusMessage(request) << QString("Quvel.Application") << 4u);
  ASSERT_FALSE(taken.arguments().isEmpty());
  EXPECT_EQ(taken.arguments().front().toUInt(), 3u);  // exists: not queued, not the owner
  stop(*first);
}

}  // namespace
}  // namespace quvel::app
