// The automation object "Quvel.Application" called from outside, on a
// private session bus (ctest runs this binary under dbus-run-session with
// session-bus.conf; label "data"): the bus starts the program of this build
// tree from its service file, offscreen, in a private home handed over by
// the bus's activation environment; a program the user started answers as
// one not started for automation; a program started for automation ends
// with its bus.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main/fixtures/program_run.h"
#include "app/main/ui/tests/automation_client.h"
#include "app/main/ui/tests/page_png.h"
#include "app/main/ui/tests/read_text_rate.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;
using fixtures::fileText;
using fixtures::ProgramRun;
using test::errorRatePercent;
using test::kCerFloorPercent;
using test::n;
using test::nameOwned;
using test::processGone;
using test::s;
using test::waitForName;

fs::path dataFolder() { return test::automationDataFolder(); }

using AutomationBus = test::AutomationBusTest;

TEST_F(AutomationBus, AStartedProgramReadsARenderedPageAndHandsBackItsTextAndBoxes) {
  std::unique_ptr<dictbuild::FontFace> face = dictbuild::testing::openTestFace("ipa-gothic");
  if (!face) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
  rp::Page page;
  rp::renderPage(*face, page);
  const fs::path png = test::writePng(page.image, run_->home() / "page.png");
  ASSERT_FALSE(png.empty());

  // The first call starts the program; no Setup call yet.
  const QDBusMessage before = call("GetResultCharRect", {n(0)});
  ASSERT_EQ(before.type(), QDBusMessage::ReplyMessage) << before.errorMessage().toStdString();
  ASSERT_EQ(before.arguments().size(), 5);
  EXPECT_EQ(before.arguments().front().toInt(), -1);
  EXPECT_TRUE(nameOwned(bus_));
  EXPECT_EQ(number("OcrInit", {s("")}), 0);

  // OCR document files are not pages of OcrFileRead (ReadOCRFile's).
  EXPECT_EQ(number("OcrFileRead", {s((run_->home() / "doc.quv").string())}), -1);

  ASSERT_EQ(number("OcrFileRead", {s(png.string())}), 0);
  ASSERT_EQ(number("OcrRecognize"), 0);
  const QDBusMessage result = call("OcrGetResult", {});
  ASSERT_FALSE(result.arguments().isEmpty());
  const QString text = result.arguments().front().toString();
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n")));
  EXPECT_LE(errorRatePercent(page, text), kCerFloorPercent) << text.toStdString();

  // Every character has its box on the page; past the last one the empty
  // box.
  const int characters = number("SetupResultRect");
  ASSERT_GT(characters, 0);
  const QDBusMessage first = call("GetResultCharRect", {n(0)});
  ASSERT_EQ(first.arguments().size(), 5);
  EXPECT_EQ(first.arguments()[0].toInt(), 1);
  const int left = first.arguments()[1].toInt();
  const int top = first.arguments()[2].toInt();
  const int right = first.arguments()[3].toInt();
  const int bottom = first.arguments()[4].toInt();
  EXPECT_LT(left, right);
  EXPECT_LT(top, bottom);
  EXPECT_GE(left, 0);
  EXPECT_LE(bottom, page.image.height);
  const QDBusMessage past = call("GetResultCharRect", {n(characters)});
  ASSERT_EQ(past.arguments().size(), 5);
  EXPECT_EQ(past.arguments()[0].toInt(), 1);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(past.arguments()[i].toInt(), 0) << i;

  // OcrExitApp ends it.
  EXPECT_EQ(call("OcrExitApp", {}).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(waitForName(bus_, false, 60));
}

TEST_F(AutomationBus, AWrongSignatureGetsTheBussErrorAndTheNextCallIsAnswered) {
  for (const auto& [method, arguments] : std::vector<std::pair<const char*, QVariantList>>{
           {"GetResultCharRect", {s("0")}}, {"OcrFileRead", {n(1)}}, {"ReadOCRFile", {s("a.quv")}}}) {
    const QDBusMessage reply = call(method, arguments);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << method;
  }
  EXPECT_EQ(number("ShowProperty", {n(0)}), 0);
  const QDBusMessage xdw = call("IsEnableXdwApi", {});
  ASSERT_FALSE(xdw.arguments().isEmpty());
  EXPECT_FALSE(xdw.arguments().front().toBool());
}

TEST_F(AutomationBus, AProgramTheUserStartedIsNotEndedByItsClients) {
  ASSERT_TRUE(run_->start());
  ASSERT_TRUE(run_->waitFor(run_->trace(), "Startup finished.", 300)) << fileText(run_->errors());
  ASSERT_TRUE(waitForName(bus_, true, 30));
  EXPECT_EQ(number("OcrInit", {s("")}), -1);
  EXPECT_EQ(number("OcrTerminate"), -1);
  EXPECT_EQ(number("OcrFileRead", {s("/nowhere/page.png")}), -1);
  // The user's turn needs a program started for automation.
  EXPECT_EQ(number("UserEditMode"), -1);
  EXPECT_EQ(number("UserRcgMode"), -1);
  EXPECT_EQ(call("OcrExitApp", {}).type(), QDBusMessage::ReplyMessage);
  // Still there: the name is held and the methods answer.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(run_->alive());
  EXPECT_EQ(number("ShowProperty", {n(0)}), 0);
  const int status = run_->terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(AutomationBus, AProgramStartedForAutomationEndsWithItsBus) {
  if (!fs::exists(test::kDbusRunSession)) GTEST_SKIP() << "no dbus-run-session";
  ProgramRun outer("/bin/sh", dataFolder());
  const pid_t program = test::runOnOwnBus(outer, "");
  ASSERT_GT(program, 0) << fileText(outer.errors());
  // The bus ends with the shell; the program, no child of this process,
  // then ends too.
  EXPECT_TRUE(test::waitForEnd(program, 60)) << "the program outlived its bus";
  EXPECT_FALSE(outer.alive());
  if (!processGone(program)) ::kill(program, SIGKILL);
}

}  // namespace
}  // namespace quvel::app
