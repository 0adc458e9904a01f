// The automation object "Quvel.Application" called from outside, on a
// private session bus (ctest runs this binary under dbus-run-session with
// session-bus.conf; label "data"): the bus starts the program of this build
// tree from its service file, offscreen, in a private home handed over by
// the bus's activation environment; a program the user started answers as
// one not started for automation; a program started for automation ends
// with its bus.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main/fixtures/program_run.h"
#include "app/main/ui/tests/page_png.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "platform/base/cp932.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;
using fixtures::fileText;
using fixtures::ProgramRun;

constexpr const char* kName = "Quvel.Application";
// Highest character error rate, in percent: the page reader's floor.
constexpr double kCerFloorPercent = 20.0;
// A call may start the program and recognise a page.
constexpr int kCallTimeoutMs = 300000;

fs::path dataFolder() {
  const char* folder = std::getenv("QUVEL_DATA_DIR");
  return folder != nullptr ? fs::path(folder) : fs::path();
}

QCoreApplication& qtApplication() {
  static int argc = 1;
  static char name[] = "app_main_automation_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

bool nameOwned(QDBusConnection& bus) {
  const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(kName);
  return owned.isValid() && owned.value();
}

// Waits up to `seconds` for the name to be owned (`owned`) or free.
bool waitForName(QDBusConnection& bus, bool owned, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (nameOwned(bus) == owned) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The Shift-JIS codes of `text` (UTF-8) that are not spaces or line ends.
std::vector<std::uint16_t> sjisCodes(const QString& text) {
  const std::string sjis = utf8ToCp932(text.toStdString(), Unconvertible::Replace).value_or("");
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(sjis[i]);
    if (isSjisLeadByte(byte) && i + 1 < sjis.size()) {
      const auto code = static_cast<std::uint16_t>((byte << 8) | static_cast<std::uint8_t>(sjis[++i]));
      if (code != 0x8140) codes.push_back(code);
    } else if (byte > ' ') {
      codes.push_back(byte);
    }
  }
  return codes;
}

// True when process `pid` has ended (gone, or a zombie not yet reaped).
bool processGone(pid_t pid) {
  const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

class AutomationBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("QUVEL_PRIVATE_BUS") == nullptr) GTEST_SKIP() << "runs under its own session bus (ctest)";
    ASSERT_TRUE(fs::exists(dataFolder() / "dict.version")) << "no data set in " << dataFolder();
    (void)qtApplication();
    bus_ = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus_.isConnected());
    ASSERT_FALSE(nameOwned(bus_)) << "a program of an earlier case still runs";
    run_ = std::make_unique<ProgramRun>(QUVEL_PROGRAM, dataFolder());
    // A program the bus starts runs in the run's private home, offscreen.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> environment;
    for (const std::string& entry : run_->ownEnvironment()) {
      const std::size_t equals = entry.find('=');
      environment.insert(QString::fromStdString(entry.substr(0, equals)),
                         QString::fromStdString(entry.substr(equals + 1)));
    }
    QDBusMessage update = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "UpdateActivationEnvironment");
    update << QVariant::fromValue(environment);
    const QDBusMessage reply = bus_.call(update);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }

  void TearDown() override {
    if (run_ == nullptr || !nameOwned(bus_)) return;
    (void)call("OcrExitApp", {});
    EXPECT_TRUE(waitForName(bus_, false, 60)) << "the program did not end";
  }

  // A method of the automation object; the reply or the error.
  QDBusMessage call(const char* method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kName, "/Quvel/Application", "Quvel.Application", method);
    message.setArguments(arguments);
    return bus_.call(message, QDBus::Block, kCallTimeoutMs);
  }
  // The reply's first value as a number, or -1000 for an error or none.
  int number(const char* method, const QVariantList& arguments = {}) {
    const QDBusMessage reply = call(method, arguments);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << reply.errorMessage().toStdString();
    return reply.arguments().isEmpty() ? -1000 : reply.arguments().front().toInt();
  }
  static QVariant n(int value) { return QVariant::fromValue(static_cast<short>(value)); }
  static QVariant s(const std::string& value) { return QString::fromStdString(value); }

  QDBusConnection bus_{QString()};
  std::unique_ptr<ProgramRun> run_;
};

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
  const double errorRate = 100.0 * (1.0 - rp::characterAccuracy(rp::joined(page.truthLines), sjisCodes(text)));
  EXPECT_LE(errorRate, kCerFloorPercent) << text.toStdString();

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
  // A bus of its own that ends once the program has started on it.
  const char* runSession = "/usr/bin/dbus-run-session";
  if (!fs::exists(runSession)) GTEST_SKIP() << "no dbus-run-session";
  ProgramRun outer("/bin/sh", dataFolder());
  const fs::path pidFile = outer.home() / "quvel.pid";
  const fs::path ready = outer.home() / "ready.txt";
  // The bus's end once the program answers on it.
  const std::string script =
      std::string(runSession) + " -- sh -c '\"$0\" --automation & echo $! > \"$1\"; " +
      "until dbus-send --session --print-reply --dest=Quvel.Application /Quvel/Application " +
      "Quvel.Application.ShowProperty int16:0 >/dev/null 2>&1; do sleep 0.2; done; echo ready > \"$2\"' '" +
      QUVEL_PROGRAM + "' '" + pidFile.string() + "' '" + ready.string() + "'";
  ASSERT_TRUE(outer.start({"-c", script}));
  ASSERT_TRUE(outer.waitFor(ready, "ready", 120)) << fileText(outer.errors());
  const pid_t program = static_cast<pid_t>(std::stol(fileText(pidFile)));
  // The bus ends with the shell; the program, no child of this process,
  // then ends too.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((outer.alive() || !processGone(program)) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(outer.alive());
  EXPECT_TRUE(processGone(program)) << "the program outlived its bus";
  if (!processGone(program)) ::kill(program, SIGKILL);
}

}  // namespace
}  // namespace quvel::app
