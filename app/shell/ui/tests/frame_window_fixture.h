#pragma once
// A main frame of type `Frame` made, created and shown over the generated
// data set in a private home (the test skips without a data set), and
// closed again after the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/core/folder_slots.h"
#include "app/core/tests/test_home.h"
#include "app/shell/tests/fake_frame_host.h"

namespace quvel::app::shell {

template <class Frame>
class FrameWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own data set, not the private home's empty one.
    const char* data = std::getenv("QUVEL_DATA_DIR");
    if (data == nullptr || !std::filesystem::exists(std::filesystem::path(data) / "dict.version")) {
      GTEST_SKIP() << "no data set";
    }
    home_ = std::make_unique<test::TestHome>();
    home_->setVariable("QUVEL_DATA_DIR", data);
    home_->setVariable("XDG_CACHE_HOME", (home_->root() / "cache").string());
    host_ = std::make_unique<FakeFrameHost>(home_->profile());
    frame_ = std::make_unique<Frame>(*host_);
    ASSERT_TRUE(frame_->Constructed());
    ASSERT_EQ(frame_->OnCreate(), 0);
    frame_->show();
  }
  void TearDown() override {
    if (frame_) frame_->close();
    frame_.reset();
    host_.reset();
    FreeFolderSlots();
    home_.reset();
  }

  std::unique_ptr<test::TestHome> home_;
  std::unique_ptr<FakeFrameHost> host_;
  std::unique_ptr<Frame> frame_;
};

}  // namespace quvel::app::shell
