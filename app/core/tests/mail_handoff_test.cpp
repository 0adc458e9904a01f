// The mail hand-off's arguments, checks and messages, and the text read
// from shared memory.

#include "app/core/mail_handoff.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <functional>

#include "app/core/shared_memory_text.h"
#include "app/core/tests/test_home.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// A launcher that records what it is asked to start.
class RecordingLauncher : public MailLauncher {
 public:
  bool installed() override { return isInstalled; }
  bool start(const Args& arguments, std::function<void()> failed) override {
    started.push_back(arguments);
    onFailure = std::move(failed);
    return starts;
  }
  bool isInstalled = true;
  bool starts = true;
  std::vector<Args> started;
  std::function<void()> onFailure;
};

class MailHandoff : public ::testing::Test {
 protected:
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : ui_.messages()) texts.push_back(cp932ToUtf8(m.text).value_or("?"));
    return texts;
  }
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
  RecordingLauncher launcher_;
};

TEST_F(MailHandoff, SubjectAndBodyWithoutRecipient) {
  SendMailMessage("", sjis("件名"), sjis("本文"), launcher_);
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0], (Args{"xdg-email", "--utf8", "--subject", "件名", "--body", "本文"}));
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(MailHandoff, OnlyAPlainAddressBecomesTheRecipient) {
  struct Case {
    std::string recipient;
    bool passed;
  } const cases[] = {
      {"taro@example.jp", true},
      {"-x", false},                     // an option of the mail program
      {"--attach=/etc/passwd", false},
      {"a@b?attach=x.pdf", false},       // headers and attachments of a mailto URL
      {"a@b&attach=x.pdf", false},
      {"mailto:a@b", false},             // a scheme
      {"file:///etc/passwd", false},
      {"a@b\nBcc: c@d", false},          // control characters and spaces
      {"a @b", false},
  };
  for (const Case& c : cases) {
    const Args args = mailArguments(sjis(c.recipient), "s", "b");
    ASSERT_GE(args.size(), 6u);
    EXPECT_EQ(args.size() == 7 && args[6] == c.recipient, c.passed) << c.recipient;
    EXPECT_EQ(args.size(), c.passed ? 7u : 6u) << c.recipient;
  }
}

TEST_F(MailHandoff, NoMailProgramStopsWithAMessage) {
  launcher_.isInstalled = false;
  EXPECT_FALSE(IsMapiEnabled(launcher_));
  SendMailMessage("a@b", "s", "b", launcher_);
  EXPECT_TRUE(launcher_.started.empty());
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"MAPIがインストールされていません。",
                                                       "MAPIがインストールされていません。"}));
}

TEST_F(MailHandoff, AFailedStartOrStatusSaysTheSendFailed) {
  launcher_.starts = false;
  SendMailMessage("", "s", "b", launcher_);
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"メールの送信に失敗しました。"}));
  launcher_.starts = true;
  SendMailMessage("", "s", "b", launcher_);
  EXPECT_EQ(ui_.messages().size(), 1u) << "nothing until the mail program ends";
  launcher_.onFailure();
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"メールの送信に失敗しました。", "メールの送信に失敗しました。"}));
}

// The program's launcher with a stand-in "xdg-email" on the PATH that
// writes its arguments, one per line, and ends with the status it is told.
// The stand-in reads its status before it writes the record, so a send
// that has written its record can no longer take the next send's status.
TEST_F(MailHandoff, TheMailProgramGetsEachTextAsOneArgument) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  test::TestHome home;
  const fs::path bin = home.root() / "bin";
  const fs::path record = home.root() / "arguments.txt";
  const std::string tmp = record.string() + ".tmp";
  test::writeFile(bin / "xdg-email", "#!/bin/sh\nstatus=$(cat '" + (home.root() / "status").string() +
                                         "')\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + tmp +
                                         "'\nmv '" + tmp + "' '" + record.string() + "'\nexit \"$status\"\n");
  fs::permissions(bin / "xdg-email", fs::perms::owner_all);
  home.setVariable("PATH", bin.string() + ":/usr/bin:/bin");
  // Sends, then runs the events until the stand-in has written its
  // arguments and `messages` boxes were shown (or thirty seconds passed:
  // a loaded machine starts the shell slowly).
  const auto sendAndWait = [&](const std::string& status, std::size_t messages) {
    test::writeFile(home.root() / "status", status);
    fs::remove(record);
    SendMailMessage(sjis("a@b"), sjis("件名 $(touch x)"), sjis("本文'; echo \"1\n2"), xdgEmailLauncher());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && !(fs::exists(record) && ui_.messages().size() >= messages)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
  };

  ASSERT_TRUE(IsMapiEnabled());
  sendAndWait("0", 0);
  EXPECT_EQ(test::readFile(record), "--utf8\n--subject\n件名 $(touch x)\n--body\n本文'; echo \"1\n2\na@b\n");
  EXPECT_TRUE(ui_.messages().empty());
  sendAndWait("3", 1);
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"メールの送信に失敗しました。"}));
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

// A shared-memory object of the user with `bytes`, removed at the end.
class SharedObject {
 public:
  SharedObject(int id, const std::string& bytes) : name_("/RU3SHAREDFILE" + std::to_string(id)) {
    const int fd = shm_open(name_.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
  }
  ~SharedObject() { shm_unlink(name_.c_str()); }

 private:
  std::string name_;
};

TEST(SharedMemoryText, ReadsTheTextUpToItsEnd) {
  const int id = 700000 + getpid() % 100000;  // apart from other runs
  EXPECT_EQ(ReadSharedMemoryText(id), "");    // no object
  {
    const SharedObject object(id, sjis("名刺データ") + std::string(1, '\0') + "after the end");
    EXPECT_EQ(ReadSharedMemoryText(id), sjis("名刺データ"));
  }
  {
    // No end within the first 64 KiB: cut there, never half a character.
    std::string big(kSharedTextMaxBytes - 1, 'a');
    big += sjis("字") + "tail";
    const SharedObject object(id, big);
    EXPECT_EQ(ReadSharedMemoryText(id), std::string(kSharedTextMaxBytes - 1, 'a'));
  }
  {
    const SharedObject object(id, "");
    EXPECT_EQ(ReadSharedMemoryText(id), "");
  }
}

}  // namespace
}  // namespace quvel::app
