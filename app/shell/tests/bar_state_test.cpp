// Stored bar states: the version that is written once and ignored once,
// and a layout that names a bar the frame no longer has.

#include "app/shell/bar_state.h"

#include <gtest/gtest.h>

#include "app/core/tests/test_home.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

TEST(BarState, AnOlderVersionIsIgnoredOnceAndReplaced) {
  test::TestHome home;
  profile::ProfileStore& store = home.profile();
  EXPECT_EQ(CheckBarStateVersion(store, "MainBarPos"), 0);
  EXPECT_EQ(store.getInt("MainBarPos-Summary", "Version", 0), 2);
  EXPECT_EQ(CheckBarStateVersion(store, "MainBarPos"), 1);
  ASSERT_TRUE(store.writeInt("MainBarPos-Summary", "Version", 1));
  EXPECT_EQ(CheckBarStateVersion(store, "MainBarPos"), 0);
}

TEST(BarState, ALayoutIsVerifiedAgainstTheFramesBars) {
  test::TestHome home;
  profile::ProfileStore& store = home.profile();
  const std::vector<std::string> bars{"MainToolBar", "HelpToolBar", "ListBar"};
  EXPECT_EQ(VerifyBarState(store, "MainBarPos", bars), 0);  // nothing stored
  ASSERT_TRUE(saveBarState(store, "MainBarPos", {1, 2, 3}, {"MainToolBar", "ListBar"}));
  EXPECT_EQ(VerifyBarState(store, "MainBarPos", bars), 1);
  EXPECT_EQ(loadBarState(store, "MainBarPos"), (std::vector<std::uint8_t>{1, 2, 3}));
  // A bar that is gone.
  EXPECT_EQ(VerifyBarState(store, "MainBarPos", {"MainToolBar"}), 0);
  // Another frame's name is another state.
  EXPECT_EQ(VerifyBarState(store, "PictBarPos", bars), 0);
}

}  // namespace
}  // namespace quvel::app::shell
