// The application's user-pattern store: what the recognition driver's
// start loads, with the program's host and a recogniser kept in memory.

#include "app/main/user_pattern_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/userpattern/tests/fake_pattern_host.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

TEST(AppUserPatternStore, WithoutAHostLoadsAndDeletesNothing) {
  test::ScratchFolder files;
  AppUserPatternStore store;
  store.DeleteWorkFiles();
  store.LoadUserPatterns(files.file("user.upt"), nullptr, true);
  store.Reload();
  EXPECT_EQ(store.Patterns(), nullptr);
  EXPECT_FALSE(fs::exists(files.file("user.upt")));
}

TEST(AppUserPatternStore, LoadsThePathItIsGivenAndReloadsIt) {
  test::ScratchFolder files;
  test::FakeRecogniser recogniser;
  AppUserPatternStore store;
  auto host = std::make_unique<test::FakeHost>(files.path());
  const fs::path work = host->work;
  store.SetHost(std::move(host), &recogniser);
  ASSERT_NE(store.Patterns(), nullptr);

  const std::string upt = files.file("user.upt");
  store.LoadUserPatterns(upt, nullptr, true);
  EXPECT_EQ(store.Patterns()->GetUserPatternFile(), upt);
  EXPECT_TRUE(fs::exists(upt)) << "a missing file is made, empty";
  EXPECT_EQ(recogniser.changes, 1) << "and attached";

  // After the user data moved: the same file again, attached anew.
  store.Reload();
  EXPECT_EQ(recogniser.changes, 2);

  // A path too long to keep leaves the loaded file in use.
  store.LoadUserPatterns(files.file(std::string(300, 'a')), nullptr, true);
  EXPECT_EQ(store.Patterns()->GetUserPatternFile(), upt);
  EXPECT_EQ(recogniser.changes, 2);

  ASSERT_TRUE(fs::exists(work / kWorkInfo));
  store.DeleteWorkFiles();
  EXPECT_FALSE(fs::exists(work / kWorkInfo));
}

}  // namespace
}  // namespace quvel::app
