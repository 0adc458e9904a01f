#include "platform/profile/page_processing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/base/cp932.h"
#include "platform/profile/tests/profile_test_support.h"

namespace quvel::profile {
namespace {

// A CP932 character as the engine's half-width list holds it.
std::uint16_t listed(const char* utf8) {
  const std::string b = utf8ToCp932(utf8).value();
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[0]) | static_cast<std::uint8_t>(b[1]) << 8);
}

TEST(PageProcessing, TheProgramsDefaultsTurnPapersUprightDeskewAndLeaveSpecksToTheLayout) {
  const PageSettings d = defaultPageSettings();
  EXPECT_EQ(d.cleanup.binarizeMode, 2);
  EXPECT_EQ(d.cleanup.rotation, 1);  // automatic orientation
  EXPECT_EQ(d.cleanup.skew, 1);      // whole page
  EXPECT_FALSE(d.cleanup.lineDistortion);
  EXPECT_EQ(d.cleanup.noiseLevel, 0);
  EXPECT_FALSE(d.cleanup.enlargeSmallPrint);
  EXPECT_TRUE(d.cleanup.borderNoise);
  // Latin letters and digits, and the 32 ASCII signs; not 。「」、・ nor the
  // ideographic space.
  EXPECT_TRUE(d.halfWidth);
  ASSERT_EQ(d.halfWidthSymbols.size(), 32u);
  EXPECT_EQ(d.halfWidthSymbols.front(), listed("！"));
  EXPECT_EQ(d.halfWidthSymbols.back(), listed("｝"));
}

TEST(PageProcessing, HalfWidthSymbolsFollowTheirSwitches) {
  std::array<int, kHalfWidthFlagCount> flags{};
  flags[0] = flags[1] = flags[38] = 1;
  EXPECT_EQ(halfWidthSymbols(flags), (std::vector<std::uint16_t>{listed("！"), listed("　")}));
  flags[0] = 0;  // the master switch off: nothing
  EXPECT_TRUE(halfWidthSymbols(flags).empty());
  // A short stored list leaves the rest off.
  const std::array<int, kHalfWidthFlagCount> shortList = halfWidthFlags("1,0,1,");
  EXPECT_EQ(halfWidthSymbols(shortList), std::vector<std::uint16_t>{listed("“")});
}

TEST(PageProcessing, StoredItemsBecomeTheCleanUp) {
  // Item values are their last character; "10," is 0 and item 20 a number.
  const std::array<int, kAutoStepCount> items =
      autoStepItems("1,0,0,0,0,0,3,0,2,0,0,0,0,0,0,0,0,0,0,0,123,0,0,4,0,0,0,0,1,0,10,");
  EXPECT_EQ(items[20], 123);
  EXPECT_EQ(items[30], 0);
  FileCleanup c = fileCleanupOf(items, 1, 0);
  EXPECT_EQ(c, (FileCleanup{4, 3, 2, true, 4, true, false}));
  // Choices out of range are none.
  std::array<int, kAutoStepCount> odd{};
  odd[6] = 7;
  odd[8] = 3;
  odd[23] = 9;
  c = fileCleanupOf(odd, 0, 1);
  EXPECT_EQ(c, (FileCleanup{2, 0, 0, false, 0, false, true}));

  struct Case {
    int in, noise, skew, skewStraightened, paper;
  };
  // noise level -> RemoveNoise argument; skew choice -> rotation type
  // without and with line straightening; paper degrees -> rotation type.
  const Case cases[] = {{0, 0, 0, 0, 0}, {1, -1, 5, 10, 0}, {2, 12, 12, 11, 0}, {3, 25, 0, 0, 0}, {4, 50, 0, 0, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(noiseRemovalArgument(k.in), k.noise) << k.in;
    EXPECT_EQ(skewRotateType(k.in, false), k.skew) << k.in;
    EXPECT_EQ(skewRotateType(k.in, true), k.skewStraightened) << k.in;
  }
  EXPECT_EQ(paperRotateType(90), 2);
  EXPECT_EQ(paperRotateType(180), 4);
  EXPECT_EQ(paperRotateType(270), 3);
  EXPECT_EQ(paperRotateType(0), 0);
  EXPECT_EQ(paperRotateType(-1), 0);
}

TEST(PageProcessing, ASettingsFileNamesAnotherSetAndKeepsDefaultsForWhatItLacks) {
  testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "noisy.sqv";
  {
    std::ofstream out(file, std::ios::binary);
    out << "[AutoProc]\r\n"
        << utf8ToCp932("処理選択").value() << "=0,0,0,1,0,1,0,0,0,1,0,1,1,1,0,0,0,0,0,0,0,0,0,3,0,0,0,0,0,1,1,\r\n"
        << "LayoutBoderNoiseRemove=0\r\n"
        << "[" << utf8ToCp932("解析設定").value() << "]\r\n"
        << utf8ToCp932("半角字種").value() << "=0,1,1,\r\n";
  }
  PageSettings s = defaultPageSettings();
  std::string error;
  ASSERT_TRUE(readPageSettings(file, s, error)) << error;
  EXPECT_EQ(s.cleanup, (FileCleanup{2, 0, 0, false, 3, false, false}));
  EXPECT_FALSE(s.halfWidth);
  EXPECT_TRUE(s.halfWidthSymbols.empty());

  // A file without these sections reads as the defaults.
  std::ofstream(folder.path() / "other.sqv") << "[Settings]\r\nMaxColorNum=2\r\n";
  ASSERT_TRUE(readPageSettings(folder.path() / "other.sqv", s, error)) << error;
  EXPECT_EQ(s.cleanup, defaultPageSettings().cleanup);
  EXPECT_EQ(s.halfWidthSymbols, defaultPageSettings().halfWidthSymbols);

  EXPECT_FALSE(readPageSettings(folder.path() / "missing.sqv", s, error));
  EXPECT_EQ(error, (folder.path() / "missing.sqv").string() + ": does not exist");
  EXPECT_FALSE(readPageSettings(folder.path(), s, error));
  EXPECT_NE(error.find(folder.path().string() + ": "), std::string::npos);
}

}  // namespace
}  // namespace quvel::profile
