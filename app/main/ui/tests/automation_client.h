#pragma once
// A client of the automation object "Quvel.Application" for the tests, on
// the private session bus ctest runs them under (dbus-run-session with
// session-bus.conf):
//   AutomationBusTest    a fixture whose SetUp hands a ProgramRun's private
//                        home to the bus's activation environment, so the
//                        first call starts `quvel --automation` of this
//                        build tree offscreen there; its TearDown ends a
//                        program still running (OcrExitApp).
//   AutomationClient     calls on a connection: call() (the reply or the
//                        error), callOn() (a method of another interface
//                        of the object), callAsync(), number() (the first
//                        value).
//   n(), s()             the bus's "n" and "s" arguments.
//   GdbusCall            `gdbus call` in a process of its own, for an
//                        outside client whose call stays open (QProcess;
//                        needs a running event loop to finish).
//   nameOwned(), waitForName(), programPid(), processGone().

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QMap>
#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main/fixtures/program_run.h"

namespace quvel::app::test {

inline constexpr const char* kAutomationName = "Quvel.Application";
inline constexpr const char* kAutomationPath = "/Quvel/Application";
inline constexpr const char* kAutomationInterface = "Quvel.Application";
// A call may start the program and recognise a page.
inline constexpr int kAutomationCallTimeoutMs = 300000;

inline QVariant n(int value) { return QVariant::fromValue(static_cast<short>(value)); }
inline QVariant s(const std::string& value) { return QString::fromStdString(value); }

// The test's data set ($QUVEL_DATA_DIR).
inline std::filesystem::path automationDataFolder() {
  const char* folder = std::getenv("QUVEL_DATA_DIR");
  return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

// The process's Qt application: the test's own, or a QCoreApplication made
// once.
inline QCoreApplication& qtApplication() {
  if (QCoreApplication* running = QCoreApplication::instance()) return *running;
  static int argc = 1;
  static char name[] = "app_main_automation_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

inline bool nameOwned(QDBusConnection& bus) {
  const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(kAutomationName);
  return owned.isValid() && owned.value();
}

// Waits up to `seconds` for the name to be owned (`owned`) or free.
inline bool waitForName(QDBusConnection& bus, bool owned, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (nameOwned(bus) == owned) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The process that owns the name; 0 when none does.
inline pid_t programPid(QDBusConnection& bus) {
  const QDBusReply<uint> pid = bus.interface()->servicePid(kAutomationName);
  return pid.isValid() ? static_cast<pid_t>(pid.value()) : 0;
}

// True when process `pid` has ended (gone, or a zombie not yet reaped).
inline bool processGone(pid_t pid) {
  const std::string stat = fixtures::fileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// Waits up to `seconds` for process `pid` to end.
inline bool waitForEnd(pid_t pid, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!processGone(pid)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A program the bus starts runs in `run`'s private home, offscreen: the
// bus's activation environment takes the run's variables. The error text,
// empty on success.
inline std::string setActivationEnvironment(QDBusConnection& bus, const fixtures::ProgramRun& run) {
  qDBusRegisterMetaType<QMap<QString, QString>>();
  QMap<QString, QString> environment;
  for (const std::string& entry : run.ownEnvironment()) {
    const std::size_t equals = entry.find('=');
    environment.insert(QString::fromStdString(entry.substr(0, equals)),
                       QString::fromStdString(entry.substr(equals + 1)));
  }
  QDBusMessage update = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus", "UpdateActivationEnvironment");
  update << QVariant::fromValue(environment);
  const QDBusMessage reply = bus.call(update);
  return reply.type() == QDBusMessage::ReplyMessage ? std::string() : reply.errorMessage().toStdString();
}

class AutomationClient {
 public:
  explicit AutomationClient(QDBusConnection bus) : bus_(std::move(bus)) {}

  QDBusConnection& bus() { return bus_; }
  static QDBusMessage message(const char* method, const QVariantList& arguments,
                              const char* interface = kAutomationInterface) {
    QDBusMessage message = QDBusMessage::createMethodCall(kAutomationName, kAutomationPath, interface, method);
    message.setArguments(arguments);
    return message;
  }
  // A method of the automation object; the reply or the error.
  QDBusMessage call(const char* method, const QVariantList& arguments = {}) {
    return callOn(kAutomationInterface, method, arguments);
  }
  // A method of `interface` on the object ("org.freedesktop.DBus.Properties",
  // "org.freedesktop.DBus.Introspectable"); the reply or the error.
  QDBusMessage callOn(const char* interface, const char* method, const QVariantList& arguments = {}) {
    return bus_.call(message(method, arguments, interface), QDBus::Block, kAutomationCallTimeoutMs);
  }
  QDBusPendingCall callAsync(const char* method, const QVariantList& arguments = {}) {
    return bus_.asyncCall(message(method, arguments), kAutomationCallTimeoutMs);
  }
  // The reply's first value as a number, or -1000 for an error or none.
  int number(const char* method, const QVariantList& arguments = {}) {
    const QDBusMessage reply = call(method, arguments);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << reply.errorMessage().toStdString();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1000;
    return reply.arguments().front().toInt();
  }

 private:
  QDBusConnection bus_;
};

// `gdbus call` of `method` with `arguments` (as gdbus parses them) in a
// process of its own; its output is the reply as gdbus prints it.
class GdbusCall {
 public:
  GdbusCall(const std::string& method, const std::vector<std::string>& arguments, int timeoutSeconds = 300) {
    QStringList argv{"call", "--session", "-d", kAutomationName, "-o", kAutomationPath, "-t",
                     QString::number(timeoutSeconds), "-m", QString(kAutomationInterface) + "." + method.c_str()};
    for (const std::string& argument : arguments) argv << QString::fromStdString(argument);
    process_.start("gdbus", argv);
  }
  ~GdbusCall() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  GdbusCall(const GdbusCall&) = delete;
  GdbusCall& operator=(const GdbusCall&) = delete;

  bool finished() const { return process_.state() == QProcess::NotRunning; }
  // Waits (running the event loop) up to `ms` for the end; true when it
  // ended.
  bool wait(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!finished() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return finished();
  }
  // The printed reply ("(int16 0,)\n"), once finished.
  std::string output() { return process_.readAllStandardOutput().toStdString(); }
  std::string errors() { return process_.readAllStandardError().toStdString(); }
  int exitCode() const { return process_.exitCode(); }
  void kill() {
    process_.kill();
    process_.waitForFinished(5000);
  }

 private:
  QProcess process_;
};

inline constexpr const char* kDbusRunSession = "/usr/bin/dbus-run-session";

// `outer` (a run of /bin/sh) starts a session bus of its own, the program
// on it (`quvel --automation` in the run's home), waits until it answers,
// runs `clientScript` (shell commands without single quotes; $G is
// "gdbus call" of the object with a long timeout, so `$G.OcrRecognize`
// calls a method) and ends, which ends that bus. The program's process id
// once the script has run; 0 when the program did not answer within 120 s.
inline pid_t runOnOwnBus(fixtures::ProgramRun& outer, const std::string& clientScript) {
  const std::filesystem::path pidFile = outer.home() / "quvel.pid";
  const std::filesystem::path ready = outer.home() / "ready.txt";
  const std::string inner =
      "\"$0\" --automation & echo $! > \"$1\"; "
      "G=\"gdbus call --session -d Quvel.Application -o /Quvel/Application -t 300 -m Quvel.Application\"; "
      "until dbus-send --session --print-reply --dest=Quvel.Application /Quvel/Application "
      "Quvel.Application.ShowProperty int16:0 >/dev/null 2>&1; do sleep 0.2; done; " +
      (clientScript.empty() ? std::string() : clientScript + "; ") + "echo ready > \"$2\"";
  const std::string script = std::string(kDbusRunSession) + " -- sh -c '" + inner + "' '" + QUVEL_PROGRAM + "' '" +
                             pidFile.string() + "' '" + ready.string() + "'";
  if (!outer.start({"-c", script}) || !outer.waitFor(ready, "ready", 120)) return 0;
  return static_cast<pid_t>(std::stol(fixtures::fileText(pidFile)));
}

// A case of the program the bus starts: SetUp hands the private home over,
// TearDown ends a program that still runs.
class AutomationBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("QUVEL_PRIVATE_BUS") == nullptr) GTEST_SKIP() << "runs under its own session bus (ctest)";
    ASSERT_TRUE(std::filesystem::exists(automationDataFolder() / "dict.version"))
        << "no data set in " << automationDataFolder();
    (void)qtApplication();
    bus_ = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus_.isConnected());
    ASSERT_FALSE(nameOwned(bus_)) << "a program of an earlier case still runs";
    run_ = std::make_unique<fixtures::ProgramRun>(QUVEL_PROGRAM, automationDataFolder());
    const std::string error = setActivationEnvironment(bus_, *run_);
    ASSERT_TRUE(error.empty()) << error;
    client_ = std::make_unique<AutomationClient>(bus_);
  }

  void TearDown() override {
    if (run_ == nullptr || !nameOwned(bus_)) return;
    (void)call("OcrExitApp", {});
    EXPECT_TRUE(waitForName(bus_, false, 60)) << "the program did not end";
  }

  QDBusMessage call(const char* method, const QVariantList& arguments = {}) { return client_->call(method, arguments); }
  int number(const char* method, const QVariantList& arguments = {}) { return client_->number(method, arguments); }

  QDBusConnection bus_{QString()};
  std::unique_ptr<fixtures::ProgramRun> run_;
  std::unique_ptr<AutomationClient> client_;
};

}  // namespace quvel::app::test
