// The folder slots, the paths inside the work and program folders.

#include "app/core/folder_slots.h"

#include <gtest/gtest.h>

#include "app/core/tests/test_home.h"
#include "app/core/work_paths.h"

namespace quvel::app {
namespace {

class FolderSlots : public ::testing::Test {
 protected:
  // The slot table outlives a single test, so each test frees it; the first checks of the tests
  // rely on starting without one.
  void TearDown() override { FreeFolderSlots(); }
  test::TestHome home_;
};

TEST_F(FolderSlots, StartAsTheProgramFolderAndRefuseOtherNumbers) {
  std::string path = "untouched";
  EXPECT_FALSE(GetFolderSlot(3, path)) << "no table yet";
  EXPECT_FALSE(SetFolderSlot(3, "/x"));

  // The variable is set before the table is made, since the slots take the data folder as their
  // first value at that moment.
  home_.setVariable("QUVEL_DATA_DIR", "/opt/q/share/quvel");
  ASSERT_TRUE(InitFolderSlots());
  // Slots run from 1 to 10, and these numbers lie outside on both sides. A refused read leaves the
  // caller's string alone.
  for (std::int16_t slot : {0, 11, -1}) {
    EXPECT_FALSE(GetFolderSlot(slot, path)) << slot;
    EXPECT_FALSE(SetFolderSlot(slot, "/x")) << slot;
  }
  EXPECT_EQ(path, "untouched");
  ASSERT_TRUE(GetFolderSlot(3, path));
  EXPECT_EQ(path, "/opt/q/share/quvel");

  EXPECT_TRUE(SetFolderSlot(kSlotTextFolder, "/home/u/Documents"));
  EXPECT_TRUE(GetFolderSlot(kSlotTextFolder, path));
  EXPECT_EQ(path, "/home/u/Documents");
  // The limit includes the closing zero, so the longest path that fits is one byte shorter.
  EXPECT_TRUE(SetFolderSlot(10, std::string(kMaxPathBytes - 1, 'a')));
  EXPECT_FALSE(SetFolderSlot(10, std::string(kMaxPathBytes, 'a')));

  // The root keeps its separator.
  home_.setVariable("QUVEL_DATA_DIR", "/");
  // Making the table again fills the slots anew from the variable as it is now.
  ASSERT_TRUE(InitFolderSlots());
  ASSERT_TRUE(GetFolderSlot(5, path));
  EXPECT_EQ(path, "/");
  FreeFolderSlots();
  EXPECT_FALSE(GetFolderSlot(5, path));
}

TEST_F(FolderSlots, WorkFilePathsTakeTheNameIntoTheWorkFolder) {
  std::string path = "a.txt";
  EXPECT_FALSE(MakeWorkFilePath(path, kMaxPathBytes)) << "no table";
  ASSERT_TRUE(InitFolderSlots());
  // The folder ends with a slash here, and the paths below must not get a second one.
  ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, "/w/Temp/"));
  struct Case {
    std::string in;
    // Only the part after the last slash or backslash is kept, so paths of either style lead into
    // the work folder. An empty name gives the folder itself.
    std::string out;
  } const cases[] = {
      {"a.txt", "/w/Temp/a.txt"},
      {"/home/u/pages/p.tif", "/w/Temp/p.tif"},
      {"C:\\scans\\p.tif", "/w/Temp/p.tif"},
      {"", "/w/Temp/"},
  };
  for (const auto& c : cases) {
    path = c.in;
    EXPECT_TRUE(MakeWorkFilePath(path, kMaxPathBytes)) << c.in;
    EXPECT_EQ(path, c.out) << c.in;
  }
  path = "/x/page.2.png";
  EXPECT_TRUE(MakeWorkTifPath(path, kMaxPathBytes));
  // Only the last extension is replaced, so "page.2" stays whole.
  EXPECT_EQ(path, "/w/Temp/page.2.tif");

  path = std::string(300, 'n');
  EXPECT_FALSE(MakeWorkFilePath(path, kMaxPathBytes));
  EXPECT_EQ(path.size(), 300u) << "left as it was";

  // "/w/Temp/PDFWORK" is 15 bytes: 16 with its zero.
  path = "old";
  EXPECT_FALSE(GetWorkPdfFolder(path, 15));
  EXPECT_EQ(path, "old");
  EXPECT_TRUE(GetWorkPdfFolder(path, 16));
  EXPECT_EQ(path, "/w/Temp/PDFWORK");
  EXPECT_TRUE(GetWorkFltFolder(path, kMaxPathBytes));
  EXPECT_EQ(path, "/w/Temp/FLT");
  EXPECT_TRUE(GetWorkFlaFolder(path, kMaxPathBytes));
  EXPECT_EQ(path, "/w/Temp/FLA");

  ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, ""));
  EXPECT_FALSE(GetWorkFltFolder(path, kMaxPathBytes)) << "no work folder";
}

TEST_F(FolderSlots, ProgramFilePathsLieInTheDataFolder) {
  std::string path = "SysCharSpec.csp";
  ASSERT_TRUE(MakeProgramFilePath(path));
  EXPECT_EQ(path, home_.dataFolder().string() + "/SysCharSpec.csp");
  // The name alone already fills the limit, before any folder is added. The refused call leaves it
  // as it was.
  path = std::string(kMaxPathBytes, 'x');
  EXPECT_FALSE(MakeProgramFilePath(path));
  EXPECT_EQ(path.size(), kMaxPathBytes);
}

}  // namespace
}  // namespace quvel::app
