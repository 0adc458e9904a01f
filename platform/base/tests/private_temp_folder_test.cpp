/*
 * Checks that a PrivateTempFolder is made with mode 0700 under TMPDIR, goes with its contents when
 * the object does, and reports ok() false with an empty path when it cannot be made.
 */
#include "platform/base/private_temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/tests/scoped_env.h"

namespace fs = std::filesystem;
using quvel::PrivateTempFolder;

namespace {

TEST(PrivateTempFolder, IsMadeForTheUserAloneAndRemovedWithItsFiles) {
  // Outlives the folder object, so the path can be looked up after the destructor has run.
  fs::path made;
  {
    const PrivateTempFolder folder("private-temp-test-");
    ASSERT_TRUE(folder.ok());
    made = folder.path();
    EXPECT_EQ(made.filename().string().rfind("private-temp-test-", 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::create_directories(made / "inner");
    std::ofstream(made / "inner" / "x.bin") << "x";
  }
  EXPECT_FALSE(fs::exists(made));
}

TEST(PrivateTempFolder, FollowsAnAbsoluteTmpdirAndFailsWhereItCannotBeMade) {
  const PrivateTempFolder outer("private-temp-test-");
  ASSERT_TRUE(outer.ok());
  {
    // Limited to this block, so TMPDIR is put back before the next case sets it.
    const quvel::testing::ScopedEnv tmpdir("TMPDIR", outer.path().string());
    const PrivateTempFolder inner("inner-");
    ASSERT_TRUE(inner.ok());
    EXPECT_EQ(inner.path().parent_path(), outer.path());
  }
  // Nothing creates this parent folder, so no folder can be made in it.
  const quvel::testing::ScopedEnv missing("TMPDIR", (outer.path() / "missing").string());
  const PrivateTempFolder none("inner-");
  EXPECT_FALSE(none.ok());
  EXPECT_TRUE(none.path().empty());
}

}  // namespace
