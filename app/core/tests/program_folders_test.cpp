// The program's fixed folders and the emptying of a folder tree.

#include "app/core/program_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/core/profile_access.h"
#include "app/core/tests/test_home.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Checks the folder lookups and DeleteFolderTree against real directories. Every test starts with
// its own TestHome, whose documents, data home, root and profile supply the expected locations, so
// results are compared as whole path strings. The lookups write the path into the string passed in
// and return whether they succeeded. Several also create the folder they name, which is why the
// tests look at the disk after the call as well as at the string.
class ProgramFolders : public ::testing::Test {
 protected:
  test::TestHome home_;
};

TEST_F(ProgramFolders, UserDataFolderLiesInDocumentsUnderTheMakersName) {
  std::string path;
  ASSERT_TRUE(GetUserDataFolder(path));
  EXPECT_EQ(path, (home_.documents() / "varnholt" / "Quorvel PRO User Data").string());
  EXPECT_TRUE(fs::is_directory(path));

  ASSERT_TRUE(GetAppDataFolder(path));
  EXPECT_EQ(path, (home_.documents() / "varnholt" / "Quorvel PRO User Data" / "_AppData_" / "15.0").string());
  EXPECT_TRUE(fs::is_directory(path));

  // This folder lies under the data home, not in documents, and has a capital V. The two spellings
  // name different folders on a case-sensitive file system.
  ASSERT_TRUE(GetCompanyAppDataFolder(path));
  EXPECT_EQ(path, (home_.dataHome() / "Varnholt").string());
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(ProgramFolders, TheProfileNamesTheUserDataFolderWhileItExists) {
  const fs::path defaultFolder = home_.documents() / "varnholt" / "Quorvel PRO User Data";
  std::string path;
  ASSERT_TRUE(GetUserDataFolder(path));
  // Falling back to the default leaves an unset profile value unset. Only a value that names a
  // vanished folder is overwritten, as checked at the end.
  EXPECT_EQ(readProfileString("FolderPath", "UserDataFolder"), std::nullopt) << "no value: none written";

  const fs::path chosen = home_.root() / "データ";  // a name the profile keeps in CP932
  fs::create_directories(chosen);
  // The profile holds the name as CP932 bytes, 83 66, 81 5B and 83 5E for its three characters,
  // while the file system has it in UTF-8. The lookup must convert before it tests whether the
  // folder exists.
  ASSERT_TRUE(home_.profile().writeString("FolderPath", "UserDataFolder",
                                          home_.root().string() + "/\x83\x66\x81\x5B\x83\x5E"));
  ASSERT_TRUE(GetUserDataFolder(path));
  EXPECT_EQ(path, chosen.string());

  fs::remove(chosen);
  ASSERT_TRUE(GetUserDataFolder(path));
  EXPECT_EQ(path, defaultFolder.string());
  EXPECT_EQ(readProfileString("FolderPath", "UserDataFolder"), defaultFolder.string()) << "the default replaces it";
}

TEST_F(ProgramFolders, AUserDataFolderDirectlyInDocumentsIsTaken) {
  fs::create_directories(home_.documents() / "Quorvel PRO User Data");
  std::string path;
  ASSERT_TRUE(GetUserDataFolder(path));
  EXPECT_EQ(path, (home_.documents() / "Quorvel PRO User Data").string());
  EXPECT_FALSE(fs::exists(home_.documents() / "varnholt"));
}

TEST_F(ProgramFolders, SpecialFoldersAndTheMakersAllUsersFolder) {
  // The starting value shows that a refused folder number leaves the caller's string alone.
  std::string path = "untouched";
  EXPECT_FALSE(GetSpecialFolderPath(path, 7, true));
  EXPECT_EQ(path, "untouched");
  ASSERT_TRUE(GetSpecialFolderPath(path, kCsidlPersonal, true));
  EXPECT_EQ(path, home_.documents().string());
  ASSERT_TRUE(GetSpecialFolderPath(path, kCsidlCommonAppData, false));
  EXPECT_EQ(path, "/var/lib");

  // The chain below a writable all-users folder; a file in the way fails it.
  ASSERT_TRUE(commonProductFolderIn(home_.root().string(), path));
  EXPECT_EQ(path, (home_.root() / "Varnholt" / "QuorvelPRO").string());
  EXPECT_TRUE(fs::is_directory(path));
  test::writeFile(home_.root() / "blocked" / "Varnholt", "a file");
  EXPECT_FALSE(commonProductFolderIn((home_.root() / "blocked").string(), path));
  // An ordinary user cannot write /var/lib: the caller falls back.
  if (::geteuid() != 0) {
    EXPECT_FALSE(GetCommonProductFolder(path));
  }
}

TEST_F(ProgramFolders, DeleteFolderTreeEmptiesTheTreeAndNeverFollowsALink) {
  const fs::path tree = home_.root() / "work";
  const fs::path outside = home_.root() / "outside";
  test::writeFile(outside / "keep.txt", "keep");
  test::writeFile(tree / "readonly.txt", "r");
  fs::permissions(tree / "readonly.txt", fs::perms::owner_read);
  test::writeFile(tree / "sub" / "deeper" / "x.bin", "x");
  fs::create_directories(tree / "locked" / "inner");
  // Removing "inner" needs write permission on "locked", so for an ordinary user the walk has to
  // restore that permission first.
  fs::permissions(tree / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Both links must be removed as links. A walk that went through this one would delete keep.txt
  // outside the tree.
  fs::create_directory_symlink(outside, tree / "link");
  fs::create_symlink(outside / "keep.txt", tree / "sub" / "file-link");

  // The current directory lies in the tree: it moves up as the walk removes.
  const fs::path before = fs::current_path();
  fs::current_path(tree / "sub" / "deeper");
  const bool emptied = DeleteFolderTree("../..");  // the tree, named from where we are
  const fs::path after = fs::current_path();
  // The current directory belongs to the whole process, so it is put back before any check can
  // fail.
  fs::current_path(before);

  EXPECT_TRUE(emptied);
  EXPECT_TRUE(fs::is_directory(tree));
  EXPECT_TRUE(fs::is_empty(tree));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  // Canonical paths are compared because the home may itself be reached through a link.
  EXPECT_EQ(fs::canonical(after), fs::canonical(tree));

  EXPECT_FALSE(DeleteFolderTree((home_.root() / "missing").string()));
}

}  // namespace
}  // namespace quvel::app
