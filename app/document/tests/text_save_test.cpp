// The plain-text save: page text by layout areas, terminators, UTF-16
// blocks, appending, the selection and the modified flag, failures and
// cancel leaving the target as it was, the Chinese/Korean engine's pages
// and the one-page file of a hand-off.

#include "app/document/text_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "app/document/tests/save_fixture.h"
#include "app/document/text_page_term_dialog.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

using namespace test;

// The direction bit of a vertical field's end marker.
constexpr std::uint8_t kVertical = 0x80;
constexpr std::string_view kTerm = "---------------------[End of Page 3]---------------------";

// The template is plain text, not a printf format: "%d", "%s" and a lone "%" pass through, and
// only a complete %PAGE% is replaced, at each occurrence.
TEST(PageTerminatorLine, ReplacesEveryPagePlaceholderLiterally) {
  struct Case {
    const char* term;
    int position;
    const char* line;
  } const cases[] = {
      {"---------------------[End of Page %PAGE%]---------------------", 3, kTerm.data()},
      {"%PAGE%/%PAGE%", 12, "12/12"},
      {"50%", 7, "50%"},
      {"%PAGE %d %s%", 2, "%PAGE %d %s%"},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pageTerminatorLine(c.term, c.position), c.line) << c.term;
}

TEST(TextPageTermDlg, DefaultEnablingAndLength) {
  CTextPageTermDlg dialog;
  Settings settings;
  dialog.load(settings);
  EXPECT_EQ(dialog.insertTerm, 1);
  dialog.term.clear();
  dialog.restoreDefault();
  EXPECT_EQ(dialog.term, "---------------------[End of Page %PAGE%]---------------------");
  // Switching the line off disables the text but does not discard it: a term set afterwards is
  // still stored below.
  dialog.setInsert(false);
  EXPECT_FALSE(dialog.termEnabled());
  // The limit counts characters, not bytes: 79 dashes and one 頁 make 80 characters, though the
  // stored code page 932 text is 81 bytes long.
  dialog.setTerm(std::string(79, '-') + "頁頁");
  EXPECT_EQ(dialog.term, std::string(79, '-') + "頁") << "80 characters, never half of one";
  dialog.store(settings);
  EXPECT_EQ(settings.intOf("Settings", "InsertTextPageTerm"), 0);
  EXPECT_EQ(settings.textOf("Settings", "TextPageTerm"), std::string(79, '-') + sjis("頁"));
}

class TextSaveTest : public SaveFixture {
 protected:
  // Saves to one fixed target and returns what the file holds afterwards, with the call's own
  // result in result_. An empty `selected` takes all pages. The text is also empty when the file
  // cannot be read, so failure tests check result_ as well.
  std::string save(int format, int append = 0, int progress = 0, int filter = 0, std::vector<bool> selected = {}) {
    const UniqueGHandle list = pageList(std::move(selected));
    result_ = doc_.SaveAsText(target(), append, pageCount(), list.get(), progress, format, filter);
    return readFile(target());
  }
  std::string target() const { return (out_ / "result.txt").string(); }

  int result_ = -1;
};

TEST_F(TextSaveTest, ShiftJisPagesByAreasWithTheirTerminators) {
  // Fields 1 (text), 2 (picture), 3 (table); field 2 holds a caption that
  // no area gives.
  Cells cells = fieldCells("本文", 1);
  // This line feed stands between two fields and belongs to no area, so the save by areas writes
  // no line break for it.
  cells += lineFeedCell();
  cells += fieldCells("図", 2);
  cells += fieldCells("表", 3);
  addPage(1, cells, {layoutArea(kAreaText), layoutArea(kAreaPicture), layoutArea(kAreaTable)});
  addPage(2, fieldCells("二", 1), {layoutArea(kAreaText)});
  const std::string term1 = "---------------------[End of Page 1]---------------------\r\n";
  const std::string term2 = "---------------------[End of Page 2]---------------------\r\n";
  EXPECT_EQ(save(1), sjis("本文") + sjis("表") + term1 + sjis("二") + term2);
  EXPECT_EQ(result_, 1);

  // Settings are changed between saves of the same document, so each save has to read them afresh.
  settings_.intOf("Settings", "InsertTextPageTerm") = 0;
  EXPECT_EQ(save(1), sjis("本文表二"));
  settings_.intOf("Settings", "InsertTextPageTerm") = 1;
  settings_.textOf("Settings", "TextPageTerm") = "%PAGE%/%PAGE% 50%";
  EXPECT_EQ(save(1), sjis("本文表") + "1/1 50%\r\n" + sjis("二") + "2/2 50%\r\n");
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(TextSaveTest, Utf16BlocksByEachAreasCodePage) {
  // A Western area (language 1, code page 1252): the byte E9 is é.
  Cells western = fieldCells("A", 2);
  // Only the character is replaced; the rest of the field stays. In code page 932 the byte E9
  // would begin a two-byte character, so the right result depends on using the area's own
  // language.
  western.front() = charCell(0xE9, 1);
  Cells first = fieldCells("日本", 1);
  first += lineFeedCell();
  first += western;
  addPage(1, first, {layoutArea(kAreaText), layoutArea(kAreaText, 1)});
  addPage(2, fieldCells("二", 1), {layoutArea(kAreaText)});
  addPage(3, fieldCells("三", 1), {layoutArea(kAreaText)});
  const std::string bom("\xFF\xFE", 2);
  // The length is given because the literal contains zero bytes, at which a plain string
  // constructor would stop.
  const std::string crlf("\r\0\n\0", 4);
  // Each page starts with its own byte order mark and each area ends with a line break. No
  // terminator lines appear, although their setting is on.
  EXPECT_EQ(save(kFormatUnicodeText),
            bom + utf16le("日本") + crlf + std::string("\xE9\0", 2) + crlf + bom + utf16le("二") + crlf + bom +
                utf16le("三") + crlf);
}

TEST_F(TextSaveTest, LayoutWithoutAreasGivesOnlyItsFrame) {
  // The page has cells, but text is reached only through areas, so none of it is written.
  addPage(1, fieldCells("本文", 1), {});
  // The page sits at position 1.
  EXPECT_EQ(save(1), "---------------------[End of Page 1]---------------------\r\n");
  EXPECT_EQ(save(kFormatUnicodeText), std::string("\xFF\xFE\r\0\n\0", 6));
}

TEST_F(TextSaveTest, AppendOverwritesAFinalEndOfFileByte) {
  settings_.intOf("Settings", "InsertTextPageTerm") = 0;
  addPage(1, fieldCells("本文", 1), {layoutArea(kAreaText)});
  struct Case {
    // No value means that the target does not exist yet; appending then creates it. Only a 0x1A
    // that is the very last byte is overwritten; one followed by a line feed stays.
    std::optional<std::string> before;
    std::string after;
  } const cases[] = {
      {std::string("abc\x1A"), "abc" + sjis("本文")},
      {std::string("abc\x1A\n"), std::string("abc\x1A\n") + sjis("本文")},
      {std::string(), sjis("本文")},
      {std::nullopt, sjis("本文")},
  };
  for (const Case& c : cases) {
    fs::remove(target());
    if (c.before) writeFile(target(), *c.before);
    EXPECT_EQ(save(1, 1), c.after);
    EXPECT_EQ(result_, 1);
  }
}

TEST_F(TextSaveTest, SelectedPagesOnlyAndTheModifiedFlag) {
  for (std::uint16_t id = 1; id <= 10; ++id) addPage(id, fieldCells("頁", 1), {layoutArea(kAreaText)});
  std::vector<bool> three(10, false);
  // Positions 2, 5 and 10. Terminators carry the page's position in the document, not its place
  // among the saved pages.
  three[1] = three[4] = three[9] = true;
  doc_.SetModifiedFlag();
  const std::string text = save(1, 0, 0, 0, three);
  EXPECT_NE(text.find("End of Page 2]"), std::string::npos);
  EXPECT_NE(text.find("End of Page 10]"), std::string::npos);
  // The closing bracket matters: without it the search would also match "End of Page 10]".
  EXPECT_EQ(text.find("End of Page 1]"), std::string::npos);
  std::size_t terminators = 0;
  for (std::size_t at = 0; (at = text.find("[End of Page", at)) != std::string::npos; ++at) ++terminators;
  EXPECT_EQ(terminators, 3u);
  // A partial save must not clear the flag, or the unsaved pages could be lost without a question
  // when the document closes.
  EXPECT_TRUE(doc_.IsModified());
  save(1);
  EXPECT_FALSE(doc_.IsModified()) << "every entry written";
}

TEST_F(TextSaveTest, ArrowsOfVerticalFieldsAreTurnedUnlessSwitchedOff) {
  // The same character stands in a vertical and a horizontal field, so the output shows that only
  // the vertical one is turned, from ↑ to →.
  Cells cells = fieldCells("↑", 1, kVertical);
  cells += fieldCells("↑", 2);
  addPage(1, cells, {layoutArea(kAreaText), layoutArea(kAreaText)});
  settings_.intOf("Settings", "InsertTextPageTerm") = 0;
  EXPECT_EQ(save(1), sjis("→↑"));
  ASSERT_TRUE(home_.profile().writeInt(kConvVertArrowSection, kConvVertArrowKey, 0));
  EXPECT_EQ(save(1), sjis("↑↑"));
}

TEST_F(TextSaveTest, FailuresLeaveTheTargetAsItWas) {
  addPage(1, fieldCells("一", 1), {layoutArea(kAreaText)});
  // 6000 two-byte characters make about 12000 bytes, so the save fails only after page 1 has
  // already been written.
  Cells large(6000, charCell(0x88A0));
  large += fieldCells("二", 1);
  addPage(2, large, {layoutArea(kAreaText)});
  writeFile(target(), "before");
  // Writes beyond 2000 bytes fail: page 1 fits, page 2 does not.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again without special rights. It holds for
  // the whole process and is lifted right after the save, before any check can leave the test.
  small.rlim_cur = 2000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string text = save(1);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(text, "before");
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(messageText(0), "ファイルが書き込めません。\n" + target());
  // No partly written file may remain beside the target.
  for (const auto& entry : fs::directory_iterator(out_)) EXPECT_EQ(entry.path().filename(), "result.txt");

  // Without a list: nothing. An append target that cannot be read: 51498.
  EXPECT_EQ(doc_.SaveAsText(target(), 0, 1, nullptr, 0, 1, 0), 0);
  fs::permissions(target(), fs::perms::none);
  // Root can read the file whatever its permissions, so the failure is checked only where the
  // permission takes effect. The empty text comes from the test's own read, which is refused as
  // well; the content is compared after the permissions are restored.
  if (::access(target().c_str(), R_OK) != 0) {
    EXPECT_EQ(save(1, 1), "");
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(messageText(1), "ファイルが開けません。");
  }
  fs::permissions(target(), fs::perms::owner_all);
  EXPECT_EQ(readFile(target()), "before");
}

TEST_F(TextSaveTest, CancelKeepsTheTargetAndTheFlag) {
  addPage(1, fieldCells("一", 1), {layoutArea(kAreaText)});
  addPage(2, fieldCells("二", 1), {layoutArea(kAreaText)});
  writeFile(target(), "before");
  doc_.SetModifiedFlag();
  // The press is arranged before the save, which runs to its end inside the call.
  views_.pressCancelAt(1);
  EXPECT_EQ(save(1, 0, 1), "before");
  // A cancelled save also returns 1. What tells it from a finished one is the flag, which stays
  // set, and the unchanged target.
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(doc_.IsModified());
  ASSERT_EQ(views_.progressDialogs().size(), 1u);
  const auto& dialog = views_.progressDialogs()[0];
  EXPECT_EQ(cp932ToUtf8(dialog.caption).value_or(""), "TEXTファイル保存中...");
  EXPECT_EQ(dialog.bar.high(), 4);
  EXPECT_FALSE(dialog.up);
}

TEST_F(TextSaveTest, TheChineseKoreanEngineWritesWholePagesInUtf16) {
  // With this engine kind, format 1 gives UTF-16 as well, and pages need no layout areas. The
  // page's charset selects the code page: B0A1 is read as 가 (U+AC00, bytes 00 AC) under 129, while
  // the page under 128 is read as Japanese.
  host_.engineKind = kEngineKindChinese;
  // A Korean page (charset 129): 가 is B0A1 in code page 949.
  Cells korean{charCell(0xB0A1), lineFeedCell(), charCell('A')};
  addPage(1, korean, {}, 129);
  addPage(2, textCells("   "), {}, 129);
  addPage(3, fieldCells("日本", 1), {}, 128);
  doc_.SetModifiedFlag();
  const std::string crlf("\r\0\n\0", 4);
  const std::string bom("\xFF\xFE", 2);
  // The page of spaces leaves nothing at all, not even a byte order mark, and so counts as
  // unwritten for the flag.
  EXPECT_EQ(save(1), bom + std::string("\x00\xAC", 2) + crlf + std::string("A\0", 2) + crlf + bom + utf16le("日本") + crlf);
  EXPECT_TRUE(doc_.IsModified()) << "the page of spaces is not written";
}

TEST_F(TextSaveTest, OnePageFileOfAHandOff) {
  Cells cells = fieldCells("本文", 1);
  // Here the line feed cell does become a line break, unlike in the save by areas, and no
  // terminator line follows.
  cells += lineFeedCell();
  addPage(1, cells, {layoutArea(kAreaText)});
  const std::string path = (out_ / "page.txt").string();
  EXPECT_EQ(doc_.WritePageTextFile(path, 1), 1);
  EXPECT_EQ(readFile(path), sjis("本文") + "\r\n");
  // The view's edits are stored before the page is read, so the file includes what the user has
  // just typed.
  EXPECT_EQ(view_.savedEdits, 1);
  EXPECT_EQ(doc_.WritePageTextFile((out_ / "none.txt").string(), 5), 1) << "a page that cannot be read";
  EXPECT_FALSE(fs::exists(out_ / "none.txt"));
  // A folder whose file system cannot be asked counts as one without room.
  EXPECT_EQ(doc_.WritePageTextFile((work_ / "missing" / "x.txt").string(), 1), COcrTxDoc::kNotEnoughDiskSpace);
  // One message in all: the unreadable page above gave none.
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(messageText(0), "ディスクの容量が足りません。\n中断します。");
  // Without a view there is no page text to store, and both calls give up with 0.
  doc_.AddView(nullptr);
  EXPECT_EQ(doc_.WritePageTextFile(path, 1), 0);
  EXPECT_EQ(doc_.SaveToInfoFolder(), 0);
}

}  // namespace
}  // namespace quvel::app
