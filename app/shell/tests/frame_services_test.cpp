/*
 * Checks the small functions the frame relies on: parsing number lists, counting folder entries,
 * reading and writing settings, clearing passwords, choosing input pages and finding templates.
 * The settings tests mostly set values on a Settings object in memory and read them back, often
 * through another source or kind to show which ones share a value. Tests that touch files work in
 * a temporary home. Held texts are in CP932, so expected Japanese values pass through cp932 first.
 * The folder slots are global and need InitFolderSlots before use and FreeFolderSlots after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "app/core/folder_slots.h"
#include "app/core/tests/test_home.h"
#include "app/shell/frame_file_helpers.h"
#include "app/shell/frame_settings_access.h"
#include "app/shell/template_selection.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

// Throws when a character has no CP932 form, so a bad literal ends the test instead of comparing
// as empty.
std::string cp932(const char* utf8) { return utf8ToCp932(utf8).value(); }

TEST(ParseNumberList, SkipsWhatIsNotAShortNumber) {
  struct Case {
    const char* text;
    std::size_t maxValues;
    std::vector<std::int16_t> values;
  };
  // An entry is skipped as a whole when it is not a plain number: 1x, 0x10, --1 and "1 2" give
  // nothing, while outer spaces and a single sign are accepted. Values have to fit 16 signed bits,
  // so 32768 is dropped and -32768 kept. The limit of 2 in the last row ends the list after two
  // values.
  const Case cases[] = {
      {"1,,0,12345678901234567890,7", 16, {1, 0, 7}},
      {"1,1,0", 16, {1, 1, 0}},
      {"", 16, {}},
      {",,,", 16, {}},
      {"x,1x,0x10, 5 ,-3,+4,--1,1 2", 16, {5, -3, 4}},
      {"32767,32768,-32768,-32769,99999999999999999", 16, {32767, -32768}},
      // 20 characters, though its value would fit.
      {"00000000000000000012,0000000000000000012", 16, {12}},
      {"1,2,3,4", 2, {1, 2}},
  };
  for (const Case& c : cases) {
    // The list starts with a value in it to show that results are appended. The returned count
    // covers just the new ones.
    std::vector<std::int16_t> out{-1};
    const int count = ParseNumberList(c.text, out, c.maxValues);
    std::vector<std::int16_t> expected{-1};
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(count, static_cast<int>(c.values.size())) << c.text;
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST(StripExtension, CutsFromTheLastDot) {
  // A leading dot counts as the last dot too, so ".hidden" leaves nothing, and a trailing dot is
  // cut off by itself.
  const std::pair<const char*, const char*> cases[] = {
      {"page.tif", "page"}, {"a.b.png", "a.b"}, {"noext", "noext"}, {".hidden", ""}, {"trail.", "trail"}, {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(StripExtension(name), expected) << name;
}

TEST(CountFolderEntries, CountsFilesAndFoldersDirectlyInside) {
  const test::TestHome home;
  const auto folder = home.root() / "count";
  std::filesystem::create_directories(folder / "sub" / "deeper");
  std::ofstream(folder / "a.txt") << "a";
  std::ofstream(folder / "sub" / "b.txt") << "b";
  // The file a.txt and the folder sub make 2; deeper and b.txt lie one level down and are not
  // counted.
  EXPECT_EQ(CountFolderEntries(folder.string()), 2);
  // A missing folder gives -99, as does a path that is a file, so callers can tell a failure from
  // an empty folder's 0.
  EXPECT_EQ(CountFolderEntries((home.root() / "empty").string()), -99);
  std::filesystem::create_directories(home.root() / "empty");
  EXPECT_EQ(CountFolderEntries((home.root() / "empty").string()), 0);
  EXPECT_EQ(CountFolderEntries((folder / "a.txt").string()), -99);
}

TEST(FrameSettings, LastFolderOnlyForSlotsOneToTen) {
  InitFolderSlots();
  EXPECT_TRUE(SetLastFolder(2, "/pictures"));
  for (const int slot : {0, 11, -1}) {
    std::string out = "kept";
    // A slot outside the range returns 0 and leaves the output as it was, so the caller's text
    // survives.
    EXPECT_EQ(GetLastFolder(slot, out), 0) << slot;
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(SetLastFolder(slot, "/x")) << slot;
  }
  std::string out;
  EXPECT_EQ(GetLastFolder(2, out), 1);
  EXPECT_EQ(out, "/pictures");
  // Slot 10 was not filled, yet reading it succeeds: the result tells whether the slot is in
  // range, not whether it holds a folder.
  EXPECT_EQ(GetLastFolder(10, out), 1);
  FreeFolderSlots();
}

TEST(FrameSettings, HankakuCharsFollowTheFixedListWhenOn) {
  Settings settings;
  // Entry 0 is the main switch and entries 1 to 38 stand for the symbols of the fixed list, in its
  // order. With the switch off the output is emptied, not kept.
  settings.halfWidthKinds.fill(0);
  std::string out = "old";
  EXPECT_EQ(GetHankakuChars(settings, out), 0);
  EXPECT_TRUE(out.empty());

  settings.halfWidthKinds[0] = 1;  // conversion on
  settings.halfWidthKinds[1] = 1;  // the first symbol
  settings.halfWidthKinds[38] = 1;  // the last: the ideographic space
  // The result counts characters, not bytes: two symbols are chosen, and the string holds four
  // bytes.
  EXPECT_EQ(GetHankakuChars(settings, out), 2);
  EXPECT_EQ(out, cp932("！　"));

  settings.halfWidthKinds.fill(1);
  EXPECT_EQ(GetHankakuChars(settings, out), 38);
  // Each symbol takes two bytes in CP932, so skipping 36 of them starts at byte 72 and leaves the
  // last two of the 38.
  EXPECT_EQ(out.substr(2 * 36), cp932("・　"));
}

TEST(FrameSettings, CloudSpecAndCorrectionGridByKind) {
  Settings settings;
  settings.intOf("Settings", "Dropbox") = 7;
  settings.intOf("Settings", "SkyDrive") = 9;
  EXPECT_EQ(GetCloudFileSpec(settings, 2), 7);
  EXPECT_EQ(GetCloudFileSpec(settings, 4), 9);
  // Kinds past either end give 1, independent of the values set above.
  EXPECT_EQ(GetCloudFileSpec(settings, 5), 1);
  EXPECT_EQ(GetCloudFileSpec(settings, -1), 1);

  SetCorrectionGrid(settings, 1, 5);
  // Written through kind 3 and read back through kind 0, so these two share one value, while kind
  // 1 keeps its own.
  SetCorrectionGrid(settings, 3, 6);
  EXPECT_EQ(GetCorrectionGrid(settings, 1), 5);
  EXPECT_EQ(GetCorrectionGrid(settings, 0), 6);
}

TEST(FrameSettings, FontsByTheirKeys) {
  Settings settings;
  settings.textOf("Settings", "丸ゴシック体ﾌｫﾝﾄ") = "round";
  settings.intOf("Settings", "丸ゴシック体Bold") = 700;
  // The italic key lacks a character that the name and bold keys have. Keys have to match exactly,
  // so it is used as it stands.
  settings.intOf("Settings", "丸ゴシックItalic") = 1;
  HeldFont font;
  ASSERT_TRUE(GetTypefaceFont(settings, 3, font));
  EXPECT_EQ(font, (HeldFont{"round", 0, 0, 700, 1}));
  font.name = "kept";
  // Classes outside the range return false and leave the font untouched, which the kept name
  // shows.
  for (const int typefaceClass : {0, 5}) EXPECT_FALSE(GetTypefaceFont(settings, typefaceClass, font));
  EXPECT_EQ(font.name, "kept");

  EXPECT_EQ(GetTextFont(settings), (HeldFont{cp932("ＭＳ 明朝"), 14, 128, 400, 0}));
}

TEST(FrameSettings, ReadingOptionsBySource) {
  Settings settings;
  SetAutoReverse(settings, 2, 5);
  // Set through source 1 and read through 16 below: source 2 has its own value, and these two
  // share another. Photo extraction does the same with sources 0 and 1.
  SetAutoReverse(settings, 1, 6);
  SetPhotoExtract(settings, 2, 7);
  SetPhotoExtract(settings, 0, 8);
  settings.intOf("AutoProc", "FileReadTebureCrrect") = 3;
  EXPECT_EQ(GetAutoReverse(settings, 2), 5);
  EXPECT_EQ(GetAutoReverse(settings, 16), 6);
  EXPECT_EQ(GetPhotoExtract(settings, 2), 7);
  EXPECT_EQ(GetPhotoExtract(settings, 1), 8);
  EXPECT_EQ(GetShakeCorrection(settings, 1), 3);
  EXPECT_EQ(GetShakeCorrection(settings, 2), 3);
  // Sources 1 and 2 both read the one key set above; source 3 gets 0 whatever that key holds.
  EXPECT_EQ(GetShakeCorrection(settings, 3), 0);
}

// The binarisation and the line-distortion switch each follow their own
// source's setting.
TEST(FrameSettings, BinMethodAndLineDistortionBySource) {
  Settings settings;
  // Both switches start off, so the results below come from the SetBinMethod calls alone. A
  // source's method reads 4 when switched on and 2 when off.
  settings.autoSteps.sourceA = false;
  settings.autoSteps.sourceB = false;
  SetBinMethod(settings, 2, true);
  EXPECT_EQ(GetBinMethod(settings, 2), 4);
  EXPECT_EQ(GetBinMethod(settings, 1), 2);
  SetBinMethod(settings, 16, true);
  // Source 2 goes off after 16 went on, and 16 still reads 4, so neither call touches the other's
  // switch.
  SetBinMethod(settings, 2, false);
  EXPECT_EQ(GetBinMethod(settings, 2), 2);
  EXPECT_EQ(GetBinMethod(settings, 16), 4);

  settings.intOf("Settings", "FileRDLineDistortion") = 1;
  EXPECT_EQ(GetLineDistortionOption(settings, 2), 1);
  EXPECT_EQ(GetLineDistortionOption(settings, 1), 0);
}

TEST(FrameSettings, ImageTextAndLayoutEditorFonts) {
  Settings settings;
  EXPECT_EQ(GetImageTextFont(settings), (ImageTextFont{{cp932("ＭＳ 明朝"), -13, 128, 400, 0}, 0xFF0000, 2}));
  const ImageTextFont changed{{"gothic", -20, 1, 700, 1}, 0x0000FF, 3};
  SetImageTextFont(settings, changed);
  EXPECT_EQ(GetImageTextFont(settings), changed);

  settings.textOf("Settings", "WWEditFontNameE") = "serif";
  settings.intOf("Settings", "WWEditFontItalicE") = 1;
  // The values set for E leave J at its defaults, and the E fields that were not set keep theirs.
  EXPECT_EQ(GetWWEditFontJ(settings), (HeldFont{cp932("ＭＳ 明朝"), 0, 128, 400, 0}));
  EXPECT_EQ(GetWWEditFontE(settings), (HeldFont{"serif", 0, 0, 400, 1}));
}

// Setting copies both lists and their counts, which the save writes.
TEST(FrameSettings, SystemPatternsCopyBothListsWithTheirCounts) {
  Settings settings;
  SetSystemPatterns(settings, {{3, 1, 4}, {5}});
  EXPECT_EQ(GetSystemPatterns(settings), (SystemPatterns{{3, 1, 4}, {5}}));
  // The counts are held as separate settings beside the lists, here 3 and 1, and have to change
  // with them.
  EXPECT_EQ(settings.intOf("認識条件", "JSysPatNum"), 3);
  EXPECT_EQ(settings.intOf("認識条件", "ESysPatNum"), 1);
  // Empty lists replace the old ones and bring the count back to 0, so no earlier pattern is still
  // counted.
  SetSystemPatterns(settings, {});
  EXPECT_EQ(settings.intOf("認識条件", "JSysPatNum"), 0);
  EXPECT_TRUE(GetSystemPatterns(settings).japanese.empty());
}

TEST(FrameSettings, ImmediateLayoutModeIsOffWhileTheMultiLanguageEngineLaysOut) {
  Settings settings;
  SetImmediateLayoutMode(settings, 1);
  const struct {
    int mode;
    int output;
    // The stored 1 comes back unless mode and output are both non-zero: {2, 0} and {0, 1} still
    // give 1, {2, 1} and {1, 3} give 0.
    int expected;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {2, 0, 1}, {2, 1, 0}, {1, 3, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetImmediateLayoutMode(settings, c.mode, c.output), c.expected) << c.mode << " " << c.output;
  }
}

TEST(FrameSettings, CaretShapeIsSixteenBits) {
  Settings settings;
  // The low 16 bits of 0x10002 are 2; the higher bit is cut off on reading.
  settings.intOf("Settings", "CaretShape") = 0x10002;
  EXPECT_EQ(GetCaretShape(settings), 2);
}

TEST(ClearPdfPasswords, ClearsHeldAndStoredPasswordsOnlyWhenSwitchedOn) {
  const test::TestHome home;
  profile::ProfileStore store(home.root() / "profile.ini");
  ASSERT_TRUE(store.writeString("Settings", "data1", "stored-owner"));
  ASSERT_TRUE(store.writeString("Settings", "data2", "stored-user"));
  Settings settings;
  // The held passwords differ from the stored ones, so the checks can tell which of the two places
  // was changed.
  settings.textOf("Settings", "data1") = "owner";
  settings.textOf("Settings", "data2") = "user";
  settings.intOf("Settings", "PdfOwnePassword") = 1;

  settings.intOf("Settings", "PdfPasswordClear") = 0;
  // Having nothing to do counts as success: with the switch off the call returns true and both
  // places keep their passwords.
  EXPECT_TRUE(ClearPdfPasswords(settings, &store));
  EXPECT_EQ(settings.textOf("Settings", "data1"), "owner");
  EXPECT_EQ(store.getString("Settings", "data2", "none"), "stored-user");

  settings.intOf("Settings", "PdfPasswordClear") = 1;
  EXPECT_TRUE(ClearPdfPasswords(settings, &store));
  EXPECT_EQ(settings.textOf("Settings", "data1"), "");
  EXPECT_EQ(settings.textOf("Settings", "data2"), "");
  EXPECT_EQ(settings.intOf("Settings", "PdfOwnePassword"), 0);
  // The default comes back, which shows that the entry was removed from the profile; an entry with
  // an empty value would not give "none".
  EXPECT_EQ(store.getString("Settings", "data1", "none"), "none");
  EXPECT_EQ(store.getString("Settings", "data2", "none"), "none");
}

// Without an answer it acts as a cancelled dialog: it returns false and leaves the pages and the
// tick alone. The count goes up in both cases, so a test can prove that no question was put.
struct FakeChooser : InputPageChooser {
  bool Choose(int, const std::string&, std::vector<int>& pages, bool& dontAskAgain) override {
    ++asked;
    if (!answer) return false;
    pages = *answer;
    dontAskAgain = tick;
    return true;
  }
  std::optional<std::vector<int>> answer;
  bool tick = false;
  int asked = 0;
};

TEST(SelectInputPages, AsksOnlyForManyPagesWhenSwitchedOn) {
  Settings settings;
  settings.intOf("Settings", "ShowPageSelect") = 1;
  FakeChooser chooser;
  chooser.answer = std::vector<int>{2, 9, 3};
  std::vector<int> pages;
  // A single page is taken without asking, even with the switch on.
  EXPECT_EQ(SelectInputPages(1, pages, "one.png", settings, &chooser), 1);
  EXPECT_EQ(pages, std::vector<int>{1});
  EXPECT_EQ(chooser.asked, 0);

  // Pages beyond the file are not taken.
  chooser.tick = true;
  // The answer is {2, 9, 3} for three pages, so 9 is dropped and the other two keep their order.
  EXPECT_EQ(SelectInputPages(3, pages, "three.tif", settings, &chooser), 1);
  EXPECT_EQ(pages, (std::vector<int>{2, 3}));
  // The tick turns the setting off, so the next call takes all three pages and the number of
  // questions stays at 1.
  EXPECT_EQ(settings.intOf("Settings", "ShowPageSelect"), 0);
  EXPECT_EQ(SelectInputPages(3, pages, "three.tif", settings, &chooser), 1);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(chooser.asked, 1);

  settings.intOf("Settings", "ShowPageSelect") = 1;
  chooser.answer.reset();
  // A cancelled choice returns 2, which sets it apart from the 1 of a completed one.
  EXPECT_EQ(SelectInputPages(3, pages, "three.tif", settings, &chooser), 2);
  // The switch is on, but without a chooser there is no one to ask, so all pages are taken.
  EXPECT_EQ(SelectInputPages(2, pages, "two.tif", settings, nullptr), 1);
  EXPECT_EQ(pages, (std::vector<int>{1, 2}));
}

// Builds a template list in memory, one fixed-size record per entry. The block starts out zeroed,
// so a name shorter than its field is ended by a zero. Names are copied without a length check and
// have to fit the space after the name offset.
std::vector<std::uint8_t> nameList(const std::vector<std::pair<int, const char*>>& records) {
  std::vector<std::uint8_t> block(records.size() * kTemplateListRecordBytes);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::uint8_t* record = block.data() + i * kTemplateListRecordBytes;
    record[0] = static_cast<std::uint8_t>(records[i].first);
    record[1] = 0x01;  // the number's second byte: 256 + first
    record[4] = 1;     // the use-rules flag, which no name starts with
    const std::string name = cp932(records[i].second);
    std::copy(name.begin(), name.end(), record + kTemplateListNameOffset);
  }
  return block;
}

TEST(TemplateSelection, FindsTheFirstRecordOfTheName) {
  const auto block = nameList({{0, "請求書"}, {3, "納品書"}, {5, "納品書"}});
  // Two records bear this name. The first wins, and its number is read low byte first: 256 + 3 =
  // 259.
  EXPECT_EQ(findTemplateInList(block, 3, cp932("納品書")), 259);
  EXPECT_EQ(findTemplateInList(block, 3, cp932("請求書")), 256);
  EXPECT_EQ(findTemplateInList(block, 3, cp932("見積書")), -1);
  EXPECT_EQ(findTemplateInList(block, 3, ""), -1);
  // A count beyond the block reads no further than the block.
  const std::span<const std::uint8_t> cut(block.data(), kTemplateListRecordBytes + 40);
  EXPECT_EQ(findTemplateInList(cut, 3, cp932("納品書")), -1);
  EXPECT_EQ(findTemplateInList(cut, 50, cp932("請求書")), 256);
  // A name filling its field to the record's end, with no zero.
  std::vector<std::uint8_t> full(kTemplateListRecordBytes, 'A');
  full[0] = 9;
  // The upper number bytes are cleared, since they would otherwise hold the letter and the result
  // would not be 9.
  full[1] = full[2] = full[3] = 0;
  EXPECT_EQ(findTemplateInList(full, 1, std::string(80, 'A')), 9);
}

TEST(TemplateSelection, ModeOneIsAutomaticAndUnknownModesLeaveMatchingOff) {
  // Starts with a mode and a number already set, so the checks show that both are replaced and not
  // just left at defaults.
  TemplateSelection selection{2, 7};
  SetTemplateMode(selection, 1, "", nullptr);
  EXPECT_EQ(selection.mode, 1);
  EXPECT_EQ(selection.templateNumber, -1);
  // Mode 3 is not known and ends as 0. Neither this mode nor mode 1 needs a list, so a null path
  // is accepted.
  SetTemplateMode(selection, 3, "", nullptr);
  EXPECT_EQ(selection.mode, 0);
  // A template that cannot be found leaves matching off.
  const test::TestHome home;
  SetTemplateMode(selection, 2, "none", (home.root() / "missing").c_str());
  EXPECT_EQ(selection.mode, 0);
  EXPECT_EQ(selection.templateNumber, -1);
}

}  // namespace
}  // namespace quvel::app::shell
