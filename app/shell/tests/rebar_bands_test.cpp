// The rebar's bands: sizes, lock, rows and the stored layout with its
// damaged entries.

#include "app/shell/rebar_bands.h"

#include <gtest/gtest.h>

#include "app/core/tests/test_home.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kSection = "MainToolBar";

// The main frame's bands: main and transfer on the first row, attribute,
// help and settings on the second.
ReBarBands mainBands() {
  ReBarBands bands;
  bands.AddBand(59392, "", true);
  bands.AddBand(59401, "ワンタッチ転送", false);
  bands.AddBand(59399, "認識属性", true);
  bands.AddBand(59409, "ヘルプ", false);
  bands.AddBand(59408, "認識設定", false);
  return bands;
}

std::vector<int> ids(const ReBarBands& bands) {
  std::vector<int> out;
  for (const ReBarBand& band : bands.bands()) out.push_back(band.id);
  return out;
}

TEST(ReBarBands, SizeLockAndRows) {
  ReBarBands bands = mainBands();
  EXPECT_EQ(bands.bands()[0].style, kBandChevron | kBandBreak | kBandGripperAlways);
  EXPECT_EQ(bands.SetBandSize(59392, 200, 0, 28), 0);
  EXPECT_EQ(bands.bands()[0].width, 217);
  EXPECT_EQ(bands.bands()[0].idealWidth, 200);
  EXPECT_EQ(bands.SetBandSize(12345, 200, 0, 28), -1);
  EXPECT_EQ(bands.rows(), (std::vector<std::vector<int>>{{0, 1}, {2, 3, 4}}));
  bands.setHidden(59399, true);  // the row's first band hidden: the next one leads it
  EXPECT_EQ(bands.rows(), (std::vector<std::vector<int>>{{0, 1, 3, 4}}));
  EXPECT_FALSE(bands.SetLocked(true));
  for (int i = 0; i < bands.count(); ++i) EXPECT_FALSE(bands.hasGripper(i));
  EXPECT_TRUE(bands.SetLocked(false));
  for (int i = 0; i < bands.count(); ++i) {
    EXPECT_TRUE(bands.hasGripper(i));
    EXPECT_EQ(bands.bands()[static_cast<std::size_t>(i)].style & (kBandNoGripper | kBandGripperAlways),
              kBandGripperAlways);
  }
}

TEST(ReBarBands, StoredBandText) {
  EXPECT_EQ(formatStoredBand({59392, 300, 0x281}), "E800,300,00000281");
  EXPECT_EQ(parseStoredBand("E800,300,00000281"), (StoredBand{59392, 300, 0x281}));
  // damaged entries: not three fields, a sign, an absurd width or id, junk
  for (const char* bad : {"", "E800", "E800,300", "E800,-3,00000281", "E800,300,281,1", "10000,300,00000281",
                          "E800,99999999,00000281", "E800,300,0000028G", "E800, 300,00000281", "E800,300,"}) {
    EXPECT_FALSE(parseStoredBand(bad).has_value()) << bad;
  }
}

TEST(ReBarBands, LayoutRoundTripAndVersion) {
  test::TestHome home;
  profile::ProfileStore& store = home.profile();
  ReBarBands saved = mainBands();
  saved.SetBandSize(59392, 283, 0, 28);
  saved.moveBand(4, 0);  // the settings band first
  saved.setBreak(1, false);
  ASSERT_TRUE(saved.SaveLayout(store, kSection));
  EXPECT_EQ(store.getInt(kSection, "Version", 0), 1);
  EXPECT_EQ(store.getString(kSection, "ReBarLayout1", ""), "E800,300,00000280");

  ReBarBands loaded = mainBands();
  ASSERT_TRUE(loaded.LoadLayout(store, kSection));
  EXPECT_EQ(ids(loaded), ids(saved));
  for (int i = 0; i < loaded.count(); ++i) {
    EXPECT_EQ(loaded.bands()[static_cast<std::size_t>(i)].style, saved.bands()[static_cast<std::size_t>(i)].style);
    EXPECT_EQ(loaded.bands()[static_cast<std::size_t>(i)].width, saved.bands()[static_cast<std::size_t>(i)].width);
  }

  // another version: nothing applied
  ASSERT_TRUE(store.writeInt(kSection, "Version", 0));
  ReBarBands untouched = mainBands();
  EXPECT_FALSE(untouched.LoadLayout(store, kSection));
  EXPECT_EQ(untouched.bands(), mainBands().bands());
}

// The saved style is or-ed into the current one without its break and
// hidden bits; an unknown id, a damaged entry and an id given twice move
// nothing.
TEST(ReBarBands, LoadKeepsTheCurrentBitsAndSkipsBadEntries) {
  test::TestHome home;
  profile::ProfileStore& store = home.profile();
  ASSERT_TRUE(store.writeInt(kSection, "Version", 1));
  ASSERT_TRUE(store.writeString(kSection, "ReBarLayout0", "E810,120,00000289"));  // settings, hidden, break
  ASSERT_TRUE(store.writeString(kSection, "ReBarLayout1", "1234,50,00000000"));   // no such band
  ASSERT_TRUE(store.writeString(kSection, "ReBarLayout2", "E800,abc,00000000"));  // damaged
  ASSERT_TRUE(store.writeString(kSection, "ReBarLayout3", "E810,77,00000000"));   // the settings band again
  ReBarBands bands = mainBands();
  ASSERT_TRUE(bands.LoadLayout(store, kSection));
  EXPECT_EQ(ids(bands), (std::vector<int>{59408, 59392, 59401, 59399, 59409}));
  const ReBarBand& settings = bands.bands()[0];
  EXPECT_EQ(settings.width, 120);
  EXPECT_EQ(settings.style, kBandChevron | kBandGripperAlways | kBandBreak | kBandHidden);
  EXPECT_EQ(bands.bands()[1].style, kBandChevron | kBandBreak | kBandGripperAlways);  // untouched
}

TEST(ReBarBands, LockIsStored) {
  test::TestHome home;
  profile::ProfileStore& store = home.profile();
  EXPECT_FALSE(readReBarLocked(store, "PictToolBar"));
  ASSERT_TRUE(writeReBarLocked(store, "PictToolBar", true));
  EXPECT_EQ(store.getInt("PictToolBar", "Locked", -1), 1);
  EXPECT_TRUE(readReBarLocked(store, "PictToolBar"));
  ASSERT_TRUE(store.writeInt("PictToolBar", "Locked", 7));
  EXPECT_TRUE(readReBarLocked(store, "PictToolBar"));
}

}  // namespace
}  // namespace quvel::app::shell
