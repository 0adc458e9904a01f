/*
 * Drives CUpatMan without a window against a real pattern file, a fake recogniser and a recording
 * error sink. The fixture prepares four rows and two extensions; each dialog test opens the
 * manager, selects rows, acts, and then compares its state with what was stored in the file and
 * passed to the recogniser. The last tests cover the extension list's text file and name
 * comparison on their own.
 */
#include "app/userpattern/upat_man.h"

#include <gtest/gtest.h>

#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/tests/pattern_file_fixture.h"
#include "app/userpattern/user_patterns.h"
#include "platform/base/cp932.h"
#include "platform/compound/compound_file.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// The text must have a CP932 form, since the result is dereferenced unchecked.
std::string sjis(const char* utf8) { return *utf8ToCp932(utf8); }

// Keeps file errors in order, so tests can check both the message id and the path.
struct RecordingNotices : UpatManNotices {
  std::vector<std::pair<StringId, std::string>> errors;
  void fileError(StringId id, const std::string& path) override { errors.emplace_back(id, path); }
};

class UpatManTest : public test::PatternFileTest {
 protected:
  UpatManTest() {
    // Rows A (enabled), B (disabled), C (enabled), D (disabled).
    const char* codes[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(patterns.RegisterUserPattern(codes[i], test::squareImage(i, i, 4), {0, 0, 3, 3}), 1);
    // Registering has already put the four records in the file's image stream; they are read back
    // here for their ids.
    auto block = *compound::CompoundReader::readStreamOf(path, kImageStream);
    auto records = *parsePatternBlock(block);
    // The enabled state lives in two places, the stored record and the recogniser, and both must
    // be changed to agree.
    for (int i : {1, 3}) {
      records[i].enabled = 0;
      patterns.EnableUserPattern(records[i].id, false);
    }
    block = serialisePatternBlock(records);
    EXPECT_EQ(patterns.SaveUserPatterns(&block, false), 1);
    system.resize(2);
    system[0].id = 1;
    system[0].setName("Kanji");
    system[1].id = 2;
    system[1].setName("Kana");
    system[1].selected = 1;
  }

  // Reads the file afresh, not the dialog's copy, so it shows only what has been saved. The stream
  // must exist and parse.
  std::vector<PatternRecord> stored() {
    return *parsePatternBlock(*compound::CompoundReader::readStreamOf(path, kImageStream));
  }

  RecordingNotices notices;
};

TEST_F(UpatManTest, OpeningFillsTheRowsAndTheExtensionList) {
  CUpatMan man(patterns, system, 0, notices);
  man.Open();
  ASSERT_EQ(man.rows().size(), 4u);
  EXPECT_EQ(man.rows()[1].text, "B");
  EXPECT_EQ(man.rows()[1].state, sjis("無効"));
  EXPECT_EQ(man.rows()[2].state, sjis("有効"));
  EXPECT_EQ(man.rows()[3].number, "0004");
  EXPECT_EQ(man.countText(), "4");
  EXPECT_EQ(man.pathText(), path);
  // No row is selected yet.
  EXPECT_FALSE(man.buttonsEnabled());
  EXPECT_EQ(man.extensionItems(), (std::vector<std::string>{sjis("なし"), "Kanji", "Kana"}));
  // Position 0 is the "none" entry, so system[1], the selected one, is at 2.
  EXPECT_EQ(man.initialExtension(), 2);
}

TEST_F(UpatManTest, ToggleGivesEverySelectedRowTheOppositeOfTheFocusedOne) {
  CUpatMan man(patterns, system, 0, notices);
  man.Open();
  // The focused row decides for the whole selection: C is enabled, so all three become disabled,
  // and B stays disabled instead of flipping.
  man.SelectRows({0, 1, 2}, 2, false);  // C focused, enabled; B disabled
  EXPECT_EQ(man.findText(), "C");
  EXPECT_EQ(man.toggleText(), sjis("無効(&M)"));
  man.Toggle();
  for (int row : {0, 1, 2}) EXPECT_EQ(man.rows()[row].state, sjis("無効")) << row;
  EXPECT_EQ(man.toggleText(), sjis("有効(&M)"));
  ASSERT_TRUE(man.Ok("Kanji"));
  const auto r = stored();
  for (int row : {0, 1, 2}) EXPECT_EQ(r[row].enabled, 0) << row;
  // Ok must leave the recogniser in the same state as the file.
  for (int row : {0, 1, 2}) EXPECT_FALSE(recogniser.patterns[r[row].id].enabled) << row;
  EXPECT_EQ(system[0].selected, 1);
  EXPECT_EQ(system[1].selected, 0);
}

TEST_F(UpatManTest, DeleteRemovesFromTheLargestNumberAndShowsTheNewLastRow) {
  CUpatMan man(patterns, system, 0, notices);
  man.Open();
  // Ids are taken before deleting, because the remaining rows move up and are renumbered.
  const auto ids = stored();
  // Removing row 1 first would move D from 3 to 2 and leave 3 past the end, hence the order from
  // the largest down.
  man.SelectRows({3, 1}, 3, false);
  man.Delete();
  ASSERT_EQ(man.rows().size(), 2u);
  EXPECT_EQ(man.rows()[0].text, "A");
  EXPECT_EQ(man.rows()[1].text, "C");
  EXPECT_EQ(man.rows()[1].number, "0002");
  EXPECT_EQ(man.scrollRow(), 1) << "the first selected position";
  EXPECT_EQ(man.countText(), "2");
  EXPECT_TRUE(man.modified());
  EXPECT_EQ(recogniser.patterns.count(ids[1].id), 0u);
  EXPECT_EQ(recogniser.patterns.count(ids[3].id), 0u);

  man.SelectRows({1}, 1, false);
  man.Delete();
  // Position 1 no longer exists with one row left, so the view falls back to 0.
  EXPECT_EQ(man.scrollRow(), 0) << "the list became shorter: its last row";
  ASSERT_TRUE(man.Ok(sjis("なし")));
  EXPECT_EQ(stored().size(), 1u);
  // Choosing the "none" entry clears the earlier selection of Kana.
  EXPECT_EQ(system[0].selected + system[1].selected, 0);
}

TEST_F(UpatManTest, FindSelectsTheFirstRowWithThatText) {
  CUpatMan man(patterns, system, 0, notices);
  man.Open();
  EXPECT_EQ(man.FindRow("C"), 2);
  EXPECT_EQ(man.selectedRows(), (std::vector<int>{2}));
  EXPECT_EQ(man.focusedRow(), 2);
  // A failed search answers -1 and leaves the focus where it was.
  EXPECT_EQ(man.FindRow("Z"), -1);
  EXPECT_EQ(man.focusedRow(), 2);
}

TEST_F(UpatManTest, SwitchingSavesFirstAndKeepsTheOldFileWhenTheNewOneFails) {
  CUpatMan man(patterns, system, 0, notices);
  man.Open();
  man.SelectRows({0}, 0, false);
  man.Toggle();
  const std::string unknown = scratch.file("unknown.upt");
  // A valid compound file, but without the image stream, so it is refused for its content.
  ASSERT_TRUE(compound::writeFile(unknown, {{"other", {1}}}));
  EXPECT_FALSE(man.SwitchFile(unknown));
  EXPECT_EQ(stored()[0].enabled, 0) << "saved before the switch";
  ASSERT_EQ(notices.errors.size(), 1u);
  EXPECT_EQ(notices.errors[0], std::make_pair(kIdsCannotOpenFile, unknown));
  EXPECT_EQ(man.pathText(), path);
  EXPECT_EQ(man.rows().size(), 4u);

  // This path does not exist yet; switching to it succeeds with an empty list.
  const std::string fresh = scratch.file("fresh.upt");
  EXPECT_TRUE(man.SwitchFile(fresh));
  EXPECT_EQ(man.pathText(), fresh);
  EXPECT_TRUE(man.rows().empty());
}

TEST_F(UpatManTest, ASaveThatFailsKeepsTheDialogAndItsChanges) {
  CUpatMan man(patterns, system, 0, notices);
  man.Open();
  man.SelectRows({0}, 0, false);
  man.Toggle();
  // The file turned into something that is not a compound file.
  test::writeBytes(path, {'x'});
  EXPECT_FALSE(man.Ok("Kana"));
  ASSERT_EQ(notices.errors.size(), 1u);
  EXPECT_EQ(notices.errors[0].first, kIdsCannotWriteFile);
  // The change stays pending in the dialog after the failed write.
  EXPECT_TRUE(man.modified());
  EXPECT_EQ(man.records()[0].enabled, 0);
  EXPECT_EQ(system[1].selected, 1) << "the extension is not taken over";
}

TEST(SystemPatternList, LinesWithACommaBecomeEntries) {
  test::ScratchFolder scratch;
  const std::string p = scratch.file("list.txt");
  std::string longName(120, 'n');
  test::writeBytes(p, [&] {
    const std::string text = "1,Kanji\r\nno comma\r\n\r\n12,Kana,extra\r\n3," + longName + "\n4,\x88\x9f";
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }());
  std::vector<SystemPattern> list;
  // The line without a comma and the blank line are skipped. A name starts after the first comma,
  // so "Kana,extra" stays whole, and the last line counts without a line ending.
  ASSERT_EQ(ReadSystemPatternList(p, list), 4);
  EXPECT_EQ(list[0].id, 1);
  EXPECT_EQ(list[0].nameString(), "Kanji");
  EXPECT_EQ(list[1].id, 12);
  EXPECT_EQ(list[1].nameString(), "Kana,extra");
  // Names are cut to 99 bytes.
  EXPECT_EQ(list[2].nameString(), std::string(99, 'n'));
  EXPECT_EQ(list[3].nameString(), "\x88\x9f");
  EXPECT_EQ(ReadSystemPatternList(scratch.file("missing"), list), -1);

  SystemPattern cut;
  // 98 + 2 = 100 bytes, one over the limit; cutting at 99 would leave a lone lead byte, so the
  // whole character goes.
  cut.setName(std::string(98, 'a') + "\x88\x9f");
  EXPECT_EQ(cut.nameString(), std::string(98, 'a')) << "never half a character";
}

TEST(SystemPatternList, NamesMatchWithoutRegardToCase) {
  EXPECT_TRUE(equalsIgnoringCase("Kanji", "KANJI"));
  EXPECT_FALSE(equalsIgnoringCase("Kanji", "Kanj"));
  // The trail bytes 0x61 and 0x41 look like "a" and "A", but folding them would equate two
  // different characters.
  EXPECT_FALSE(equalsIgnoringCase("\x82\x61", "\x82\x41")) << "trail bytes are not letters";
}

}  // namespace
}  // namespace quvel::app
