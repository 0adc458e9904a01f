/*
 * Checks that SetRunMode stores the mode and calls back into the host for layout and scanner
 * state, and that RunModeScope puts back the mode it replaced. RecordingHost logs the callbacks in
 * order, so the tests compare plain lists.
 */
#include "app/shell/run_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quvel::app::shell {
namespace {

class RecordingHost : public RunModeHost {
 public:
  void recalcLayout() override { calls.push_back("frame"); }
  void relayoutImageFrame() override { calls.push_back("image"); }
  void relayoutTextFrames() override { calls.push_back("text"); }
  void setScannerEnabled(int flag) override {
    calls.push_back("scanner");
    flags.push_back(flag);
  }
  std::vector<std::string> calls;
  std::vector<int> flags;
};

TEST(RunMode, ScannerFlagFollowsEveryChange) {
  RecordingHost host;
  RunMode runMode(host);
  EXPECT_EQ(runMode.GetRunMode(), 0);
  // Only mode 0 in this list gives scanner flag 1. The first entry sets 0 over the initial 0 and
  // still yields a flag, so an unchanged mode is not skipped.
  for (int mode : {0, 4, 0, 32, 3, 0}) {
    runMode.SetRunMode(mode);
    EXPECT_EQ(runMode.GetRunMode(), mode);
  }
  EXPECT_EQ(host.flags, (std::vector<int>{1, 0, 1, 0, 0, 1}));
  EXPECT_EQ(runMode.scannerFlag(), 1);
  // the frame first, then the child frames, the scanner last
  EXPECT_EQ(std::vector<std::string>(host.calls.begin(), host.calls.begin() + 4),
            (std::vector<std::string>{"frame", "image", "text", "scanner"}));
}

TEST(RunMode, ScopeRestoresTheModeItFound) {
  RecordingHost host;
  RunMode runMode(host);
  runMode.SetRunMode(32);
  {
    RunModeScope busy(runMode, 4);
    EXPECT_EQ(runMode.GetRunMode(), 4);
    {
      RunModeScope inner(runMode, 16);
      EXPECT_EQ(runMode.GetRunMode(), 16);
    }
    // The inner scope gives back 4, the mode it found, not 32.
    EXPECT_EQ(runMode.GetRunMode(), 4);
  }
  EXPECT_EQ(runMode.GetRunMode(), 32);
  EXPECT_EQ(runMode.scannerFlag(), 0);
}

}  // namespace
}  // namespace quvel::app::shell
