// One running program per user: the lock, its take-over from a dead holder,
// and the requests of later starts over the local socket.

#include "app/main/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>

#include "app/core/tests/test_home.h"
#include "app/main/instance_check.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Requests = std::vector<InstanceRequest>;

// Holders and senders run in one process here, except for the holder that has to be killed, which
// is a forked child. The holder answers from this thread's event loop while the sending call
// blocks, so each exchange puts the sender on another thread and pumps events here until it is
// done. That needs a QCoreApplication, created once unless one exists and kept in statics because
// it refers to its arguments for its whole life. A holder must acquire the lock before it listens,
// and its handler then collects what arrived, in order.
void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "app_main_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

// Puts both kinds of request into one list, so that their order relative to each other can be
// compared.
class RecordingHandler : public InstanceRequestHandler {
 public:
  std::vector<std::string> seen;
  void onShellRequest(const std::string& text) override { seen.push_back(text); }
  void onActivate() override { seen.push_back("activate"); }
};

// Each test has its own lock folder below a temporary home, so tests cannot meet each other's
// locks or sockets.
class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    ensureApplication();
    folder_ = (home_.root() / "run").string();
    fs::create_directories(folder_);
  }

  // Sends `requests` from another thread while this one runs the event
  // loop, until the handler has seen `expected` requests or the sender
  // gave up; the sender's result.
  int send(const Requests& requests, RecordingHandler& handler, std::size_t expected) {
    // Run on this thread, the call would wait for a holder whose events nobody was processing.
    auto sent = std::async(std::launch::async, [&] { return sendInstanceRequests(folder_, requests, 2000); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      const bool done = sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
      // Both conditions are needed: the sender may finish before the handler has been called for
      // its last request. If the handler never sees enough, the loop runs to its deadline.
      if (done && handler.seen.size() >= expected) break;
    }
    // One more pass lets an event still queued reach the handler. This matters when `expected` is
    // 0, where the loop ends as soon as the sender does.
    QCoreApplication::processEvents();
    return sent.get();
  }

  test::TestHome home_;
  std::string folder_;
};

TEST(InstanceFrames, WholeFramesAreTakenAndPartOfOneWaits) {
  const std::string open = instanceFrame({InstanceRequestKind::kCommand, "[open(\"/a.quv\")]"});
  const std::string activate = instanceFrame({InstanceRequestKind::kActivate, ""});
  const std::string both = open + activate;
  // Every possible split of the two frames is tried, from no bytes to all of them, as a socket may
  // deliver any part.
  for (std::size_t cut = 0; cut <= both.size(); ++cut) {
    const InstanceFrames frames = readInstanceFrames(std::string_view(both).substr(0, cut));
    const std::size_t whole = cut < open.size() ? 0 : cut < both.size() ? 1 : 2;
    EXPECT_EQ(frames.requests.size(), whole) << cut;
    // Only whole frames count as consumed; the bytes of a started frame remain for the next read,
    // when the rest has arrived.
    EXPECT_EQ(frames.consumed, whole == 0 ? 0 : whole == 1 ? open.size() : both.size()) << cut;
    EXPECT_FALSE(frames.refused);
  }
  // A frame of an unknown kind is refused before its text arrives.
  const InstanceFrames unknown = readInstanceFrames(open + std::string("\x07\x01\0\0\0", 5));
  // The valid frame in front of the unknown one is still delivered.
  EXPECT_EQ(unknown.requests.size(), 1u);
  EXPECT_TRUE(unknown.refused);
}

TEST_F(SingleInstanceTest, OneHolderAndTakeOverFromADeadOne) {
  SingleInstance first(folder_, ::getuid());
  ASSERT_EQ(first.acquire(), SingleInstance::Lock::kAcquired);
  SingleInstance second(folder_, ::getuid());
  EXPECT_EQ(second.acquire(), SingleInstance::Lock::kOtherRuns);
  first.release();
  EXPECT_EQ(second.acquire(), SingleInstance::Lock::kAcquired);
  second.release();

  // A holder killed while listening leaves its lock and its socket behind.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance dying(folder_, ::getuid());
    RecordingHandler handler;
    // SIGKILL runs no destructors, so neither release() nor any other clean-up happens. If the
    // lock or the socket could not be had, the child exits normally instead and the WIFSIGNALED
    // check below fails.
    if (dying.acquire() == SingleInstance::Lock::kAcquired && dying.listen(handler)) ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(fs::exists(fs::path(folder_) / kInstanceLockName));
  SingleInstance next(folder_, ::getuid());
  EXPECT_EQ(next.acquire(), SingleInstance::Lock::kAcquired);
  RecordingHandler handler;
  // Listening has to succeed although the dead holder's socket is still in the folder.
  EXPECT_TRUE(next.listen(handler));
  next.release();
  EXPECT_FALSE(fs::exists(fs::path(folder_) / kInstanceLockName));

  // Without a folder there is no lock to be had.
  EXPECT_EQ(SingleInstance("", ::getuid()).acquire(), SingleInstance::Lock::kUnavailable);
}

TEST_F(SingleInstanceTest, RequestsReachTheHolderInOrder) {
  SingleInstance holder(folder_, ::getuid());
  ASSERT_EQ(holder.acquire(), SingleInstance::Lock::kAcquired);
  RecordingHandler handler;
  ASSERT_TRUE(holder.listen(handler));
  const Requests requests = {
      {InstanceRequestKind::kCommand, "[open(\"/srv/a.quv\")]"},
      // CP932 text arrives as UTF-8.
      {InstanceRequestKind::kCommand, "[open(\"/srv/\x93\xfa.tif\")]"},
      {InstanceRequestKind::kActivate, ""},
  };
  // The result is the number of requests the holder took, not merely the number sent.
  EXPECT_EQ(send(requests, handler, 3), 3);
  EXPECT_EQ(handler.seen,
            (std::vector<std::string>{"[open(\"/srv/a.quv\")]", "[open(\"/srv/日.tif\")]", "activate"}));
}

TEST_F(SingleInstanceTest, RefusedRequests) {
  SingleInstance holder(folder_, ::getuid());
  ASSERT_EQ(holder.acquire(), SingleInstance::Lock::kAcquired);
  RecordingHandler handler;
  ASSERT_TRUE(holder.listen(handler));
  struct Case {
    const char* what;
    std::string text;
  };
  // The first text is 11 bytes over the limit, from the command's wording around the run of
  // letters. The last check of this test sends exactly the limit, which is accepted.
  const Case cases[] = {
      {"over 64 KiB", "[open(\"/" + std::string(kMaxInstanceRequestBytes, 'a') + "\")]"},
      {"a control byte", std::string("[open(\"/a\x01.quv\")]")},
      {"neither UTF-8 nor CP932", std::string("[open(\"/a\xff\xfe.quv\")]")},
  };
  for (const Case& c : cases) {
    // The refused request ends the connection: what follows is not taken.
    const Requests requests = {{InstanceRequestKind::kCommand, c.text}, {InstanceRequestKind::kActivate, ""}};
    // The valid activation after each bad command must not be taken either, hence 0 and not 1.
    EXPECT_EQ(send(requests, handler, 0), 0) << c.what;
  }
  EXPECT_TRUE(handler.seen.empty());
  // Also shows that three refused connections have not stopped the holder from listening.
  EXPECT_EQ(send({{InstanceRequestKind::kCommand, std::string(kMaxInstanceRequestBytes, 'a')}}, handler, 1), 1);
}

TEST_F(SingleInstanceTest, AnotherUsersConnectionIsRefused) {
  // The holder takes only a user this test is not.
  SingleInstance holder(folder_, ::getuid() + 1);
  ASSERT_EQ(holder.acquire(), SingleInstance::Lock::kAcquired);
  RecordingHandler handler;
  ASSERT_TRUE(holder.listen(handler));
  // Nothing reaches the handler, so the wait for one request lasts the full five seconds, which
  // leaves time for a wrongly accepted one to show. A lost connection may be reported as 0 or as a
  // negative number.
  EXPECT_LE(send({{InstanceRequestKind::kActivate, ""}}, handler, 1), 0);
  EXPECT_TRUE(handler.seen.empty());
  // No holder at all: no connection.
  holder.release();
  // With nobody listening the result is -1, distinct from the 0 of a holder that took nothing.
  EXPECT_EQ(sendInstanceRequests(folder_, {{InstanceRequestKind::kActivate, ""}}, 200), -1);
}

TEST_F(SingleInstanceTest, PrivateRuntimeFolder) {
  const fs::path expected = home_.runtimeFolder() / kInstanceFolderName;

  // The call creates the folder as well as naming it; the stat below relies on that.
  EXPECT_EQ(instanceFolder(), expected.string());
  struct stat st {};
  ASSERT_EQ(::stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Opened up by someone: closed again.
  fs::permissions(expected, fs::perms::all);
  EXPECT_EQ(instanceFolder(), expected.string());
  ASSERT_EQ(::stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A link in its place is not used.
  fs::remove(expected);
  fs::create_directory_symlink(home_.root(), expected);
  // The empty name leads to Lock::kUnavailable when it is given to a SingleInstance.
  EXPECT_EQ(instanceFolder(), "");
}

TEST_F(SingleInstanceTest, LaterStarts) {
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  SingleInstance first(folder_, ::getuid());
  RecordingHandler handler;
  // This call also starts the listening: the later starts below reach `handler` without a listen()
  // of their own.
  ASSERT_EQ(CheckPrevInstance(first, handler, {}, false), InstanceCheck::kOnlyInstance);

  struct Case {
    std::vector<std::string> files;
    bool automated;
    InstanceCheck result;
    std::vector<std::string> seen;
    bool message;
  };
  // Files are handed over as one open command each and without a message. With no files the
  // running program is activated, and the user is told so unless the start was automated.
  const Case cases[] = {
      {{"/srv/a.quv", "/srv/b c.tif"}, false, InstanceCheck::kFilesHandedOver,
       {"[open(\"/srv/a.quv\")]", "[open(\"/srv/b c.tif\")]"}, false},
      {{}, false, InstanceCheck::kOtherRuns, {"activate"}, true},
      {{}, true, InstanceCheck::kOtherRuns, {"activate"}, false},
  };
  for (const Case& c : cases) {
    handler.seen.clear();
    ui.clear();
    SingleInstance later(folder_, ::getuid());
    RecordingHandler unused;
    // Each later start plays a second process, so it runs on its own thread while this one answers
    // as the first instance.
    auto result = std::async(std::launch::async, [&] { return CheckPrevInstance(later, unused, c.files, c.automated); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    // get() joins the other thread's work, so `later` and the messages are read only after the
    // check has finished.
    EXPECT_EQ(result.get(), c.result);
    EXPECT_FALSE(later.held());
    EXPECT_EQ(handler.seen, c.seen);
    ASSERT_EQ(ui.messages().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(cp932ToUtf8(ui.messages()[0].text).value_or(""), "Quorvel PRO は既に起動しています。");
      EXPECT_EQ(ui.messages()[0].icon, ui::MessageIcon::Information);
    }
  }
}

}  // namespace
}  // namespace quvel::app
