// The application object's start-up: the order of its steps (from the
// trace), the automated start, the recent-file list's size and a failed
// step.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/tests/app_fixture.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::test {
namespace {

// Drives InitInstance on the fixture's application object and judges each start by its return
// value, the flags left on frame_ and, where the order counts, the trace file. The constructor
// names that file in QUVEL_TRACE and trace() reads it back. A test that reads it first destroys
// the application, because the closing "Trace stop." comes only then.
class Startup : public AppTest {
 protected:
  Startup() { home_.setVariable("QUVEL_TRACE", (home_.root() / "trace.txt").string()); }
  ~Startup() override { unsetenv("QUVEL_TRACE"); }

  // The trace's texts without their times.
  std::vector<std::string> trace() const {
    std::vector<std::string> texts;
    std::ifstream in(home_.root() / "trace.txt");
    for (std::string line; std::getline(in, line);) {
      // Only the first " - " is cut, so a text that holds the same separator keeps it: "t - A - B"
      // gives "A - B". A line without one is kept whole.
      const std::size_t dash = line.find(" - ");
      texts.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
    }
    return texts;
  }
};

// The steps both kinds of start share. After the last one an interactive start goes on to load the
// frame, while an automated start goes straight to the title.
const std::vector<std::string> kFirstSteps = {
    "Trace start.",          "InitCommonControls start.",   "InitInstance start.",
    "CommandLine Parse.",    "Scanner Init start.",         "Make Windows Class start.",
    "StdProfileSetting start.", "MainFrame Init start.",    "MainFrame Menu Init start.",
    "MainFrame Window Creation start.", "DefaultScanner Setting start."};

// Takes a by value, so kFirstSteps itself stays unchanged for the next comparison.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Startup, AnInteractiveStartRunsEveryStepInOrder) {
  ASSERT_TRUE(app().InitInstance());
  EXPECT_TRUE(app().StartupFinished());
  EXPECT_TRUE(frame_->shown);
  EXPECT_FALSE(frame_->loadedAutomated);
  EXPECT_EQ(frame_->title, "Quorvel PRO");
  EXPECT_EQ(app().ExitInstance(), 0);
  app_.reset();
  EXPECT_EQ(trace(), joined(kFirstSteps, {"MainFrame Load start.", "MainFrame Title setting.",
                                          "Not Automation 認識設定ファイル読込みなし", "ObjectFactory Updating.",
                                          "MainFrame Showing.", "Recovery Check.", "Dynamic Menu.",
                                          "CommandLine Analize.", "Init Instance End.", "SetupCloudTrans.",
                                          "Startup finished.", "Trace stop."}));
}

TEST_F(Startup, AnAutomatedStartStaysHidden) {
  // The start raises this process's priority: the test gives it back.
  errno = 0;
  // -1 is a valid niceness as well as the error return; only errno, cleared beforehand, tells the
  // two apart.
  const int niceness = getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(errno, 0);
  for (const char* word : {"/Automation", "/Embedding", "--automation"}) {
    SCOPED_TRACE(word);
    app_.reset();
    // Removed once the previous application is gone, so the comparison below sees the lines of
    // this word's start alone.
    std::filesystem::remove(home_.root() / "trace.txt");
    ASSERT_TRUE(app({word}).InitInstance());
    EXPECT_TRUE(app().IsAutomated());
    EXPECT_TRUE(frame_->loadedAutomated);
    EXPECT_FALSE(frame_->shown);
    EXPECT_FALSE(app().StartupFinished());
    app_.reset();
    EXPECT_EQ(trace(), joined(kFirstSteps, {"MainFrame Title setting.", "Trace stop."}));
    (void)setpriority(PRIO_PROCESS, 0, niceness);
  }
}

TEST_F(Startup, TheRecentFileListHoldsAtMostSixteen) {
  struct Case {
    int stored;  // -1: absent
    int size;
  };
  // The absent case has to come first: the profile lasts for the whole loop, so after any write
  // the default of 5 could no longer be seen. 40 is cut to 16, while 0 is accepted as it is.
  for (const Case c : {Case{-1, 5}, Case{40, 16}, Case{16, 16}, Case{15, 15}, Case{0, 0}}) {
    SCOPED_TRACE(c.stored);
    app_.reset();
    if (c.stored >= 0) {
      ASSERT_TRUE(home_.profile().writeInt("Settings", "nMaxMRU", c.stored));
    }
    ASSERT_TRUE(app().InitInstance());
    EXPECT_EQ(app().RecentFileListSize(), c.size);
  }
}

TEST_F(Startup, AFailedStepEndsTheStartWithAnExitCode) {
  frameMade_ = false;
  EXPECT_FALSE(app().InitInstance());
  EXPECT_EQ(app().ExitInstance(), 1);
  app_.reset();
  // Too little room for the working folder: message 1305 after the frame
  // was shown.
  frameMade_ = true;
  app().SetFreeSpaceProbe([](const std::string&) { return std::optional<std::uint64_t>(1048576u); });
  EXPECT_FALSE(app().InitInstance());
  EXPECT_TRUE(frame_->shown);
  EXPECT_FALSE(app().StartupFinished());
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(app().ExitInstance(), 1);
}

TEST_F(Startup, HelpPrintsTheUsageAndEndsWithoutFailure) {
  testing::internal::CaptureStdout();
  // InitInstance returns false here just as for a failed step; HelpRequested and the exit code 0
  // make the difference. The null frame_ shows that the start ended before a frame was made.
  EXPECT_FALSE(app({"--help"}).InitInstance());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Usage: quvel"), std::string::npos);
  EXPECT_TRUE(app().HelpRequested());
  EXPECT_EQ(app().ExitInstance(), 0);
  EXPECT_EQ(frame_, nullptr);
}

}  // namespace
}  // namespace quvel::app::test
