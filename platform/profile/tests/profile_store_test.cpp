/*
 * Exercises the settings profile on a real file in a temporary configuration folder, looking at
 * both what a store returns and which bytes end up on disk. A write outside a batch reaches the
 * file at once, while writes inside one are visible to their own store and reach the disk when the
 * outermost batch ends. Several tests therefore open a second store, which shares nothing with the
 * first but the file, to see what was really saved. Kills and size limits run in a child process
 * so that the test runner survives them.
 */
#include "platform/profile/profile_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/profile/setting_calls.h"
#include "platform/profile/tests/profile_test_support.h"

namespace quvel::profile {
namespace {

using namespace quvel::profile::testing;

// 処理選択 and ﾃｷｽﾄ種別 (half-width katakana) in CP932.
const std::string kProcessChoice = "\x8f\x88\x97\x9d\x91\x49\x91\xf0";
const std::string kTextKind = "\xc3\xb7\xbd\xc4\x8e\xed\x95\xca";

class ProfileStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before file_: members are initialised in declaration order, and
  // profileFilePath() has to see the XDG_CONFIG_HOME that this folder sets.
  TempFolder config_{true};
  std::filesystem::path file_ = profileFilePath();
};

TEST_F(ProfileStoreTest, LivesInAPrivateFolderUnderTheConfigurationFolder) {
  EXPECT_EQ(file_.parent_path(), config_.path() / "Varnholt" / "Quorvel PRO");
  ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
  // A relative XDG_CONFIG_HOME is ignored and the folder falls back to .config under HOME. The
  // variable is set back before a store is opened, so the writes below stay in the temporary
  // folder.
  EXPECT_EQ(profileFolder(), std::filesystem::path(std::getenv("HOME")) / ".config" / "Varnholt" / "Quorvel PRO");
  ::setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);

  ProfileStore store;
  EXPECT_EQ(store.openState(), ProfileOpenState::kWritable);
  EXPECT_FALSE(std::filesystem::exists(file_));  // nothing is written before the first write
  ASSERT_TRUE(store.writeInt("Settings", "K", 1));
  struct stat st {};
  ASSERT_EQ(::stat((config_.path() / "Varnholt").c_str(), &st), 0);
  // The mask drops the file type bits from st_mode. Both folder levels are checked, since the
  // first write creates both of them.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file_.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProfileStoreTest, EntriesKeepTheirTypeAndBytesAcrossAReopen) {
  const std::vector<std::uint8_t> position = {0x2c, 0x00, 0x00, 0x00, 0xff, 0x0a};
  // Holds characters that carry meaning in an INI line, such as the equals sign, brackets,
  // semicolon and percent sign, plus a control byte and outer spaces. A name or text written
  // without escaping would be split or trimmed when read back.
  const std::string awkwardName = std::string(" =%[;\x01") + kProcessChoice + " ";
  const std::string awkwardText = std::string(" two\r\nlines %41 ") + kTextKind + "\t";
  {
    ProfileStore store;
    ASSERT_TRUE(store.writeInt("Settings", "Quality", 30));
    ASSERT_TRUE(store.writeInt("Settings", "Negative", INT32_MIN));
    ASSERT_TRUE(store.writeString("Settings\\ManualDDEApp", kTextKind, "\x83\x41"));
    ASSERT_TRUE(store.writeBinary("Bars", "Pos", position));
    ASSERT_TRUE(store.writeString(awkwardName, awkwardName, awkwardText));
    ASSERT_TRUE(store.writeString("", "RootValue", "r"));
  }
  // The writing store is gone by now, so these values can come only from the file.
  const ProfileStore store;
  EXPECT_EQ(store.getInt("settings", "QUALITY", 7), 30);
  EXPECT_EQ(store.getInt("Settings", "Negative", 7), INT32_MIN);
  EXPECT_EQ(store.getString("SETTINGS\\manualddeapp", kTextKind, ""), "\x83\x41");
  EXPECT_EQ(store.getBinary("Bars", "Pos"), position);
  EXPECT_EQ(store.getString(awkwardName, awkwardName, ""), awkwardText);
  EXPECT_EQ(store.getString("", "RootValue", ""), "r");
  // An integer read of a string entry, and the reverse, give the default.
  EXPECT_EQ(store.getInt("Settings\\ManualDDEApp", kTextKind, 7), 7);
  EXPECT_EQ(store.getString("Settings", "Quality", "d"), "d");
  EXPECT_FALSE(store.getBinary("Settings", "Quality").has_value());
  // One section and key of each name, whatever the case of its letters.
  EXPECT_EQ(readBytes(file_).find("[settings]"), std::string::npos);
}

TEST_F(ProfileStoreTest, NamesFoldAsciiLettersOnly) {
  ProfileStore store;
  ASSERT_TRUE(store.writeInt("S", "\x83\x41", 1));  // ア
  // The two names differ only in their second byte, 0x41 against 0x61, which are also the codes of
  // 'A' and 'a'. Folding byte by byte would merge them into one key, so the trail byte of a
  // double-byte character has to be skipped.
  ASSERT_TRUE(store.writeInt("S", "\x83\x61", 2));  // ヂ: trail byte 'a'
  ASSERT_TRUE(store.writeInt("settings", "k", 3));
  ASSERT_TRUE(store.writeInt("Settings", "K", 4));
  const std::vector<ProfileSection> sections = store.enumerate();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].entries.size(), 2u);
  ASSERT_EQ(sections[1].entries.size(), 1u);
  // The later write replaced the value 3 under the other spelling instead of adding a second
  // entry.
  EXPECT_EQ(sections[1].entries[0].intValue(), 4);
}

TEST_F(ProfileStoreTest, EnumeratesEverySectionWithTypesAndBytesInStoredOrder) {
  ProfileStore store;
  {
    ProfileBatch batch(store);
    ASSERT_TRUE(store.writeString("Settings", "Name", "ab"));
    ASSERT_TRUE(store.writeInt("AutoProc", "AutoPattern", 0x01020304));
    ASSERT_TRUE(store.writeBinary("Settings\\Bars\\Main", "Pos", std::vector<std::uint8_t>{9, 8}));
    ASSERT_TRUE(store.writeInt("", "Root", 5));
    ASSERT_TRUE(store.writeInt("Settings", "Count", -1));
    ASSERT_TRUE(batch.commit());
  }
  // A hand-edited line of no known type is kept but not listed.
  writeBytes(file_, readBytes(file_) + "Odd=float:1.5\r\n");
  const ProfileStore reopened;
  // The root section comes first although it was written fourth; the named sections follow in the
  // order of their first write.
  const std::vector<ProfileSection> sections = reopened.enumerate();
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].path, "");
  EXPECT_EQ(sections[1].path, "Settings");
  EXPECT_EQ(sections[2].path, "AutoProc");
  EXPECT_EQ(sections[3].path, "Settings\\Bars\\Main");
  const auto& settings = sections[1].entries;
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0].name, "Name");
  EXPECT_EQ(settings[0].type, ProfileValueType::kString);
  EXPECT_EQ(settings[0].bytes, (std::vector<std::uint8_t>{'a', 'b'}));
  EXPECT_EQ(settings[1].type, ProfileValueType::kInt32);
  // Integers are listed as four bytes, lowest first: -1 is four times 0xff, and 0x01020304 below
  // becomes 4, 3, 2, 1.
  EXPECT_EQ(settings[1].bytes, (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(sections[2].entries[0].bytes, (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(sections[3].entries[0].type, ProfileValueType::kBinary);
  EXPECT_EQ(static_cast<int>(sections[3].entries[0].type), 3);

  ProfileStore store2;
  ASSERT_TRUE(store2.deleteEntry("Settings", "Name"));
  ASSERT_TRUE(store2.deleteSection("AutoProc"));
  // Deleting a section that does not exist counts as success.
  ASSERT_TRUE(store2.deleteSection("Nowhere"));
  EXPECT_EQ(store2.getString("Settings", "Name", "gone"), "gone");
  // Only AutoProc has gone from the four sections; Settings stays because Count is still in it.
  EXPECT_EQ(ProfileStore().enumerate().size(), 3u);
  // The line of unknown type has to survive the rewrites made by the deletions.
  EXPECT_NE(readBytes(file_).find("Odd=float:1.5"), std::string::npos);
}

TEST_F(ProfileStoreTest, ABatchCommitsOnceAndKeepsWhatOthersWroteMeanwhile) {
  ProfileStore first;
  ASSERT_TRUE(first.writeInt("S", "Base", 1));
  // Its view of the file holds only Base, so its later writes show whether a store merges with the
  // file or overwrites it from an old copy.
  ProfileStore second;  // a second instance, opened before the batch
  {
    ProfileBatch batch(first);
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(first.writeInt("S", "Key" + std::to_string(i), i));
    {
      ProfileBatch inner(first);
      ASSERT_TRUE(first.writeInt("S", "Inner", 1));
      // An inner commit succeeds but only hands its writes on to the outer batch. That outer batch
      // is never committed by name here: leaving its scope writes it.
      ASSERT_TRUE(inner.commit());
    }
    EXPECT_EQ(ProfileStore().getInt("S", "Inner", -1), -1);  // nothing on disk before the outer commit
    EXPECT_EQ(first.getInt("S", "Key399", -1), 399);
    // Meanwhile the second instance and a hand edit change the file.
    ASSERT_TRUE(second.writeString("S", "FromSecond", "x"));
  }
  // Comes after the batch has ended, so this store must also keep the 400 keys it has never seen.
  ASSERT_TRUE(second.writeInt("S", "Late", 2));
  const ProfileStore reader;
  EXPECT_EQ(reader.getString("S", "FromSecond", ""), "x");
  EXPECT_EQ(reader.getInt("S", "Key0", -1), 0);
  EXPECT_EQ(reader.getInt("S", "Key399", -1), 399);
  EXPECT_EQ(reader.getInt("S", "Inner", -1), 1);
  EXPECT_EQ(reader.getInt("S", "Late", -1), 2);
  EXPECT_EQ(reader.getInt("S", "Base", -1), 1);
}

TEST_F(ProfileStoreTest, AProcessKilledBeforeTheCommitLeavesTheOldFile) {
  {
    ProfileStore store;
    ASSERT_TRUE(store.writeInt("S", "Old", 1));
  }
  const std::string before = readBytes(file_);
  // SIGKILL cannot be caught and no destructor runs, so the open batch never gets its commit. The
  // expected result is 128 + 9 = 137; a plain 1 would mean a failed write, and 2 that the signal
  // did not end the child.
  const int ended = runInChild([] {
    ProfileStore store;
    ProfileBatch batch(store);
    for (int i = 0; i < 400; ++i)
      if (!store.writeString("S", "Key" + std::to_string(i), std::string(100, 'v'))) return 1;
    ::raise(SIGKILL);
    return 2;
  });
  EXPECT_EQ(ended, 128 + SIGKILL);
  EXPECT_EQ(readBytes(file_), before);
  // The lock file stays beside the profile after use, so its presence is normal; a leftover
  // temporary file would show up as a third name.
  EXPECT_EQ(folderNames(file_.parent_path()), (std::vector<std::string>{"profile.ini", "profile.ini.lock"}));

  // A temporary file left by a writer that died while committing is
  // cleared by the next commit.
  writeBytes(file_.string() + ".tmp-AbCd1234", "half");
  ProfileStore store;
  ASSERT_TRUE(store.writeInt("S", "New", 1));
  EXPECT_EQ(folderNames(file_.parent_path()), (std::vector<std::string>{"profile.ini", "profile.ini.lock"}));
}

TEST_F(ProfileStoreTest, AFailedCommitReturnsZeroAndLeavesTheFile) {
  ProfileStore store;
  ASSERT_TRUE(store.writeInt("S", "Old", 1));
  const std::string before = readBytes(file_);
  const int written = runInChild([&] {
    // By default SIGXFSZ ends the process when a file grows past its limit. Ignored, it makes the
    // write fail with an error that the store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    // The 5000-byte value alone exceeds the 4096-byte limit, so the commit fails partway. The
    // child returns 0 only if the call gave 0 and the error names the profile file.
    const int result = writeSettingString(store, "S", "Big", std::string(5000, 'v'), nullptr);
    return result == 0 && store.lastError().find(file_.string()) != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(written, 0);
  EXPECT_EQ(readBytes(file_), before);
  EXPECT_EQ(folderNames(file_.parent_path()), (std::vector<std::string>{"profile.ini", "profile.ini.lock"}));
}

TEST_F(ProfileStoreTest, AProfileItCannotWriteIsReadButNeverReplaced) {
  // writeBytes does not create folders, and no store has written yet to create this one.
  ASSERT_TRUE(makePrivateFolder(file_.parent_path()));
  struct Case {
    const char* name;
    std::string bytes;
    ProfileOpenState state;
    int expected;  // the read of [S] K
  } cases[] = {
      {"newer format", "; Quorvel PRO settings profile, format 2\r\n[S]\r\nK=int:5\r\nNew=vec:1,2\r\n",
       ProfileOpenState::kReadOnlyNewerFormat, 5},
      {"no format line", "[S]\r\nK=int:5\r\n", ProfileOpenState::kReadOnlyUnreadable, 5},
      {"NUL bytes", "; Quorvel PRO settings profile, format 1\n[S]\nK=int:5\n" + std::string(1, '\0'),
       ProfileOpenState::kReadOnlyUnreadable, 7},
  };
  for (const Case& c : cases) {
    writeBytes(file_, c.bytes);
    ProfileStore store;
    EXPECT_EQ(store.openState(), c.state) << c.name;
    EXPECT_NE(store.openMessage().find(file_.string()), std::string::npos) << c.name;
    // Where the text can still be parsed the stored 5 is returned, even for a newer or missing
    // format line. With a NUL byte nothing is taken from the file and the default 7 comes back.
    EXPECT_EQ(store.getInt("S", "K", 7), c.expected) << c.name;
    EXPECT_FALSE(store.writeInt("S", "K", 6)) << c.name;
    EXPECT_EQ(writeSettingInt(store, "S", "K", 6, nullptr), 0) << c.name;
    {
      // The refused write must leave nothing pending that the end of the batch could put in the
      // file.
      ProfileBatch batch(store);
      EXPECT_FALSE(store.writeString("S", "Other", "x")) << c.name;
    }
    EXPECT_EQ(readBytes(file_), c.bytes) << c.name;
  }
}

TEST_F(ProfileStoreTest, SettingsFilesWrittenInABatchAreReadBackAndWrittenAtItsEnd) {
  TempFolder files;
  const std::filesystem::path sqv = files / "saved.sqv";
  ProfileStore store;
  {
    ProfileBatch batch(store);
    // A path as last argument sends the call to that settings file, and nullptr sends it to the
    // profile. One batch covers both targets.
    EXPECT_EQ(writeSettingInt(store, "@", "SettingListVer", 1, &sqv), 1);
    EXPECT_EQ(writeSettingString(store, kProcessChoice, "K", "\"q\"", &sqv), 1);
    EXPECT_EQ(writeSettingInt(store, "AutoProc", "AutoPattern", 3, nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(sqv));
    EXPECT_EQ(readSettingInt(store, "@", "SettingListVer", 0, &sqv), 1);
    // Reading strips the enclosing quotes and ignores the case of the key, while the file itself
    // keeps K="q" as written.
    EXPECT_EQ(readSettingString(store, kProcessChoice, "k", "", &sqv), "q");
    ASSERT_TRUE(batch.commit());
  }
  EXPECT_EQ(readBytes(sqv), "[@]\r\nSettingListVer=1\r\n\r\n[" + kProcessChoice + "]\r\nK=\"q\"\r\n");
  EXPECT_EQ(readSettingInt(store, "AutoProc", "AutoPattern", 0, nullptr), 3);
  EXPECT_EQ(readSettingInt(store, "@", "SettingListVer", 0, &sqv), 1);
}

TEST_F(ProfileStoreTest, AFileBuiltFromEmptyHoldsOnlyTheBatchsWrites) {
  TempFolder files;
  const std::filesystem::path sqv = files / "saved.sqv";
  writeBytes(sqv, "[@]\r\nSettingListVer=1\r\n[Old]\r\nStale=1\r\n");
  ProfileStore store;
  EXPECT_FALSE(store.iniStartEmpty(sqv)) << "outside a batch";
  {
    ProfileBatch batch(store);
    // Made before the file is started empty, so this pending write is discarded together with the
    // old text. Only writes that follow iniStartEmpty survive.
    EXPECT_EQ(writeSettingInt(store, "Old", "Early", 2, &sqv), 1);
    ASSERT_TRUE(store.iniStartEmpty(sqv));
    EXPECT_EQ(readSettingInt(store, "Old", "Stale", 0, &sqv), 0) << "the old text is gone at once";
    EXPECT_EQ(writeSettingInt(store, "@", "SettingListVer", 1, &sqv), 1);
    // Another program's change meanwhile is dropped with the rest.
    writeBytes(sqv, "[Other]\r\nK=1\r\n");
    ASSERT_TRUE(batch.commit());
  }
  // An ordinary batch would have merged with the file as it stands at commit, keeping the Other
  // section. Here the whole content is exactly the one write made after the start.
  EXPECT_EQ(readBytes(sqv), "[@]\r\nSettingListVer=1\r\n");
}

}  // namespace
}  // namespace quvel::profile
