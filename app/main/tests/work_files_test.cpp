// Emptying the working folder: the three levels, links, the root.

#include "app/main/work_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/tests/test_home.h"
#include "app/main/tests/unprivileged_files.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::TestHome;
using test::writeFile;

// Builds small trees in a private home, empties them with emptyWorkFolder and compares the files
// left on disk with the returned count of deletions. The path rules are checked through
// workFolderToEmpty, which yields only text, so the file system's root is never handed to the
// function that deletes.
TEST(EmptyWorkFolder, FilesOfThreeLevelsGoFoldersStay) {
  TestHome home;
  const fs::path work = home.root() / "work";
  const struct {
    const char* file;
    bool deleted;
  } cases[] = {
      {"page.tif", true},
      {"$backup$.tmp", true},
      {"FLD/page.fld", true},
      {"FLD/Image/page.bpc", true},
      {"a/b/c/deep.txt", false},
      {"a/b/c/d/deeper.txt", false},
  };
  // page.tif lies on level one, FLD/page.fld on two and FLD/Image/page.bpc on three.
  // a/b/c/deep.txt is on level four and stays, which leaves four deletions.
  for (const auto& c : cases) writeFile(work / c.file, "x");
  int pumps = 0;
  EXPECT_EQ(emptyWorkFolder(work.string(), [&] { ++pumps; }), 4);
  EXPECT_EQ(pumps, 4) << "one pump after each deletion";
  for (const auto& c : cases) EXPECT_EQ(fs::exists(work / c.file), !c.deleted) << c.file;
  for (const char* folder : {"FLD", "FLD/Image", "a", "a/b", "a/b/c"}) EXPECT_TRUE(fs::is_directory(work / folder)) << folder;
}

TEST(EmptyWorkFolder, LinksAreRemovedNeverFollowed) {
  TestHome home;
  const fs::path work = home.root() / "work";
  const fs::path outside = home.root() / "outside";
  writeFile(outside / "keep.txt", "kept");
  writeFile(outside / "sub" / "keep.txt", "kept");
  fs::create_directories(work / "FLD");
  fs::create_directory_symlink(outside, work / "to_outside");
  fs::create_directory_symlink(outside, work / "FLD" / "to_outside");
  fs::create_symlink(outside / "keep.txt", work / "to_file");

  // The pump may be empty. Each removed link counts as one deletion, the folder FLD as none, hence
  // 3.
  EXPECT_EQ(emptyWorkFolder(work.string(), {}), 3);
  for (const char* link : {"to_outside", "FLD/to_outside", "to_file"}) {
    // symlink_status looks at the link itself; a plain exists() follows it and would report a
    // dangling link as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / link))) << link;
  }
  EXPECT_EQ(test::readFile(outside / "keep.txt"), "kept");
  EXPECT_EQ(test::readFile(outside / "sub" / "keep.txt"), "kept");
}

TEST(EmptyWorkFolder, TheRootAndAnEmptyPathAreNeverEmptied) {
  const struct {
    const char* path;
    const char* worked;
  } cases[] = {
      {"", ""}, {"/", ""}, {"//", ""}, {"/./", ""}, {"/work/", "/work"}, {"/work/./FLD//", "/work/FLD"},
  };
  // An empty result means that nothing may be emptied. Otherwise "." parts and doubled or trailing
  // slashes drop out: "/work/./FLD//" becomes "/work/FLD".
  for (const auto& c : cases) EXPECT_EQ(workFolderToEmpty(c.path), c.worked) << c.path;
  EXPECT_EQ(emptyWorkFolder("", {}), 0);
}

TEST(EmptyWorkFolder, AFileThatCannotBeDeletedIsSkipped) {
  TestHome home;
  const fs::path work = home.root() / "work";
  writeFile(work / "a.tif", "x");
  writeFile(work / "locked" / "kept.tif", "x");
  writeFile(work / "z.tif", "x");
  // Open to everyone but the locked folder, whose file cannot be unlinked.
  fs::permissions(home.root(), fs::perms::all);
  fs::permissions(work, fs::perms::all);
  // Write permission is missing for the owner and for others alike, because an ordinary user runs
  // this as the owner and root runs it as nobody.
  fs::permissions(work / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
  int deleted = 0;
  {
    const test::UnprivilegedFiles asUser;
    deleted = emptyWorkFolder(work.string(), {});
  }
  // The failed deletion is neither counted nor ends the run: both files outside the locked folder
  // still go.
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(fs::exists(work / "locked" / "kept.tif"));
  EXPECT_FALSE(fs::exists(work / "a.tif"));
  EXPECT_FALSE(fs::exists(work / "z.tif"));
}

TEST(EmptyWorkFolder, AMissingFolderDeletesNothing) {
  TestHome home;
  EXPECT_EQ(emptyWorkFolder((home.root() / "missing").string(), {}), 0);
}

}  // namespace
}  // namespace quvel::app
