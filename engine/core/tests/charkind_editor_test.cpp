// The character-kind table editor's behaviour, without a screen.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/charkind_editor.h"
#include "engine/core/tests/charkind_test_util.h"

namespace {

using namespace dorvane;
using charkindtest::CharKindEnvironment;
using charkindtest::fileBytes;
using charkindtest::shownMessages;
using charkindtest::writeTable;
using charkindtest::writeTitles;

class TableEditor : public CharKindEnvironment {
 protected:
  // User titles ABC (index 1) and Digits (2), each with a table file.
  std::string userFile() {
    // Both indexes are in use and the header's last index is 2, so the next registered title gets
    // index 3. The codes in the two tables do not overlap, so a single code tells which table is
    // loaded.
    const std::string user = writeTitles(dir_, "user.csp", {{1, "ABC"}, {2, "Digits"}}, 2);
    writeTable(kindTableFilePath(user, 1, false), {0x8260, 0x8261});
    writeTable(kindTableFilePath(user, 2, false), {0x824F, 0x8250});
    return user;
  }
};

TEST_F(TableEditor, RegisteringAnExistingTitleWritesNothing) {
  const std::string user = userFile();
  const auto before = fileBytes(user);
  CharTableEditor editor(nullptr, host_, user, "", kEditorRegister);
  ASSERT_TRUE(editor.open());
  // With an empty title there is nothing to register, and OK stays disabled until text is entered.
  EXPECT_FALSE(editor.okEnabled());
  EXPECT_FALSE(editor.defaultsEnabled());
  // Differs from the existing ABC only in case, which counts as the same title.
  editor.setTitleText("abc");
  ASSERT_TRUE(editor.okEnabled());
  editor.pressOk();
  EXPECT_EQ(shownMessages(), std::vector<int>{kMsgTitleExists});
  EXPECT_FALSE(editor.finished());
  EXPECT_EQ(fileBytes(user), before);
  // Index 3 is what a successful registration would use, as the second half of the test shows, so
  // this file must not exist yet.
  EXPECT_FALSE(std::filesystem::exists(kindTableFilePath(user, 3, false)));

  editor.setTitleText("new");
  editor.pressOk();
  ASSERT_TRUE(editor.finished());
  EXPECT_EQ(editor.result(), kEditorOk);
  EXPECT_EQ(fileBytes(kindTableFilePath(user, 3, false)).size(), kKindTableFileSize);
}

TEST_F(TableEditor, RegisteringWithoutAUserFileIsAFailure) {
  CharTableEditor editor(nullptr, host_, "", "", kEditorRegister);
  ASSERT_TRUE(editor.open());
  editor.setTitleText("new");
  editor.pressOk();
  // An empty user path is reported only when OK is pressed. The editor stays open afterwards, as
  // it does for a duplicate title.
  EXPECT_EQ(shownMessages(), std::vector<int>{kMsgCannotWriteTable});
  EXPECT_FALSE(editor.finished());
}

TEST_F(TableEditor, ClicksToggleAndShiftClicksSpareTheAnchor) {
  CharTableEditor editor(nullptr, host_, userFile(), "Digits", kEditorModify);
  ASSERT_TRUE(editor.open());
  ASSERT_TRUE(editor.isTarget(0x8250));
  // Even a click on this code must not set the changed flag, or the user would be asked to save an
  // unmodified table.
  editor.clickCode(0x8140, false);  // the ideographic space is never touched
  EXPECT_FALSE(editor.changed());
  editor.clickCode(0x8250, false);
  EXPECT_FALSE(editor.isTarget(0x8250));
  editor.clickCode(0x8250, false);
  // Two clicks bring the target back, and the anchor is the code clicked last, whether that click
  // switched it on or off.
  ASSERT_EQ(editor.anchor(), std::optional<std::uint16_t>(0x8250));
  // A shift click inverts each code between the clicked one and the anchor instead of setting them
  // all alike. The anchor is left out, because its own click has already toggled it. Afterwards
  // the clicked code becomes the new anchor.
  editor.clickCode(0x8245, true);
  for (std::uint16_t c = 0x8245; c <= 0x824E; ++c) EXPECT_TRUE(editor.isTarget(c)) << std::hex << c;
  EXPECT_FALSE(editor.isTarget(0x824F));  // was a target: inverted
  EXPECT_TRUE(editor.isTarget(0x8250));   // the anchor stays
  EXPECT_EQ(editor.anchor(), std::optional<std::uint16_t>(0x8245));
  editor.clickCode(0x8245, true);  // on the anchor: only the anchor
  EXPECT_FALSE(editor.isTarget(0x8245));
  // 0x8246 was switched on by the range before; it stays on, so this click covered one code only.
  EXPECT_TRUE(editor.isTarget(0x8246));
}

TEST_F(TableEditor, AChangedTableIsOfferedForSavingBeforeAnotherIsChosen) {
  const std::string user = userFile();
  CharTableEditor editor(nullptr, host_, user, "Digits", kEditorModify);
  ASSERT_TRUE(editor.open());
  // The list is sorted: ABC, Digits.
  ASSERT_EQ(editor.entryText(0), "ABC");
  ASSERT_EQ(editor.selectedEntry(), 1);
  editor.pressAllTargets();
  EXPECT_FALSE(editor.allTargetsEnabled());
  // The table on screen is dropped without a question, because pressAllTargets leaves the changed
  // flag alone. ABC is then read from its file, which is why 0x824F is no longer a target.
  editor.selectEntry(0);
  EXPECT_TRUE(ui_.messages().empty());  // the buttons do not mark a change
  EXPECT_TRUE(editor.isTarget(0x8260));
  EXPECT_FALSE(editor.isTarget(0x824F));

  editor.clickCode(0x824F, false);
  // Leaving a table changed by a click asks first. The save goes to the table being left, ABC with
  // index 1, and only then is Digits selected.
  editor.selectEntry(1);  // the headless box answers OK: saved
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].caption, kindText("文字種テーブルの修正"));
  // The file holds one byte per code and starts at 0x8141, since the ideographic space 0x8140 is
  // not stored. Code 0x824F is therefore at offset 270.
  EXPECT_EQ(fileBytes(kindTableFilePath(user, 1, false))[0x824F - 0x8141], 1);
  EXPECT_EQ(editor.selectedEntry(), 1);
  EXPECT_FALSE(editor.changed());
}

TEST_F(TableEditor, ModifyingAndDeletingUserTablesIsAllowedWithoutASystemFile) {
  const std::string user = userFile();
  CharTableEditor modify(nullptr, host_, user, "ABC", kEditorModify);
  ASSERT_TRUE(modify.open());
  modify.clickCode(0x8262, false);
  modify.pressOk();
  EXPECT_TRUE(shownMessages().empty());
  EXPECT_EQ(modify.result(), kEditorOk);
  EXPECT_EQ(fileBytes(kindTableFilePath(user, 1, false))[0x8262 - 0x8141], 1);

  // A system file that lists the title makes it system-defined.
  registerSystemTitleFile(writeTitles(dir_, "sys.csp", {{1, "abc"}}, 1).c_str());
  CharTableEditor refused(nullptr, host_, user, "ABC", kEditorModify);
  // A protected table can still be opened and viewed; the refusal comes only with OK.
  ASSERT_TRUE(refused.open());
  refused.pressOk();
  EXPECT_EQ(shownMessages(), std::vector<int>{kMsgSystemNoModify});
  CharTableEditor notDeleted(nullptr, host_, user, "ABC", kEditorDelete);
  ASSERT_TRUE(notDeleted.open());
  notDeleted.pressOk();
  // The refusal to modify is still in the collected messages, so only the last one is compared.
  EXPECT_EQ(shownMessages().back(), kMsgSystemNoDelete);

  // Digits is not in the system file, so it may still be deleted while a system file is
  // registered. Its table file goes with it.
  CharTableEditor deleting(nullptr, host_, user, "Digits", kEditorDelete);
  ASSERT_TRUE(deleting.open());
  deleting.pressOk();
  EXPECT_EQ(deleting.result(), kEditorOk);
  EXPECT_FALSE(std::filesystem::exists(kindTableFilePath(user, 2, false)));
}

TEST_F(TableEditor, AnOverlongUserPathIsRefusedNotCut) {
  const std::string user = userFile();
  const std::string longPath = user + std::string(300, '/');  // names the same file, too long
  char title[260] = "ABC";
  // The path is rejected as a whole: neither a dialog nor a remembered user file may result from
  // it.
  EXPECT_EQ(charSpecset(host_, nullptr, longPath.c_str(), title, kEditorModify), kEditorCancel);
  EXPECT_EQ(ui_.dialogsRun(), 0);  // no user titles: nothing to show
  EXPECT_EQ(editorUserTitleFile(), "");
}

TEST_F(TableEditor, NothingToShow) {
  const std::string user = writeTitles(dir_, "user.csp", {}, 0);
  char title[260] = "";
  EXPECT_EQ(charSpecset(host_, nullptr, user.c_str(), title, kEditorDelete), kEditorCancel);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, kindText("登録されている文字種がありません。"));
  // The message box is not counted as a dialog, so this shows that the editor itself never opened.
  EXPECT_EQ(ui_.dialogsRun(), 0);
  EXPECT_EQ(editorUserTitleFile(), user);  // kept for GetFirstIndex
}

TEST_F(TableEditor, ReferenceShowsTheChosenSystemTable) {
  const std::string system = writeTitles(dir_, "sys.csp", {{1, "a-kana"}, {2, "b-digits"}, {3, "c-latin"}}, 3);
  // Tables 1 and 3 hold different codes. If the first list entry were loaded instead of the chosen
  // title, 0x829F would be a target and 0x8260 would not.
  writeTable(kindTableFilePath(system, 1, true), {0x829F});
  writeTable(kindTableFilePath(system, 3, true), {0x8260});
  registerSystemTitleFile(system.c_str());
  CharTableEditor editor(nullptr, host_, userFile(), "c-latin", kEditorReference);
  ASSERT_TRUE(editor.open());
  // Reference mode lists the three system titles together with the two user titles.
  EXPECT_EQ(editor.entryCount(), 5);
  EXPECT_EQ(editor.entryText(editor.selectedEntry()), "c-latin");
  EXPECT_TRUE(editor.isTarget(0x8260));
  EXPECT_FALSE(editor.isTarget(0x829F));
  editor.clickCode(0x8261, false);  // mode 5 ignores the mouse
  EXPECT_FALSE(editor.isTarget(0x8261));
  editor.pressOk();
  EXPECT_EQ(editor.currentTitle(), "c-latin");

  // Through the port: the headless port cancels, the title stays.
  char title[260] = "c-latin";
  EXPECT_EQ(charSpecset(host_, nullptr, dir_.file("user.csp").c_str(), title, kEditorReference), kEditorCancel);
  // The title buffer is the caller's and is passed in writable. After a cancel it must still hold
  // the title it came with.
  EXPECT_STREQ(title, "c-latin");
  EXPECT_EQ(ui_.dialogsRun(), 1);
}

TEST_F(TableEditor, ScrollingStaysInTheGrid) {
  CharTableEditor editor(nullptr, host_, userFile(), "ABC", kEditorModify);
  ASSERT_TRUE(editor.open());
  editor.setVisibleRows(12);
  editor.scrollPages(2);
  // Two pages of 12 visible rows are 24 rows. Going back 30 lines would give -6, which is held at
  // 0.
  EXPECT_EQ(editor.firstVisibleRow(), 24);
  editor.scrollLines(-30);
  EXPECT_EQ(editor.firstVisibleRow(), 0);
  editor.scrollToRow(5000);
  EXPECT_EQ(editor.firstVisibleRow(), 1686);
  // 0xA0 lies in the gap between the two ranges of Shift JIS lead bytes, while 0xE040 opens the
  // second range. 0xEAA6 is past the last code shown.
  EXPECT_FALSE(editor.codeShown(0xA000));
  EXPECT_TRUE(editor.codeShown(0xE040));
  EXPECT_FALSE(editor.codeShown(0xEAA6));
}

}  // namespace
