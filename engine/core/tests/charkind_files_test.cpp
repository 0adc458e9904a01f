// Title files, table files, the title lookups and the editor's load, save
// and delete.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/charkind_table_store.h"
#include "engine/core/tests/charkind_test_util.h"

namespace {

using namespace dorvane;
using charkindtest::CharKindEnvironment;
using charkindtest::fileBytes;
using charkindtest::writeTable;
using charkindtest::writeTitles;

TEST(TitleRecord, IsStoredLittleEndianAndNeverRunsPastItsEnd) {
  std::uint8_t bytes[kTitleRecordSize];
  encodeTitleRecord(TitleRecord{0x0102, "ab"}, bytes);
  // The index takes the first two bytes, low byte first, and the title follows from byte 2. For
  // "ab" the closing zero is therefore at byte 4.
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 'a');
  EXPECT_EQ(bytes[4], 0);

  // A record without its zero: the title stops before byte 256.
  std::fill(bytes, bytes + kTitleRecordSize, 'x');
  const TitleRecord r = decodeTitleRecord(std::span<const std::uint8_t, kTitleRecordSize>(bytes, kTitleRecordSize));
  // 256 bytes less the two of the index leave 254 for the title, and without a zero all of them
  // are taken.
  EXPECT_EQ(r.title.size(), 254u);
}

TEST(TitleFile, KeepsOnlyTheWholeRecordsItHolds) {
  charkindtest::TempDir dir;
  std::vector<std::uint8_t> bytes = encodeTitleFile(TitleFile{7, {{1, "one"}, {7, "seven"}}});
  // Byte 0 is the low byte of the record count, which is stored little-endian like the index.
  bytes[0] = 50;  // the header counts 50 records
  // One whole record and a part of the second remain. The reader must go by the bytes it finds,
  // not by the count of 50.
  bytes.resize(bytes.size() - 10);  // and the second is cut short
  const std::string path = dir.write("user.csp", bytes);
  TitleFile file;
  ASSERT_EQ(readTitleFile(path, file), kCharKindOk);
  ASSERT_EQ(file.records.size(), 1u);
  EXPECT_EQ(file.records[0].title, "one");
  // The last index comes from the header, not from the records read. It stays 7 although record 7
  // was dropped, so that number is not given out again.
  EXPECT_EQ(file.lastIndex, 7);

  // A file too short for its header and a missing file give different codes, so a caller can tell
  // damage from absence.
  EXPECT_EQ(readTitleFile(dir.write("short.csp", {1, 0, 2}), file), kCharKindReadFailed);
  EXPECT_EQ(readTitleFile(dir.file("missing.csp"), file), kCharKindCannotOpen);
}

TEST(SpecdataFilename, CutsAfterTheLastSeparator) {
  struct Case {
    const char* path;
    int number;
    bool made;
    const char* name;
  } cases[] = {
      {"C:\\data\\user.csp", 12, true, "C:\\data\\Charkind00012"},
      {"C:\\data\\user.csp", -1, true, "C:\\data\\Charkind"},
      {"/home/u/kinds/user.csp", 7, true, "/home/u/kinds/Charkind00007"},
      {"user.csp", 3, false, "user.csp"},
      {"/user.csp", 3, false, "/user.csp"},  // a separator at the first byte does not count
  };
  // The number is padded to five digits (12 gives 00012), and -1 leaves it out. Both kinds of
  // slash count as separators. When no folder can be cut off, the result is false and the name is
  // the unchanged path.
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(makeSpecdataFilename(c.path, c.number, name), c.made) << c.path;
    EXPECT_EQ(name, c.name);
  }
  // The flag chooses system tables, whose names carry an @. User and system tables with the same
  // index can thus share a folder.
  EXPECT_EQ(kindTableFilePath("/d/user.csp", 5, true), "/d/Charkind@00005");
}

TEST(TitleComparison, FoldsAsciiAndFullWidthLetters) {
  EXPECT_TRUE(titlesEqualIgnoringCase("abc", "ABC"));
  // Full-width letters are two-byte characters, so folding has to work on whole characters and not
  // byte by byte.
  EXPECT_TRUE(titlesEqualIgnoringCase(kindText("ａｂｃ"), kindText("ＡＢＣ")));
  EXPECT_FALSE(titlesEqualIgnoringCase("abc", "abcd"));
  // The second argument is the beginning being looked for, the first is the whole title.
  EXPECT_TRUE(titleStartsWithIgnoringCase("Digits only", "DIGITS"));
  // Kanji whose trail byte looks like a small letter stay as they are.
  EXPECT_FALSE(titlesEqualIgnoringCase(kindText("漢"), kindText("字")));
}

using TitleLookups = CharKindEnvironment;

TEST_F(TitleLookups, AddingAndDeletingKeepTheLastIndex) {
  const std::string user = writeTitles(dir_, "user.csp", {{1, "one"}, {2, "two"}, {5, "five"}}, 5);
  writeTable(kindTableFilePath(user, 2, false), {0x8250});
  KindTableWork work;
  ASSERT_EQ(saveTitleRecord(user, "six", work), kCharKindOk);
  // The new index is the header's last index plus one, 5 + 1 = 6. Counting the three records would
  // give 4 and could later run into the existing 5.
  EXPECT_EQ(work.record.index, 6);
  // An equal title (without case) keeps its index and position.
  ASSERT_EQ(saveTitleRecord(user, "TWO", work), kCharKindOk);
  EXPECT_EQ(work.record.index, 2);

  // A cancelled question must leave the record in place; the successful deletion of index 2 below
  // depends on it.
  ui_.setAnswer(quvel::ui::MessageResult::Cancel);
  EXPECT_EQ(deleteTable(nullptr, user, 2), kCharKindCancelled);
  // Takes the fixed answer back, so the headless box confirms again.
  ui_.setAnswer(std::nullopt);
  EXPECT_EQ(deleteTable(nullptr, user, 9), kCharKindNoRecord);
  ASSERT_EQ(deleteTable(nullptr, user, 2), kCharKindOk);
  ASSERT_FALSE(ui_.messages().empty());
  // The question shows TWO, not two: saving an equal title replaced the stored text while the
  // index stayed 2.
  EXPECT_EQ(ui_.messages().back().text, kindText("文字種設定 TWO を削除しますか"));
  EXPECT_FALSE(std::filesystem::exists(kindTableFilePath(user, 2, false)));

  std::int16_t count = 0, last = 0;
  ASSERT_EQ(readTitleHeader(user, count, last), kCharKindOk);
  EXPECT_EQ(count, 3);  // one, five, six
  EXPECT_EQ(last, 6);
  // No temporary file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(user).parent_path()), {}), 1);
}

TEST_F(TitleLookups, DeletingFromAFileOfIndexes125) {
  const std::string user = writeTitles(dir_, "user.csp", {{1, "a"}, {2, "b"}, {5, "c"}}, 5);
  ASSERT_EQ(deleteTable(nullptr, user, 2), kCharKindOk);
  std::int16_t count = 0, last = 0;
  ASSERT_EQ(readTitleHeader(user, count, last), kCharKindOk);
  EXPECT_EQ(count, 2);
  // Deleting lowers the count but not the last index, so the next title would get 6 and not a used
  // number.
  EXPECT_EQ(last, 5);
}

TEST_F(TitleLookups, IndexBySelector) {
  const std::string system = writeTitles(dir_, "sys.csp", {{1, "kana"}, {2, "digits"}, {3, "latin"}}, 3);
  const std::string user = writeTitles(dir_, "user.csp", {{4, "mine"}}, 4);
  EXPECT_EQ(getCharSpecIndex(user.c_str(), "latin", -1), kCharKindCannotOpen);  // no system file yet
  ASSERT_EQ(registerSystemTitleFile(system.c_str()), 0);
  // Selector -1 looks in the system file and returns the index negated; selector 0 returns the
  // same index as it is, and selector 1 looks in the user file.
  EXPECT_EQ(getCharSpecIndex(user.c_str(), "latin", -1), -3);
  EXPECT_EQ(getCharSpecIndex(user.c_str(), "latin", 0), 3);
  EXPECT_EQ(getCharSpecIndex(user.c_str(), "mine", 1), 4);
  // The lookup is stricter than saving, which treats titles differing only in case as equal.
  EXPECT_EQ(getCharSpecIndex(user.c_str(), "MINE", 1), -1);  // exact bytes
  EXPECT_EQ(getCharSpecIndex(dir_.file("none.csp").c_str(), "mine", 1), kCharKindCannotOpen);
}

TEST_F(TitleLookups, TitleListPutsSystemTitlesFirstNegated) {
  const std::string system = writeTitles(dir_, "sys.csp", {{3, "latin"}}, 3);
  const std::string user = writeTitles(dir_, "user.csp", {{4, "mine"}, {6, "more"}}, 6);
  const std::string longPath(261, 'x');
  // A path of 261 characters is refused and nothing is registered, which the list of user titles
  // alone confirms next.
  EXPECT_EQ(registerSystemTitleFile(longPath.c_str()), -1);
  quvel::GHandle list = nullptr;
  EXPECT_EQ(getTitleList(user.c_str(), &list), 2);  // user titles only
  // Each successful call hands over a new block that the caller must free.
  quvel::ghFree(list);

  ASSERT_EQ(registerSystemTitleFile(system.c_str()), 0);
  ASSERT_EQ(getTitleList(user.c_str(), &list), 3);
  // The block is nothing but records laid end to end, without the header a title file has.
  ASSERT_EQ(quvel::ghSize(list), 3 * kTitleRecordSize);
  {
    // The inner scope ends the lock before the block is freed.
    quvel::GLockGuard lock(list);
    const auto* bytes = lock.as<const std::uint8_t>();
    const auto record = [&](int k) {
      return decodeTitleRecord(std::span<const std::uint8_t, kTitleRecordSize>(bytes + k * kTitleRecordSize,
                                                                             kTitleRecordSize));
    };
    EXPECT_EQ(record(0).index, -3);
    EXPECT_EQ(record(0).title, "latin");
    EXPECT_EQ(record(2).index, 6);
  }
  quvel::ghFree(list);

  // A user file whose header cannot be read: the system count, no block.
  list = nullptr;
  EXPECT_EQ(getTitleList(dir_.write("broken.csp", {1}).c_str(), &list), 1);
  // The count can be positive while no block was made, so callers have to check the handle as well
  // as the result.
  EXPECT_EQ(list, nullptr);
  // A system file whose header cannot be read: -1.
  ASSERT_EQ(registerSystemTitleFile(dir_.write("sysbroken.csp", {1}).c_str()), 0);
  EXPECT_EQ(getTitleList(user.c_str(), &list), -1);
}

TEST_F(TitleLookups, FirstIndexPrefersTheEditorsUserFile) {
  const std::string system = writeTitles(dir_, "sys.csp", {{3, "latin"}}, 3);
  ASSERT_EQ(registerSystemTitleFile(system.c_str()), 0);
  char title[256] = "untouched";
  EXPECT_EQ(getFirstIndex(title), -3);
  EXPECT_STREQ(title, "latin");
  setEditorUserTitleFile(writeTitles(dir_, "user.csp", {{4, "mine"}}, 4));
  EXPECT_EQ(getFirstIndex(title), 4);
  EXPECT_STREQ(title, "mine");
  setEditorUserTitleFile(writeTitles(dir_, "empty.csp", {}, 9));
  // A user file that can be read but is empty settles the matter: the result is 0 and the title is
  // cleared, although a system file with a title is still registered.
  EXPECT_EQ(getFirstIndex(title), 0);
  EXPECT_STREQ(title, "");
  // Passing null takes the registration back, leaving only a user file that does not exist.
  registerSystemTitleFile(nullptr);
  setEditorUserTitleFile(dir_.file("none.csp"));
  EXPECT_EQ(getFirstIndex(title), kCharKindCannotOpen);
}

TEST_F(TitleLookups, LoadedTablesNeverTargetTheIdeographicSpace) {
  const std::string user = writeTitles(dir_, "user.csp", {{4, "mine"}}, 4);
  writeTable(kindTableFilePath(user, 4, false), {0x8141, 0x82A0});
  KindTableWork work;
  // Filled with ones first, so each zero below shows that loading wrote the flag.
  work.flags.fill(1);
  // The argument is the position in the title file, not the table index: position 0 holds index 4,
  // which ends up in work.record.
  ASSERT_EQ(loadUserTable(user, 0, work), kCharKindOk);
  EXPECT_EQ(work.flags[0], 0);
  EXPECT_EQ(work.flags[1], 1);
  // The flags start at 0x8140, one code earlier than the file. 0x82A0 is flag 352 but byte 351 of
  // the file.
  EXPECT_EQ(work.flags[0x82A0 - 0x8140], 1);
  EXPECT_EQ(work.flags[0x82A1 - 0x8140], 0);
  EXPECT_EQ(work.record.index, 4);
  EXPECT_EQ(loadUserTable(user, 1, work), kCharKindNoRecord);
  // This is the table file of index 4, now only three bytes long. Loading must fail and leave the
  // file as it is.
  dir_.write("Charkind00004", {1, 1, 1});
  EXPECT_EQ(loadUserTable(user, 0, work), kCharKindReadFailed);
  EXPECT_EQ(fileBytes(kindTableFilePath(user, 4, false)).size(), 3u);
}

}  // namespace
