// The automation object of a program started for automation in this
// process (offscreen, headless dialogs, a private session bus: ctest runs
// the binary under dbus-run-session; label "data"), called by `gdbus`
// clients in processes of their own: UserEditMode and UserRcgMode are
// answered when the user hands back with the frame's commands 32929 and
// 32933, the program idle and serving other calls meanwhile; an OCR
// document file written by the program's own writer is read by ReadOCRFile
// and refused by OcrFileRead.

#include <gtest/gtest.h>
#include <time.h>

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/page_selection.h"
#include "app/document/ocr_file.h"
#include "app/main/ui/tests/automation_client.h"
#include "app/main/ui/tests/main_window_fixture.h"
#include "app/shell/drop_down_menus.h"
#include "app/shell/ui/command_actions.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::GdbusCall;

constexpr int kReplyMs = 20000;
constexpr const char* kZero = "(int16 0,)\n";

// The processor time this process has used, in seconds.
double cpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the event loop until `done` holds, at most `ms`; whether it held.
template <typename Done>
bool waitUntil(Done done, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

class AutomationUserModes : public test::MainWindowTest {
 protected:
  AutomationUserModes() { delayStart_ = true; }
  void SetUp() override {
    if (std::getenv("QUVEL_PRIVATE_BUS") == nullptr) GTEST_SKIP() << "runs under its own session bus (ctest)";
    test::MainWindowTest::SetUp();
    if (IsSkipped()) return;
    start({"--automation"});
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(app_->IsAutomated());
  }

  // The File menu's item of `command` with `text` (any text when empty);
  // null when there is none.
  QAction* fileMenuItem(int command, const char* text = "") {
    auto* fileMenu = frame_->findChild<QMenu*>("FileMenu");
    if (fileMenu == nullptr) return nullptr;
    for (QAction* action : fileMenu->actions()) {
      if (shell::commandId(action) == command && (*text == '\0' || action->text() == QString::fromUtf8(text)))
        return action;
    }
    return nullptr;
  }
  QAction* backCommand() { return fileMenuItem(shell::kCmdPasteBack, shell::kBackCommandText); }
};

TEST_F(AutomationUserModes, UserEditModeIsAnsweredAtTheBackCommandWhileTheProgramIdles) {
  GdbusCall edit("UserEditMode", {});
  ASSERT_TRUE(waitUntil([this] { return backCommand() != nullptr; }, kReplyMs));
  EXPECT_EQ(frame_->PasteBackResult(), 0);
  // Nothing spins while the user works: a second of waiting takes little
  // of the processor, and another client is answered.
  const double before = cpuSeconds();
  QTest::qWait(1000);
  EXPECT_LT(cpuSeconds() - before, 0.5);
  GdbusCall other("ShowProperty", {"0"});
  ASSERT_TRUE(other.wait(kReplyMs)) << other.errors();
  EXPECT_EQ(other.output(), kZero);
  EXPECT_FALSE(edit.finished());

  frame_->OnCommand(shell::kCmdPasteBack);
  ASSERT_TRUE(edit.wait(kReplyMs));
  EXPECT_EQ(edit.output(), kZero) << edit.errors();
  EXPECT_EQ(frame_->PasteBackResult(), 1);
  EXPECT_EQ(backCommand(), nullptr);
}

// A caller that went away while it waited takes no reply and breaks
// nothing; UserRcgMode puts paste and cancel into the File menu until the
// cancel command ends its wait.
TEST_F(AutomationUserModes, UserRcgModeIsAnsweredAtTheCancelCommandAfterACallerLeft) {
  {
    GdbusCall gone("UserEditMode", {});
    ASSERT_TRUE(waitUntil([this] { return backCommand() != nullptr; }, kReplyMs));
    gone.kill();
  }
  GdbusCall recognise("UserRcgMode", {});
  ASSERT_TRUE(waitUntil([this] { return fileMenuItem(shell::kCmdPasteBackCancel) != nullptr; }, kReplyMs));
  EXPECT_FALSE(frame_->NormalAcquisitionMenu());
  EXPECT_NE(fileMenuItem(shell::kCmdPasteBack, "貼付け(&B)"), nullptr);

  frame_->OnCommand(shell::kCmdPasteBackCancel);
  ASSERT_TRUE(recognise.wait(kReplyMs));
  EXPECT_EQ(recognise.output(), kZero) << recognise.errors();
  EXPECT_EQ(frame_->PasteBackResult(), -1);
  EXPECT_TRUE(frame_->NormalAcquisitionMenu());
  EXPECT_EQ(fileMenuItem(shell::kCmdPasteBackCancel), nullptr);
  EXPECT_EQ(backCommand(), nullptr);
  GdbusCall next("ShowProperty", {"0"});
  ASSERT_TRUE(next.wait(kReplyMs));
  EXPECT_EQ(next.output(), kZero);
}

TEST_F(AutomationUserModes, AnOcrDocumentFileIsReadByReadOcrFileAndNotByOcrFileRead) {
  QImage page(400, 300, QImage::Format_Mono);
  page.fill(1);
  const fs::path image = home_->root() / "page.png";
  ASSERT_TRUE(page.save(QString::fromStdString(image.string())));
  ASSERT_EQ(frame_->LoadImageToView(image.string(), 2, false), 0);
  std::vector<SelectedPageEntry> entries;
  for (const PageRecord& record : frame_->Model().PageList().records())
    entries.push_back({1, static_cast<std::uint16_t>(record.id), "page.png"});
  ASSERT_EQ(entries.size(), 1u);
  const fs::path doc = home_->root() / "doc.quv";
  {
    UniqueGHandle block(makePageSelectionBlock(entries));
    COcrFile writer(app_->OcrHost());
    ASSERT_EQ(writer.Write(doc.string(), 1, block.get(), 0), 1);
  }
  app_->ClearAllPages();
  ASSERT_EQ(frame_->Model().PageList().size(), 0u);

  GdbusCall refused("OcrFileRead", {doc.string()});
  ASSERT_TRUE(refused.wait(kReplyMs));
  EXPECT_EQ(refused.output(), "(int16 -1,)\n") << refused.errors();
  GdbusCall read("ReadOCRFile", {doc.string(), "0"});
  ASSERT_TRUE(read.wait(kReplyMs));
  EXPECT_EQ(read.output(), kZero) << read.errors();
  EXPECT_EQ(frame_->Model().PageList().size(), 1u);
}

}  // namespace
}  // namespace quvel::app
