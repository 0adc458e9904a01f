// Copying folder trees: links, times, namesakes in the target, failures.

#include "app/settings/folder_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/core/tests/test_home.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh source tree "old" with three files, one link and two nested folders
// called "sub", and an empty target "new". Messages go to the headless UI, so a test can check
// that a copy stayed silent or what it reported.
class FolderCopy : public ::testing::Test {
 protected:
  FolderCopy() {
    fs::create_directories(target_);
    test::writeFile(source_ / "top.txt", "top");
    test::writeFile(source_ / "sub" / "inner.dat", "inner");
    // A folder named like its parent is data like any other.
    test::writeFile(source_ / "sub" / "sub" / "deep.txt", "deep");
    test::writeFile(home_.root() / "outside.txt", "outside");
    // The link points outside the tree, so a copy that followed it would leave a plain file with
    // the text "outside" in the target.
    fs::create_symlink(home_.root() / "outside.txt", source_ / "link.txt");
  }

  // The order of the members matters: both paths are built from home_, and scopedUi_ takes ui_, so
  // it must be made after it and destroyed before it.
  test::TestHome home_;
  fs::path source_ = home_.root() / "old";
  fs::path target_ = home_.root() / "new";
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
};

TEST_F(FolderCopy, CopiesTheTreeWithLinksTimesAndModes) {
  fs::permissions(source_ / "top.txt", fs::perms(0640));
  // utimensat takes the access time first and the modification time second; the 5 nanoseconds show
  // whether the copy keeps more than whole seconds.
  const timespec old[2] = {{1000000000, 0}, {1100000000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (source_ / "sub" / "inner.dat").c_str(), old, 0), 0);
  int counter = 0;
  ASSERT_EQ(CopyFolderTree(target_.string(), source_.string(), false, counter), kCopyDone);
  // Counts top.txt, inner.dat, deep.txt and the link; the two sub-folders add nothing.
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(test::readFile(target_ / "top.txt"), "top");
  EXPECT_EQ(test::readFile(target_ / "sub" / "sub" / "deep.txt"), "deep");
  EXPECT_EQ(fs::status(target_ / "top.txt").permissions(), fs::perms(0640));
  struct stat st {};
  ASSERT_EQ(::stat((target_ / "sub" / "inner.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 5);
  ASSERT_TRUE(fs::is_symlink(target_ / "link.txt")) << "a link stays a link";
  EXPECT_EQ(fs::read_symlink(target_ / "link.txt"), home_.root() / "outside.txt");
  EXPECT_TRUE(ui_.messages().empty());

  // Files only: the sub-folders stay behind.
  const fs::path flat = home_.root() / "flat";
  fs::create_directories(flat);
  ASSERT_EQ(CopyFolderTree(flat.string(), source_.string(), true, counter), kCopyDone);
  EXPECT_TRUE(fs::exists(flat / "top.txt"));
  EXPECT_FALSE(fs::exists(flat / "sub"));

  // Nothing to copy from a folder that is not there.
  EXPECT_EQ(CopyFolderTree(flat.string(), (home_.root() / "none").string(), false, counter), kCopyDone);
}

// The file in the way is kept under the first free number: "older" becomes top(2).txt, and in the
// second round that name is taken, so "oldest" becomes top(3).txt.
TEST_F(FolderCopy, AnOlderNamesakeMovesIntoTheSourceFolder) {
  test::writeFile(target_ / "top.txt", "older");
  int counter = 0;
  ASSERT_EQ(CopyFolderTree(target_.string(), source_.string(), true, counter), kCopyDone);
  EXPECT_EQ(test::readFile(target_ / "top.txt"), "top");
  EXPECT_EQ(test::readFile(source_ / "top(2).txt"), "older");
  EXPECT_FALSE(fs::exists(target_ / "top(2).txt")) << "what moved aside is not copied back";

  test::writeFile(target_ / "top.txt", "oldest");
  ASSERT_EQ(CopyFolderTree(target_.string(), source_.string(), true, counter), kCopyDone);
  EXPECT_EQ(test::readFile(source_ / "top(3).txt"), "oldest");
}

TEST_F(FolderCopy, AFailedFileStopsTheCopyAndIsNamed) {
  // A named pipe is no file to copy; "sub" sorts after it and stays uncopied.
  ASSERT_EQ(::mkfifo((source_ / "pipe").c_str(), 0600), 0);
  fs::create_directories(home_.root() / "copy");
  int counter = 0;
  // CopySubFolder takes the source's parent first and then the target's parent, the reverse of
  // CopyFolderTree, which takes the target first. Entries go in name order: link.txt is copied,
  // pipe fails, and sub is never reached.
  EXPECT_EQ(CopySubFolder(home_.root().string(), (home_.root() / "copy").string(), "old", counter), kCopyFileFailed);
  ASSERT_EQ(ui_.messages().size(), 1u);
  const auto& message = ui_.messages()[0];
  EXPECT_EQ(message.caption, "Error");
  // Message texts are CP932, so the path has to be converted before it is searched for.
  EXPECT_NE(message.text.find(utf8ToCp932((source_ / "pipe").string()).value()), std::string::npos);
  EXPECT_TRUE(fs::exists(home_.root() / "copy" / "old" / "link.txt"));
  EXPECT_FALSE(fs::exists(home_.root() / "copy" / "old" / "pipe"));
  EXPECT_FALSE(fs::exists(home_.root() / "copy" / "old" / "sub"));

  // A file where a target folder belongs.
  test::writeFile(home_.root() / "blocked" / "old", "a file");
  // The target folder "old" cannot be made over a file of that name, which gives a result of its
  // own, distinct from a failed file.
  EXPECT_EQ(CopySubFolder(home_.root().string(), (home_.root() / "blocked").string(), "old", counter),
            kCopyFolderFailed);
}

}  // namespace
}  // namespace quvel::app
