/*
 * Tests the memory of passed seal checks, which spares reading an unchanged file again. A verdict
 * ties a file's identity to a seal's checksum and an optional further check. The usual path is
 * load with the cache file, folder and set number, then remember, then save, after which a second
 * object loads the same file and is asked with holds. Later tests damage the stored bytes, let two
 * objects save in turn, and go through SetManifest and checkSealOnce with a real file.
 */
#include "platform/base/seal_verdicts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/private_temp_folder.h"
#include "platform/base/regular_file.h"
#include "platform/base/set_manifest.h"

namespace fs = std::filesystem;
using namespace quvel;

namespace {

// Times in this test are in nanoseconds.
constexpr std::int64_t kSecond = 1'000'000'000;
// No test creates this folder; it only serves as part of what a cache file is matched against.
const std::string kFolder = "/data/quvel/";

// A file identity checked long after its last change.
FileIdentity settled(std::uint64_t inode) { return {7, inode, 1000, 50 * kSecond, 60 * kSecond}; }
// Lies 40 seconds after the later of settled()'s two times. The tests need that gap to exceed
// kRecentChangeNs, or remember would keep nothing.
constexpr std::int64_t kLater = 100 * kSecond;

class SealVerdictsTest : public ::testing::Test {
 protected:
  quvel::PrivateTempFolder folder_{"seal_verdicts_test_"};
  fs::path dir_ = folder_.path();
  // Neither "cache" nor "seals" exists at first, so save has to make the folders.
  std::string cacheFile_ = (dir_ / "cache" / "seals" / "0000").string();
};

TEST_F(SealVerdictsTest, AVerdictHoldsForTheSameFileStateAndSetOnly) {
  SealVerdicts v;
  v.load(cacheFile_, kFolder, 0x11111111u);
  v.remember(settled(1), 0xabcdef01u, kLater);
  ASSERT_TRUE(v.save());

  // A fresh object, so the answers come from the file and not from v's memory.
  SealVerdicts back;
  back.load(cacheFile_, kFolder, 0x11111111u);
  EXPECT_TRUE(back.holds(settled(1), 0xabcdef01u));
  EXPECT_FALSE(back.holds(settled(1), 0xabcdef02u)) << "another seal";
  // Every part of the identity tells a changed file.
  const auto changed = [](auto change) {
    FileIdentity id = settled(1);
    change(id);
    return id;
  };
  // Each variant differs from settled(1) in a single field, so a comparison that left out that
  // field would be noticed.
  for (const FileIdentity& other : {changed([](FileIdentity& i) { i.device = 8; }),
                                    changed([](FileIdentity& i) { i.inode = 2; }),
                                    changed([](FileIdentity& i) { i.size = 1001; }),
                                    changed([](FileIdentity& i) { i.modifiedNs += 1; }),
                                    changed([](FileIdentity& i) { i.changedNs += 1; })})
    EXPECT_FALSE(back.holds(other, 0xabcdef01u));

  SealVerdicts otherSet;
  otherSet.load(cacheFile_, kFolder, 0x22222222u);
  EXPECT_TRUE(otherSet.entries().empty()) << "another version of the set";
  SealVerdicts otherFolder;
  otherFolder.load(cacheFile_, "/data/other/", 0x11111111u);
  EXPECT_TRUE(otherFolder.entries().empty());
}

// A reader's content check is a verdict of its own: it neither stands for
// the seal's nor for another check, and remembering one keeps the others.
TEST_F(SealVerdictsTest, AContentCheckIsRememberedApartFromTheSeal) {
  // Only needs to differ from the value that remember and holds use when no check is given.
  constexpr std::uint32_t kIndexCheck = 0x49444e49u;
  SealVerdicts v;
  v.load(cacheFile_, kFolder, 9);
  v.remember(settled(1), 10, kLater, kIndexCheck);
  EXPECT_FALSE(v.holds(settled(1), 10)) << "not the seal's verdict";
  // Same file and seal, but without the check: this has to add a second verdict, not replace the
  // first, as the reloaded object shows.
  v.remember(settled(1), 10, kLater);
  ASSERT_TRUE(v.save());

  SealVerdicts back;
  back.load(cacheFile_, kFolder, 9);
  EXPECT_TRUE(back.holds(settled(1), 10));
  EXPECT_TRUE(back.holds(settled(1), 10, kIndexCheck));
  EXPECT_FALSE(back.holds(settled(1), 10, kIndexCheck + 1)) << "another check";
  EXPECT_FALSE(back.holds(settled(1), 11, kIndexCheck)) << "another seal";
  FileIdentity changed = settled(1);
  changed.modifiedNs += 1;
  EXPECT_FALSE(back.holds(changed, 10, kIndexCheck));
  // The changed file passes the seal again: its old check is no verdict for it.
  back.remember(changed, 10, kLater);
  EXPECT_TRUE(back.holds(changed, 10));
  EXPECT_FALSE(back.holds(changed, 10, kIndexCheck));
}

TEST_F(SealVerdictsTest, AFileChangedJustBeforeItsCheckIsNotRemembered) {
  SealVerdicts v;
  v.load(cacheFile_, kFolder, 1);
  const FileIdentity id = settled(1);
  // One nanosecond short of the required distance from the change time. A file written again so
  // soon could keep the same time stamps, and its old verdict would then pass for the new
  // contents.
  v.remember(id, 5, id.changedNs + kRecentChangeNs - 1);
  // Here the check time, 50 s, even lies before the change time, 60 s.
  v.remember(id, 5, id.modifiedNs);
  EXPECT_FALSE(v.holds(id, 5));
  ASSERT_TRUE(v.save());
  // Saving without verdicts succeeds but makes no file.
  EXPECT_FALSE(fs::exists(cacheFile_)) << "nothing to write";
  v.remember(id, 5, id.changedNs + kRecentChangeNs + 1);
  EXPECT_TRUE(v.holds(id, 5));
}

TEST_F(SealVerdictsTest, ADamagedCacheFileIsIgnoredAndRewritten) {
  // The first entry leaves its check at the default and the second sets one, so both forms pass
  // through the bytes.
  const std::vector<SealVerdicts::Entry> entries = {{settled(1), 10}, {settled(2), 20, 0x46494e49u}};
  const std::vector<std::uint8_t> bytes = sealVerdictsBytes(kFolder, 3, entries);
  std::vector<SealVerdicts::Entry> read;
  ASSERT_TRUE(parseSealVerdicts(bytes, kFolder, 3, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].file, settled(2));
  EXPECT_EQ(read[1].sealCrc, 20u);
  EXPECT_EQ(read[1].check, 0x46494e49u);
  // Flips one bit in each byte in turn, so no part of the format may be left out of the
  // validation.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[i] ^= 0x40;
    EXPECT_FALSE(parseSealVerdicts(damaged, kFolder, 3, read)) << "byte " << i;
    // At byte 0 the vector still holds the two entries of the good parse, so a refused parse has
    // to clear it.
    EXPECT_TRUE(read.empty());
  }
  for (std::size_t n : {std::size_t{0}, std::size_t{10}, bytes.size() - 1})
    EXPECT_FALSE(parseSealVerdicts(std::span(bytes).first(n), kFolder, 3, read)) << n << " bytes";

  // On disk: a damaged file is no verdict, and the next save replaces it.
  fs::create_directories(fs::path(cacheFile_).parent_path());
  std::vector<std::uint8_t> damaged = bytes;
  damaged[bytes.size() / 2] ^= 1;
  std::ofstream(cacheFile_, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()), damaged.size());
  SealVerdicts v;
  v.load(cacheFile_, kFolder, 3);
  EXPECT_FALSE(v.holds(settled(1), 10));
  v.remember(settled(1), 10, kLater);
  ASSERT_TRUE(v.save());
  SealVerdicts back;
  back.load(cacheFile_, kFolder, 3);
  EXPECT_TRUE(back.holds(settled(1), 10));
  // This entry was in the damaged file. It must not come back through the save, which takes over
  // entries already on disk.
  EXPECT_FALSE(back.holds(settled(2), 20, 0x46494e49u));
}

TEST_F(SealVerdictsTest, ASaveKeepsWhatAnotherProcessWroteMeanwhile) {
  SealVerdicts first;
  SealVerdicts second;
  first.load(cacheFile_, kFolder, 4);
  // Both load before either saves, so second knows nothing of first's verdict. Its save has to
  // read the file again and merge, or the entry for inode 1 would be lost.
  second.load(cacheFile_, kFolder, 4);
  first.remember(settled(1), 10, kLater);
  second.remember(settled(2), 20, kLater);
  ASSERT_TRUE(first.save());
  ASSERT_TRUE(second.save());
  SealVerdicts back;
  back.load(cacheFile_, kFolder, 4);
  EXPECT_TRUE(back.holds(settled(1), 10));
  EXPECT_TRUE(back.holds(settled(2), 20));
}

// Through the manifest: a file known to match is not read again; once it
// changes, it is read and compared as before.
TEST_F(SealVerdictsTest, AKnownFileIsNotReadAgainUntilItChanges) {
  const std::string path = (dir_ / "a.lin").string();
  std::ofstream(path, std::ios::binary) << "dictionary bytes";
  const auto seal = sealOfFile(path);
  ASSERT_TRUE(seal);
  SetManifest m;
  m.folder = dir_.string() + "/";
  m.setSeal(*seal);
  m.verdicts.load(cacheFile_, m.folder, 9);
  RegularFile file;
  ASSERT_EQ(file.open(path), RegularFileError::kNone);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(file.readAtMost(SIZE_MAX, bytes));
  // Same length as the real contents but different bytes. It works as a probe: kMatches for it
  // below can only come from a remembered verdict.
  const std::vector<std::uint8_t> other(bytes.size(), 'x');

  EXPECT_EQ(checkSealOnce(m, m.seal("a.lin"), file.identity(), other), SealCheck::kDiffers);
  EXPECT_EQ(checkSealOnce(m, m.seal("a.lin"), file.identity(), bytes), SealCheck::kMatches);
  // The file was written just now: too recent to be remembered.
  EXPECT_FALSE(sealKnownToMatch(m, *m.seal("a.lin"), file.identity()));
  // Passes a check time in the future, which stands in for waiting until the file's last change is
  // old enough.
  m.verdicts.remember(file.identity(), seal->crc, realTimeNs() + 2 * kRecentChangeNs);
  EXPECT_TRUE(sealKnownToMatch(m, *m.seal("a.lin"), file.identity()));
  EXPECT_EQ(checkSealOnce(m, m.seal("a.lin"), file.identity(), other), SealCheck::kMatches) << "not read";

  // The appended byte changes the size from 16 to 17, so the identity differs even if the clock is
  // too coarse to move the time stamps.
  std::ofstream(path, std::ios::binary | std::ios::app) << "!";
  RegularFile changed;
  ASSERT_EQ(changed.open(path), RegularFileError::kNone);
  std::vector<std::uint8_t> changedBytes;
  ASSERT_TRUE(changed.readAtMost(SIZE_MAX, changedBytes));
  EXPECT_FALSE(sealKnownToMatch(m, *m.seal("a.lin"), changed.identity()));
  EXPECT_EQ(checkSealOnce(m, m.seal("a.lin"), changed.identity(), changedBytes), SealCheck::kDiffers);
}

TEST_F(SealVerdictsTest, TheCacheFileLiesInTheUsersCacheFolder) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // Copied because setenv may invalidate the pointers getenv returned. Afterwards xdg and home are
  // only tested for null.
  const std::string savedXdg = xdg ? xdg : "";
  const std::string savedHome = home ? home : "";
  ::setenv("XDG_CACHE_HOME", "/x/cache", 1);
  const std::string file = sealVerdictsFile(kFolder);
  EXPECT_EQ(file.rfind("/x/cache/quvel/seals/", 0), 0u) << file;
  // The file name is eight characters long, and the next check needs it to differ between folders.
  EXPECT_EQ(file.size(), std::string("/x/cache/quvel/seals/").size() + 8);
  EXPECT_NE(sealVerdictsFile("/data/other/"), file);
  ::setenv("XDG_CACHE_HOME", "relative", 1);
  ::setenv("HOME", "/home/u", 1);
  // A relative XDG_CACHE_HOME is passed over in favour of .cache under HOME.
  EXPECT_EQ(sealVerdictsFile(kFolder).rfind("/home/u/.cache/quvel/seals/", 0), 0u);
  ::unsetenv("XDG_CACHE_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(sealVerdictsFile(kFolder), "");
  // Both variables are unset by now, so only those that were set before need restoring. The checks
  // above must stay EXPECT: a failing ASSERT would return early and leave the environment changed
  // for later tests.
  if (xdg) ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
