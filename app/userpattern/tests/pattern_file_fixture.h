#pragma once
// A user-pattern file opened empty in a private folder, with the fakes
// around it, for the pattern manager's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/user_patterns.h"

namespace quvel::app::test {

class PatternFileTest : public ::testing::Test {
 protected:
  PatternFileTest() : host(scratch.path()), patterns(recogniser, host) {
    path = scratch.file("user.upt");
    EXPECT_TRUE(patterns.SetUserPatternFile(path));
    EXPECT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadOk);
  }

  ScratchFolder scratch;
  FakeRecogniser recogniser;
  FakeHost host;
  UserPatterns patterns;
  std::string path;
  std::vector<SystemPattern> system;
};

}  // namespace quvel::app::test
