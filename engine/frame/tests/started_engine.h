#pragma once
// The base of the end-to-end tests that start the engine with the generated
// dictionary set ($QUVEL_DATA_DIR) and a user folder of their own, shut it
// down and remove the folder afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/frame/dorvane.h"

namespace dorvane::test {

class StartedEngineTest : public ::testing::Test {
 protected:
  explicit StartedEngineTest(std::string folderPrefix) : prefix_(std::move(folderPrefix)) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    const char* data = std::getenv("QUVEL_DATA_DIR");
    ASSERT_NE(data, nullptr) << "QUVEL_DATA_DIR is not set";
    ASSERT_TRUE(fs::exists(fs::path(data) / "dict.version")) << "no generated dictionary set in " << data;
    user_ = fs::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()));
    fs::create_directories(user_);
    ASSERT_EQ(SetFolderPath(kFolderUserData, user_.c_str()), 0);
    ShowMessage(0);
    ASSERT_EQ(initLayoutParam(nullptr, nullptr, 0, nullptr, 0, 0, 2), 1);
  }
  void TearDown() override {
    PostLayout();
    std::error_code ignored;
    std::filesystem::remove_all(user_, ignored);
  }

  std::filesystem::path user_;

 private:
  std::string prefix_;
};

}  // namespace dorvane::test
