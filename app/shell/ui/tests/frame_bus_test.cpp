// The frame's object on a private session bus (the test runs under
// dbus-run-session): the program's name, the methods as another program of
// the user calls them, the camera import tried again while busy.

#include "app/shell/ui/frame_bus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/frame_messages.h"
#include "app/shell/tests/fake_frame_requests.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

// Puts both ends of the bus into one process: the session connection owns the name and the object,
// while client_ calls them through a connection of its own.
class FrameBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves SetUp at once, but TearDown still runs. That is why it tests client_ and
    // folder_ before using them.
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    // The process id keeps the folders of test programs running at the same time apart.
    folder_ = fs::temp_directory_path() / ("quvel-bus-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "p.png") << "x";
    std::ofstream(folder_ / "notes.txt") << "x";
    ASSERT_TRUE(requestApplicationBusName(QDBusConnection::sessionBus()));
    object_ = std::make_unique<FrameBusObject>(frame_, nullptr);
    ASSERT_TRUE(object_->Register(QDBusConnection::sessionBus()));
    // Another program of the user: its own connection.
    client_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client")));
  }
  void TearDown() override {
    if (client_) QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    client_.reset();
    // The path and the name belong to the shared session connection, which outlives the test, so
    // they are given back here; otherwise the next SetUp would start with them still taken. The
    // object leaves the bus before it is destroyed.
    QDBusConnection::sessionBus().unregisterObject(kMainFrameBusPath);
    QDBusConnection::sessionBus().unregisterService(kApplicationBusName);
    object_.reset();
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  // The call as the other program makes it; the frame's side answers from
  // this thread's event loop meanwhile.
  QDBusMessage send(const char* method, const QString& argument) {
    QDBusMessage message = QDBusMessage::createMethodCall(kApplicationBusName, kMainFrameBusPath,
                                                          kMainFrameBusInterface, QString::fromLatin1(method));
    message << argument;
    // With a plain blocking call this thread would wait for an answer that only its own event loop
    // can produce, until the call timed out.
    return client_->call(message, QDBus::BlockWithGui);
  }
  template <typename T>
  QDBusReply<T> call(const char* method, const QString& argument) {
    // The conversion to QDBusReply also checks the type: an error or a result other than T makes
    // the reply invalid.
    return send(method, argument);
  }
  QString path(const char* name) const { return QString::fromStdString((folder_ / name).string()); }

  FakeFrameRequests frame_;
  fs::path folder_;
  std::unique_ptr<FrameBusObject> object_;
  std::unique_ptr<QDBusConnection> client_;
};

TEST_F(FrameBus, ExecuteByLengthAndWindowState) {
  const QString open = QStringLiteral("[open(\"%1\")]").arg(path("p.png"));
  // A command of 520 characters is refused with false. The disabled window further down differs:
  // it answers true but runs nothing.
  QDBusReply<bool> reply = call<bool>("Execute", QString(520, QLatin1Char('a')));
  ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
  EXPECT_FALSE(reply.value());
  frame_.enabled = false;
  reply = call<bool>("Execute", open);
  EXPECT_TRUE(reply.isValid() && reply.value());
  EXPECT_TRUE(frame_.calls.empty());
  frame_.enabled = true;
  reply = call<bool>("Execute", open);
  EXPECT_TRUE(reply.isValid() && reply.value());
  EXPECT_EQ(frame_.calls, std::vector<std::string>{"run " + open.toStdString()});
}

TEST_F(FrameBus, OpenImageFileTakesOnlyAbsoluteImageFiles) {
  // path("") names the folder itself, so the four cases are a relative path, a wrong file type, a
  // missing file and a directory.
  for (const QString& refused : {QStringLiteral("p.png"), path("notes.txt"), path("missing.png"), path("")}) {
    const QDBusReply<bool> reply = call<bool>("OpenImageFile", refused);
    // A refusal is an ordinary false answer, not a bus error, so both are checked.
    ASSERT_TRUE(reply.isValid());
    EXPECT_FALSE(reply.value()) << refused.toStdString();
  }
  frame_.runMode = 3;
  // The same file is accepted once the mode is 0, so here only the run mode can be the reason for
  // the refusal.
  EXPECT_FALSE(call<bool>("OpenImageFile", path("p.png")).value());
  EXPECT_TRUE(frame_.calls.empty());
  frame_.runMode = 0;
  EXPECT_TRUE(call<bool>("OpenImageFile", path("p.png")).value());
  EXPECT_EQ(frame_.calls, std::vector<std::string>{"open " + (folder_ / "p.png").string()});
}

TEST_F(FrameBus, CameraImportWaitsForTheIdleFrame) {
  frame_.runMode = 1;
  send("CameraImport", QStringLiteral("/media/card"));
  // Sent while busy as well, so a relative path kept for later would show up as a second entry in
  // the final check.
  send("CameraImport", QStringLiteral("relative/card"));
  EXPECT_TRUE(frame_.calls.empty());
  // Waits past one retry while still busy; the request must survive that failed attempt to be
  // served by a later one.
  QTest::qWait(kCameraImportRetryMs + 200);
  EXPECT_TRUE(frame_.calls.empty());  // still busy
  frame_.runMode = 0;
  QTest::qWait(kCameraImportRetryMs + 200);
  // Exactly one call: the import is not repeated once it has gone through.
  EXPECT_EQ(frame_.calls, std::vector<std::string>{"camera /media/card"});
}

TEST_F(FrameBus, ASecondProgramDoesNotGetTheName) {
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
  // SetUp already holds the name on the session connection, and a bus name has one owner at a
  // time.
  EXPECT_FALSE(requestApplicationBusName(other));
  QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

}  // namespace
}  // namespace quvel::app::shell
