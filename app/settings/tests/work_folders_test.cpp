// The working-folder tree, its fallbacks, and the dictionary paths.

#include "app/settings/work_folders.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/core/tests/test_home.h"
#include "app/settings/dictionary_paths.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Checks the working-folder tree, the dictionary paths and the default character-kind file against
// the folders of a TestHome. Each test puts files in place, makes the call and compares the path
// it gets, the folder modes or the file contents. A plain file where a folder belongs steers
// CreateWorkFolders to its next choice, and it does so even for root, whom permission bits would
// not stop. modeOf gives 0 for a path that cannot be read, so a missing folder fails the mode
// check as well.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class WorkFolders : public ::testing::Test {
 protected:
  // Keeps the last fallback inside the test home. The path has to be absolute, because a relative
  // XDG_CACHE_HOME is passed over in favour of HOME.
  WorkFolders() { home_.setVariable("XDG_CACHE_HOME", (home_.root() / "cache").string()); }
  fs::path userData() const { return home_.documents() / "varnholt" / "Quorvel PRO User Data"; }

  // The folder is private and holds every sub-folder.
  static void expectWholeTree(const fs::path& folder) {
    EXPECT_EQ(modeOf(folder), 0700u) << folder;
    // CreateWorkFolders ignores a sub-folder it cannot make and still returns true, so its result
    // alone would not show a missing one.
    for (std::string_view sub : kWorkSubFolders) EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
  }

  test::TestHome home_;
};

TEST_F(WorkFolders, InteractiveAndAutomationStartsUseTheirOwnTree) {
  std::string folder;
  ASSERT_TRUE(CreateWorkFolders(false, folder));
  EXPECT_EQ(folder, (userData() / "_AppData_" / "15.0" / "Temp").string());
  expectWholeTree(folder);

  // An existing tree of another program version, open to everybody, is
  // taken and closed.
  const fs::path automation = userData() / "_AppData_" / "15.0" / "Temp2";
  fs::create_directories(automation);
  // Set explicitly so that the starting mode does not depend on the umask. mkdir then reports
  // EEXIST, and the folder, owned by this user, goes from 0755 to 0700.
  fs::permissions(automation, fs::perms(0755));
  ASSERT_TRUE(CreateWorkFolders(true, folder));
  EXPECT_EQ(folder, automation.string());
  expectWholeTree(folder);
}

TEST_F(WorkFolders, FallsBackToTheProgramFolderThenToTheCache) {
  // A plain file where the application-data folder belongs.
  test::writeFile(userData() / "_AppData_", "in the way");
  std::string folder;
  ASSERT_TRUE(CreateWorkFolders(false, folder));
  EXPECT_EQ(folder, (home_.dataFolder() / "VhoTemp").string());
  expectWholeTree(folder);

  // The program folder does not take it either (an installed share/quvel).
  test::writeFile(home_.dataFolder() / "VhoTemp2", "in the way");
  // "_AppData_" is still blocked by the file written above, so the automation start also fails
  // there first and then meets the blocked "VhoTemp2".
  ASSERT_TRUE(CreateWorkFolders(true, folder));
  EXPECT_EQ(folder, (home_.root() / "cache" / "quvel" / "VhoTemp2").string());
  expectWholeTree(folder);

  // Nowhere to go: the start-up is told.
  fs::remove_all(home_.root() / "cache");
  // The previous start made cache/quvel a folder, so the cache has to be removed before a file can
  // take that name.
  test::writeFile(home_.root() / "cache" / "quvel", "in the way");
  EXPECT_FALSE(CreateWorkFolders(true, folder));
}

TEST_F(WorkFolders, DictionaryPathsAndTheProgramsCopies) {
  test::writeFile(home_.dataFolder() / "pdic", "program pdic");
  Settings settings;
  ASSERT_TRUE(SetDictionaryPaths(settings));
  const std::string dic = (userData() / "Dic").string() + "/";
  const std::string program = home_.dataFolder().string() + "/";
  // The order matters, as the array is compared slot by slot: bdic and the two tables are used
  // straight from the program folder, the other five from the user's Dic folder.
  const std::array<std::string, 8> expected = {dic + "pdic",         program + "bdic",   program + "c_tbl.bin",
                                               program + "s_tbl.bin", dic + "engdic.dic", dic + "filedic.dic",
                                               dic + "Udic",         dic + "UserEdic.dic"};
  EXPECT_EQ(settings.dictionaryPaths, expected);
  EXPECT_EQ(test::readFile(dic + "pdic"), "program pdic") << "copied when absent";
  EXPECT_FALSE(fs::exists(dic + "engdic.dic")) << "the program has none";

  test::writeFile(dic + "pdic", "the user's pdic");
  test::writeFile(home_.dataFolder() / "engdic.dic", "program engdic");
  // The second call meets both cases: pdic exists and is kept, engdic.dic is absent and is copied
  // now that the program has one.
  ASSERT_TRUE(SetDictionaryPaths(settings));
  EXPECT_EQ(test::readFile(dic + "pdic"), "the user's pdic") << "left as it was";
  EXPECT_EQ(test::readFile(dic + "engdic.dic"), "program engdic");
}

TEST_F(WorkFolders, DefaultCharacterKindFileBesideTheProgram) {
  std::string path = "untouched";
  EXPECT_EQ(GetDefaultCharSpecFile(&path), -1);
  EXPECT_EQ(path, "untouched");
  test::writeFile(home_.dataFolder() / "_CharSpecAuto" / "DefCharSpec.csp", "csp");
  // A null path is allowed and only asks whether the file is there: 0 for yes, -1 for no.
  EXPECT_EQ(GetDefaultCharSpecFile(nullptr), 0);
  EXPECT_EQ(GetDefaultCharSpecFile(&path), 0);
  EXPECT_EQ(path, (home_.dataFolder() / "_CharSpecAuto" / "DefCharSpec.csp").string());
}

}  // namespace
}  // namespace quvel::app
