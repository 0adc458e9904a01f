// The automation service under its clients, called from outside on a
// private session bus (ctest runs this binary under dbus-run-session;
// label "data"): a program whose automated call waits in a question (the
// message switch is on from the start) still ends on SIGTERM and on the
// loss of its bus, and a long call lets a second client's call through
// before it returns.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/main/fixtures/program_run.h"
#include "app/main/ui/tests/automation_client.h"
#include "app/main/ui/tests/page_png.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;
using fixtures::fileText;
using fixtures::ProgramRun;
using test::s;

// How long a program may take to end once told to.
constexpr int kEndSeconds = 10;
// Time for an asynchronous call to reach its question.
constexpr auto kQuestionDelay = std::chrono::milliseconds(1500);

// A rendered page written as `file`; empty without the test font.
fs::path renderedPage(const fs::path& file) {
  std::unique_ptr<dictbuild::FontFace> face = dictbuild::testing::openTestFace("ipa-gothic");
  if (!face) return {};
  rp::Page page;
  rp::renderPage(*face, page);
  return test::writePng(page.image, file);
}

using AutomationService = test::AutomationBusTest;

// Recognising a recognised page again asks whether to overwrite: the call
// waits in that question while the run counts as busy.
TEST_F(AutomationService, AProgramWaitingInAQuestionEndsOnSigterm) {
  const fs::path png = renderedPage(run_->home() / "page.png");
  if (png.empty()) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
  ASSERT_EQ(number("OcrFileRead", {s(png.string())}), 0);
  ASSERT_EQ(number("OcrRecognize"), 0);
  const pid_t program = test::programPid(bus_);
  ASSERT_GT(program, 0);
  QDBusPendingCall asking = client_->callAsync("OcrRecognize");
  std::this_thread::sleep_for(kQuestionDelay);
  EXPECT_FALSE(asking.isFinished()) << "no question was asked";
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  EXPECT_TRUE(test::waitForEnd(program, kEndSeconds)) << "the program outlived SIGTERM";
  if (!test::processGone(program)) ::kill(program, SIGKILL);
  // The question was closed as its Cancel: the call was answered (99), or
  // the program's end came first.
  asking.waitForFinished();
  const QDBusPendingReply<short> reply = asking;
  if (reply.isValid()) EXPECT_EQ(reply.value(), 99);
}

TEST_F(AutomationService, AProgramWaitingInAQuestionEndsWithItsBus) {
  if (!fs::exists(test::kDbusRunSession)) GTEST_SKIP() << "no dbus-run-session";
  ProgramRun outer("/bin/sh", test::automationDataFolder());
  const fs::path png = renderedPage(outer.home() / "page.png");
  if (png.empty()) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
  // A UserEditMode call waits for its reply and the second OcrRecognize
  // in its question when the bus ends.
  const pid_t program = test::runOnOwnBus(
      outer, "$G.OcrFileRead \"" + png.string() + "\" >/dev/null; $G.OcrRecognize >/dev/null; " +
                 "$G.UserEditMode >/dev/null 2>&1 & $G.OcrRecognize >/dev/null 2>&1 & sleep 1.5");
  ASSERT_GT(program, 0) << fileText(outer.errors());
  EXPECT_TRUE(test::waitForEnd(program, 30 + kEndSeconds)) << "the program outlived its bus";
  if (!test::processGone(program)) ::kill(program, SIGKILL);
}

// OcrRecognizeAll on three pages pumps events while it runs: a second
// client's call is answered before it returns.
TEST_F(AutomationService, ASecondClientIsAnsweredWhileAllPagesAreRecognised) {
  const fs::path png = renderedPage(run_->home() / "page1.png");
  if (png.empty()) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
  ASSERT_EQ(number("OcrFileRead", {s(png.string())}), 0);
  for (const char* name : {"page2.png", "page3.png"}) {
    fs::copy_file(png, run_->home() / name);
    ASSERT_EQ(number("OcrFileRead", {s((run_->home() / name).string())}), 0) << name;
  }
  QDBusPendingCall all = client_->callAsync("OcrRecognizeAll");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    test::AutomationClient second(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second-client"));
    ASSERT_TRUE(second.bus().isConnected());
    const QDBusMessage answer = second.call("IsEnableXdwApi");
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_FALSE(answer.arguments().front().toBool());
    EXPECT_FALSE(all.isFinished()) << "the second call was answered only after the recognition";
  }
  QDBusConnection::disconnectFromBus("second-client");
  all.waitForFinished();
  const QDBusPendingReply<short> reply = all;
  ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
  EXPECT_EQ(reply.value(), 0);
}

}  // namespace
}  // namespace quvel::app
