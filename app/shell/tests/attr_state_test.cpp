// The recognition-attribute state: its conversions to and from the default
// record (checked on the record's stored bytes), the settings, the toolbar
// images, the commands over a recording host, and the idle rules.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings_values.h"
#include "app/shell/attr_commands.h"
#include "app/shell/attr_state.h"
#include "platform/base/byte_order.h"
#include "records/record_layouts.h"

namespace quvel::app::shell {
namespace {
using dorvane::kAreaAttributesStoredSize;
using dorvane::readAreaAttributes;
using dorvane::writeAreaAttributes;

// Goes through writeAreaAttributes, so the tests check positions in the stored form and not the
// members of the struct, whose layout in memory may differ.
std::vector<std::uint8_t> bytesOf(const AreaAttributes& record) {
  std::vector<std::uint8_t> out;
  ByteWriter writer(out);
  writeAreaAttributes(writer, record);
  return out;
}

// Low byte first: the bytes 1, 0 give 1. Both at and at + 1 must lie inside the vector, since
// operator[] does not check.
int u16At(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

// A function that returns a value cannot use ASSERT, so a failed read is reported by EXPECT and
// the caller still gets a record.
AreaAttributes recordFromBytes(std::vector<std::uint8_t> bytes) {
  AreaAttributes record{};
  ByteReader reader(bytes);
  EXPECT_TRUE(readAreaAttributes(reader, record));
  return record;
}

// The state holds mostly command constants, the record small codes; this pins which byte takes
// which code. A change of the stored layout shows up here by byte number.
TEST(AttrState, RecordFromStateByBytePosition) {
  AttrState st;
  st.areaKind = kKindTable;
  st.language = kLangEnglish;
  st.mixDegree = 2;
  st.direction = kDirVertical;
  st.fieldJoining = kFieldsJoined;
  st.spaces = kSpacesOutput;
  st.ruby = kRubyInsert;
  st.textColumns = kTextColumnsOne;
  st.tableColumns = kTableColumnsOne;
  st.lineBreaks = kBreakNatural;
  st.westernInJapanese = 0;
  st.delimiters.fill(0);
  AreaAttributes record{};
  record.splitAtIndent = 1;  // a byte the state does not decide stays
  record.reserved0 = 7;      // one it clears
  GetAreaAttrFromState(st, record);
  const auto b = bytesOf(record);
  // Asserted, because the checks below index as far as byte 56 and would run past a shorter
  // vector.
  ASSERT_EQ(b.size(), kAreaAttributesStoredSize);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[2], 255);
  EXPECT_EQ(b[4], 0);
  // The mixing degree is stored one higher than the state holds it: 2 becomes 3.
  EXPECT_EQ(b[5], 3);
  EXPECT_EQ(u16At(b, 11), 1);
  EXPECT_EQ(b[17], 1);
  EXPECT_EQ(b[24], 1);
  EXPECT_EQ(b[31], 1);
  // Ruby is spread over two bytes, 32 for delete and 33 for insert, so choosing insert must also
  // leave 32 at zero.
  EXPECT_EQ(b[32], 0);
  EXPECT_EQ(b[33], 1);
  EXPECT_EQ(u16At(b, 38), 1);
  EXPECT_EQ(u16At(b, 40), 1);
  EXPECT_EQ(b[48], 2);
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(u16At(b, 13), 9);
  EXPECT_EQ(u16At(b, 15), 2);
  EXPECT_EQ(b[29], 1);
  // Flags 0: the four held inverted give 1 in the record, the rest 0.
  for (std::size_t at : {54u, 55u, 56u, 23u}) EXPECT_EQ(b[at], 1) << at;
  for (std::size_t at : {25u, 26u, 27u, 28u, 34u, 35u}) EXPECT_EQ(b[at], 0) << at;
}

TEST(AttrState, StateFromRecordTables) {
  struct Case {
    int byte;
    int value;
    // A pointer to member lets each row name the field it checks; st.*c.field reads it from the
    // converted state.
    int AttrState::*field;
    int expected;
  };
  // Reading undoes the shift of the mixing degree, so byte 5 gives 0 for 1 and 2 for 3, while 9
  // lands on the middle degree 1. Direction 6 likewise reads as automatic and line break 5 as a
  // break at every line.
  const Case cases[] = {
      {2, 7, &AttrState::areaKind, kKindAuto},         {2, 255, &AttrState::areaKind, kKindTable},
      {2, 1, &AttrState::areaKind, kKindTextPicture},  {2, 252, &AttrState::areaKind, kKindSeparator},
      {5, 1, &AttrState::mixDegree, 0},                {5, 3, &AttrState::mixDegree, 2},
      {5, 9, &AttrState::mixDegree, 1},                {17, 0, &AttrState::direction, kDirHorizontal},
      {17, 6, &AttrState::direction, kDirAuto},        {31, 1, &AttrState::spaces, kSpacesOutput},
      {31, 2, &AttrState::spaces, kSpacesNone},        {48, 0, &AttrState::lineBreaks, kBreakBlock},
      {48, 5, &AttrState::lineBreaks, kBreakEveryLine}, {32, 1, &AttrState::ruby, kRubyDelete},
      {33, 1, &AttrState::ruby, kRubyInsert},           {38, 1, &AttrState::textColumns, kTextColumnsOne},
  };
  for (const Case& c : cases) {
    // All other bytes are zero, so a row's result comes from its one byte. The state is new for
    // each row too, and nothing carries over from the row before.
    std::vector<std::uint8_t> bytes(kAreaAttributesStoredSize, 0);
    bytes[static_cast<std::size_t>(c.byte)] = static_cast<std::uint8_t>(c.value);
    AttrState st;
    SetAttrStateFromArea(st, recordFromBytes(bytes), 0, 0);
    EXPECT_EQ(st.*c.field, c.expected) << "byte " << c.byte << " = " << c.value;
  }
  std::vector<std::uint8_t> bytes(kAreaAttributesStoredSize, 0);
  bytes[54] = 1;  // automatic ruled lines on: held 0
  bytes[27] = 1;
  AttrState st;
  SetAttrStateFromArea(st, recordFromBytes(bytes), 0, 0);
  EXPECT_EQ(st.delimiters[kFlagAutoRules], 0);
  // This flag's byte is left 0 and is one of those held inverted, so the state reads 1. The two
  // dotted-line flags below are taken as stored: byte 27 is set and gives 1, the other gives 0.
  EXPECT_EQ(st.delimiters[kFlagHRules], 1);
  EXPECT_EQ(st.delimiters[kFlagHDottedLines], 1);
  EXPECT_EQ(st.delimiters[kFlagVDottedLines], 0);
}

TEST(AttrState, LanguageBothWays) {
  struct Case {
    int code;
    int mixed;
    int mode;
    int asian;
    int expected;
  };
  // Code 0 is shared: the mixed flag makes it mixed, otherwise it is Japanese, and in mode 2 the
  // Asian language number decides instead, 3 being Korean. Codes 77 and 1100 fall back to
  // Japanese, although LanguageIdToCommand below does map 1100.
  const Case cases[] = {{0, 1, 0, 0, kLangMixed}, {0, 0, 0, 0, kLangJapanese}, {1, 0, 0, 0, kLangEnglish},
                        {1002, 0, 0, 0, kLangGerman}, {1056, 0, 0, 0, 35059},  {1100, 0, 0, 0, kLangJapanese},
                        {0, 0, 2, 3, kLangKorean}, {77, 0, 0, 0, kLangJapanese}};
  for (const Case& c : cases) {
    AreaAttributes record{};
    record.language = static_cast<std::int16_t>(c.code);
    record.mixedEuropean = static_cast<std::uint8_t>(c.mixed);
    AttrState st;
    SetAttrStateFromArea(st, record, c.mode, c.asian);
    EXPECT_EQ(st.language, c.expected) << c.code;
  }
  // The way back loses information in the code alone: mixed, multi and Korean are all written as
  // 0. Telling them apart on reading takes the mixed flag or the mode and Asian language
  // arguments.
  for (auto [command, code] : std::vector<std::pair<int, int>>{
           {kLangEnglish, 1}, {kLangGerman, 1002}, {kLangMixed, 0}, {kLangMulti, 0}, {kLangKorean, 0}}) {
    AttrState st;
    st.language = command;
    AreaAttributes record{};
    GetAreaAttrFromState(st, record);
    EXPECT_EQ(record.language, code) << command;
  }
  // The pairs 1002 and 35005, 1056 and 35059 lie 34003 apart, but 1100 and 35060 do not, so that
  // pair needs a case of its own. The numbers just below the range, 1001 and 35004, give -1 in
  // either direction.
  EXPECT_EQ(LanguageIdToCommand(1002), 35005);
  EXPECT_EQ(LanguageIdToCommand(1100), 35060);
  EXPECT_EQ(LanguageIdToCommand(1001), -1);
  EXPECT_EQ(CommandToLanguageId(35059), 1056);
  EXPECT_EQ(CommandToLanguageId(35060), 1100);
  EXPECT_EQ(CommandToLanguageId(35004), -1);
}

TEST(AttrState, SettingsRoundTripAndForeignValuesReadAsDefault) {
  Settings settings;
  // Empty settings must read as a default-constructed state, so the defaults of the reader and of
  // AttrState have to be changed together.
  EXPECT_EQ(attrStateFromSettings(settings), AttrState{});
  AttrState st;
  st.areaKind = kKindPicture;
  st.language = kLangGerman;
  st.lineBreaks = kBreakBlock;
  st.mixDegree = 2;
  st.delimiters[kFlagUnderlines] = 0;
  st.analysis = kCmdAnalysisEnglish;
  storeAttrState(st, settings);
  AttrState back = attrStateFromSettings(settings);
  // Copied over before the comparison, so the test does not ask that the counter survive storing.
  // Whatever else operator== compares has to come back from the settings.
  back.westernCounter = st.westernCounter;
  EXPECT_EQ(back, st);
  settings.intOf("認識条件", "改行出力") = 51461;  // a value of another version's file
  settings.intOf("認識条件", "MixedRate") = 7;
  settings.intOf("認識条件", "言語") = 36000;
  // Each of the three stored values is replaced by a default. Degree 7 reads as 0 here, whereas an
  // odd degree byte in a record reads as 1, so the two readers do not share one fallback.
  back = attrStateFromSettings(settings);
  EXPECT_EQ(back.lineBreaks, kBreakEveryLine);
  EXPECT_EQ(back.mixDegree, 0);
  EXPECT_EQ(back.language, kLangJapanese);
}

TEST(AttrState, ToolBarImages) {
  AttrState st;
  st.areaKind = kKindTable;
  st.language = kLangKorean;
  st.textColumns = kTextColumnsOne;
  st.mixDegree = 1;
  // The first argument is the command of the button and the result the index of its image. Button
  // 35001 follows the language: 57 for Korean, then 21 for multi and 20 for 35015 further down.
  EXPECT_EQ(attrToolBarImage(41448, st), 2);
  EXPECT_EQ(attrToolBarImage(35001, st), 57);
  EXPECT_EQ(attrToolBarImage(41453, st), 46);
  EXPECT_EQ(attrToolBarImage(3035, st), 40);
  EXPECT_EQ(attrToolBarImage(41455, st), 53);
  EXPECT_EQ(attrToolBarImage(3018, st), 37);
  st.language = kLangMulti;
  EXPECT_EQ(attrToolBarImage(35001, st), 21);
  st.language = 35015;
  EXPECT_EQ(attrToolBarImage(35001, st), 20);
  // -1 means that the function has no image to offer for this command.
  EXPECT_EQ(attrToolBarImage(51465, st), -1);
}

TEST(AttrState, AreaNumberComboAndAnalysis) {
  const AreaNumberCombo combo = areaNumberCombo(3, 2);
  EXPECT_EQ(combo.items, (std::vector<std::string>{"新規", "1", "2", "3"}));
  // The selection is an index into the items. The entry for a new area takes index 0, so area
  // number 2 sits at index 2.
  EXPECT_EQ(combo.selection, 2);
  // With no areas the list holds no entry 1, and the selection falls back to index 0.
  EXPECT_EQ(areaNumberCombo(0, 1).selection, 0);
  AttrState st;
  EXPECT_EQ(GetAnalysisLanguage(st), 0);
  st.analysis = kCmdAnalysisEnglish;
  EXPECT_EQ(GetAnalysisLanguage(st), 1);
}

// ---- Commands

struct RecordingHost : AttrCommandHost {
  // The fields down to dialogOk are answers a test sets beforehand; those from given onward record
  // what the commands did to the host.
  bool imageView = true;
  int mode = 0;
  bool recognised = false;
  int pages = 0;
  bool answer = true;
  // Index 0 acts as a cancelled language dialog in the tests below, a higher one as a choice.
  int languageIndex = 0;
  bool dialogOk = true;
  CDataKugiriDlg given;
  std::vector<std::string> messages;
  // Item, value and defer flag of every SetAreaAttr call, in call order.
  std::vector<std::tuple<int, int, bool>> items;
  int imageRefreshes = 0;
  int asianStarts = 0;
  int asianEnds = 0;

  bool HasImageView() const override { return imageView; }
  void SetAreaAttr(int item, int value, bool defer) override { items.emplace_back(item, value, defer); }
  void RefreshToolBarImages() override { ++imageRefreshes; }
  int MultiLangMode() const override { return mode; }
  bool AnyPageRecognised() const override { return recognised; }
  int PageCount() const override { return pages; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskOkCancel(const std::string& text) override {
    messages.push_back(text);
    return answer;
  }
  int SelectLanguage(int /*preset*/) override { return languageIndex; }
  bool RunDataKugiri(CDataKugiriDlg& dialog) override {
    // Copied before the edits below, so the test sees the dialog as the command filled it. The
    // edits are made even when dialogOk is false, which lets the cancel case prove that the
    // command drops them.
    given = dialog;
    dialog.mode = CDataKugiriDlg::kModeAuto;
    dialog.removeUnderlines = 0;
    return dialogOk;
  }
  // Counts the call but leaves mode alone, so from mode 0 this looks to the command like a start
  // that did not take. Ending does clear mode.
  void StartAsianRecognition(int) override { ++asianStarts; }
  void EndAsianRecognition() override {
    ++asianEnds;
    mode = 0;
  }
};

struct AttrCommandsTest : ::testing::Test {
  RecordingHost host;
  AttrState state;
  AreaAttributes record{};
  // Declared last: members are initialised in declaration order, so the host, state and record
  // exist before the commands are built on them. Tests read the effects straight from those three
  // members.
  AttrCommands commands{host, state, record};
};

TEST_F(AttrCommandsTest, EnglishMakesOutputHorizontalWithoutSpaces) {
  state.direction = kDirVertical;
  state.spaces = kSpacesOutput;
  state.lineBreaks = kBreakNatural;
  host.mode = 2;  // Asian recognition on: ended first
  EXPECT_TRUE(commands.OnCommand(kLangEnglish));
  EXPECT_EQ(host.asianEnds, 1);
  EXPECT_EQ(state.language, kLangEnglish);
  EXPECT_EQ(state.direction, kDirHorizontal);
  EXPECT_EQ(state.spaces, kSpacesNone);
  EXPECT_EQ(state.lineBreaks, kBreakEveryLine);
  // Direction, spaces and line breaks change in the state, yet a single item reaches the area:
  // item 1, the language, with the code 1 for English.
  ASSERT_EQ(host.items.size(), 1u);
  EXPECT_EQ(host.items[0], std::make_tuple(1, 1, false));
}

TEST_F(AttrCommandsTest, WesternCounterAndFlag) {
  // Each choice of the mixed language counts up, even when it is already chosen. German leaves the
  // counter at 3, and Japanese sets it back to 0 together with the flag.
  for (int i = 0; i < 3; ++i) commands.OnCommand(kLangMixed);
  EXPECT_EQ(state.westernCounter, 3);
  EXPECT_EQ(state.westernInJapanese, 1);
  // An area is told 99 for the mixed language, while the default record stores code 0 plus a flag,
  // as the next test shows.
  EXPECT_EQ(std::get<1>(host.items.back()), 99);
  commands.OnCommand(kLangGerman);
  EXPECT_EQ(state.westernCounter, 3);
  EXPECT_EQ(std::get<1>(host.items.back()), 1002);
  commands.OnCommand(kLangJapanese);
  EXPECT_EQ(state.westernCounter, 0);
  EXPECT_EQ(state.westernInJapanese, 0);
}

TEST_F(AttrCommandsTest, WithoutImageViewTheDefaultRecordTakesTheChoice) {
  // Without an image view there is no area to change, so the same commands write into the default
  // record and SetAreaAttr must not be called at all.
  host.imageView = false;
  commands.OnCommand(kLangMixed);
  EXPECT_EQ(record.language, 0);
  EXPECT_EQ(record.mixedEuropean, 1);
  commands.OnCommand(kKindTable);
  EXPECT_EQ(record.code, 255);
  commands.OnCommand(kFieldsJoined);
  EXPECT_EQ(record.oneField, 1);
  EXPECT_TRUE(host.items.empty());
}

TEST_F(AttrCommandsTest, BlockBreaksTurnSpacesOff) {
  state.spaces = kSpacesOutput;
  commands.OnCommand(kBreakBlock);
  EXPECT_EQ(state.spaces, kSpacesNone);
  // Unlike the switch to English, the side effect is sent to the area too: item 9 takes the line
  // breaks first, then item 8 the spaces.
  EXPECT_EQ(host.items, (std::vector<std::tuple<int, int, bool>>{{9, 0, false}, {8, 0, false}}));
}

TEST_F(AttrCommandsTest, ItemTable) {
  // Each row pairs a command with the item and value it must send. Ruby differs from the rest in
  // that its command number serves as the item number.
  const std::vector<std::pair<int, std::pair<int, int>>> cases = {
      {kKindPicture, {0, 254}}, {51461, {2, 2}},     {kDirAuto, {19, 4}},   {kTextColumnsOne, {20, 1}},
      {kTableColumnsAuto, {21, 0}}, {kSpacesOutput, {8, 1}}, {33057, {17, 3}}, {kRubyInsert, {kRubyInsert, 1}}};
  for (const auto& [command, item] : cases) {
    // All rows run on the same commands object, so the record is emptied each time; otherwise the
    // size check would count the calls of earlier rows.
    host.items.clear();
    commands.OnCommand(command);
    ASSERT_EQ(host.items.size(), 1u) << command;
    EXPECT_EQ(std::get<0>(host.items[0]), item.first) << command;
    EXPECT_EQ(std::get<1>(host.items[0]), item.second) << command;
  }
  // Left by 33057 in the table: the state holds 2 while the area was sent 3, the same shift as in
  // the stored record.
  EXPECT_EQ(state.mixDegree, 2);
  // An id that is no attribute command gives false, so the caller can tell that it was not handled
  // here.
  EXPECT_FALSE(commands.OnCommand(1297));
}

TEST_F(AttrCommandsTest, OtherLanguageDialogCancelRestoresThePrevious) {
  state.language = kLangGerman;
  host.languageIndex = 0;
  const int refreshes = host.imageRefreshes;
  commands.OnCommand(kLangOther);
  EXPECT_EQ(state.language, kLangGerman);
  // The images must be refreshed although the language ends where it began, so that the toolbar
  // shows German again after the cancelled dialog.
  EXPECT_GT(host.imageRefreshes, refreshes);
  EXPECT_TRUE(host.items.empty());
  host.languageIndex = 4;
  commands.OnCommand(kLangOther);
  // Index 4 becomes command 35019, which the area receives as 35019 - 34003 = 1016.
  EXPECT_EQ(state.language, 35019);
  EXPECT_EQ(std::get<1>(host.items.back()), 1016);
}

TEST_F(AttrCommandsTest, AsianLanguageSwitchRefusedOrNotStarted) {
  // The switch passes three gates in turn: existing results refuse it with a message, open pages
  // make it ask first, and after the start the mode is looked at again. The language may change
  // only once all three are passed.
  host.recognised = true;
  commands.OnCommand(kLangSimplified);
  // Compares the whole list, so a question asked in addition to the refusal would fail the test.
  EXPECT_EQ(host.messages, std::vector<std::string>{kNoSwitchWithResults});
  EXPECT_EQ(state.language, kLangJapanese);
  host.recognised = false;
  host.pages = 2;
  host.answer = false;
  commands.OnCommand(kLangSimplified);
  EXPECT_EQ(host.messages.back(), kAskSwitchFamily);
  EXPECT_EQ(host.asianStarts, 0);
  // Asked and allowed, but the engine's switch does not start (mode 0):
  // the previous choice stays.
  host.answer = true;
  commands.OnCommand(kLangSimplified);
  EXPECT_EQ(host.asianStarts, 1);
  EXPECT_EQ(state.language, kLangJapanese);
  EXPECT_TRUE(host.items.empty());
}

TEST_F(AttrCommandsTest, SimplifiedChineseInAsianModeKeepsDirection) {
  host.mode = 2;
  state.direction = kDirVertical;
  state.spaces = kSpacesOutput;
  commands.OnCommand(kLangSimplified);
  EXPECT_EQ(state.language, kLangSimplified);
  EXPECT_EQ(state.spaces, kSpacesNone);
  // English forces horizontal output, but Simplified Chinese turns only the spaces off and leaves
  // a vertical direction alone.
  EXPECT_EQ(state.direction, kDirVertical);
  EXPECT_EQ(std::get<1>(host.items.back()), 2001);
}

TEST_F(AttrCommandsTest, DataSeparatorsDialog) {
  state.areaKind = kKindTextPicture;
  state.delimiters = {1, 1, 0, 1, 1, 0, 0, 1, 0, 1};
  commands.OnCommand(kCmdDataSeparators);
  // The dialog is given the plain text kind for a text-and-picture area.
  EXPECT_EQ(host.given.areaKind, kKindText);
  EXPECT_EQ(host.given.mode, CDataKugiriDlg::kModeManual);  // held 1: not automatic
  EXPECT_EQ(host.given.columnsByRules, 0);
  EXPECT_EQ(host.given.removeUnderlines, 1);
  // OK: automatic ruled lines on (held 0), underlines off.
  EXPECT_EQ(state.delimiters[kFlagAutoRules], 0);
  EXPECT_EQ(state.delimiters[kFlagUnderlines], 0);
  const std::vector<std::tuple<int, int, bool>> expected = {
      {3, 1, true}, {5, 1, true}, {4, 0, true}, {7, 0, true}, {6, 1, true},
      {11, 1, true}, {12, 0, true}, {13, 0, true}, {18, 0, true}, {14, 0, false}};
  // One call for each of the ten flags, in a fixed order. The first nine are deferred and the last
  // is not, which closes the batch; a new flag has to go before that last call.
  EXPECT_EQ(host.items, expected);
  host.items.clear();
  host.dialogOk = false;
  // Set again because the accepted dialog left it 0. The host also clears the option when
  // cancelled, so a 1 afterwards proves that the answer was ignored.
  state.delimiters[kFlagUnderlines] = 1;
  commands.OnCommand(kCmdDataSeparators);
  EXPECT_EQ(state.delimiters[kFlagUnderlines], 1);
  EXPECT_TRUE(host.items.empty());
}

// ---- Rules

TEST(AttrRules, PictureAreaGreysLanguageColumnsAndDirection) {
  AttrRuleInput in;
  in.state.areaKind = kKindPicture;
  const auto states = attrCommandStates(in);
  for (int c : {35002, 35003, 35015, 35060, 35061, 35062, 35064, 51459, 51463, 33091, 33093, 35001, 41447})
    EXPECT_FALSE(findAttrCommand(states, c).enabled) << c;
  // The picture kind is checked and stays enabled, as does 41448, so the kind can still be changed
  // while the settings that depend on it are grey.
  EXPECT_TRUE(findAttrCommand(states, 51733).checked);
  EXPECT_TRUE(findAttrCommand(states, 51733).enabled);
  EXPECT_TRUE(findAttrCommand(states, 41448).enabled);
}

TEST(AttrRules, ByStateAndMode) {
  struct Case {
    const char* what;
    int command;
    bool enabled;
    // A lambda without captures converts to this plain function pointer, so each row can carry the
    // one change it makes to a default input.
    void (*set)(AttrRuleInput&);
  };
  // Several rows pair a rule with its exception. Command 33056 is grey by default and enabled for
  // the mixed language; 51462 is grey for English but enabled for Simplified Chinese in mode 2.
  // Rows with an empty lambda check the defaults themselves.
  const Case cases[] = {
      {"run mode greys the area kinds", 51731, false, [](AttrRuleInput& i) { i.runMode = 4; }},
      {"Western mode greys the area kinds", 51731, false, [](AttrRuleInput& i) { i.multiLangMode = 1; }},
      {"automatic kind with an area chosen in layout processing", 51730, false,
       [](AttrRuleInput& i) { i.layoutProcessing = i.existingAreaChosen = true; }},
      {"English greys vertical columns", 51462, false, [](AttrRuleInput& i) { i.state.language = kLangEnglish; }},
      {"but not in the Asian mode", 51462, true,
       [](AttrRuleInput& i) { i.state.language = kLangSimplified, i.multiLangMode = 2; }},
      {"English greys the direction", 33092, false, [](AttrRuleInput& i) { i.state.language = kLangEnglish; }},
      {"block breaks grey the spaces", 51452, false, [](AttrRuleInput& i) { i.state.lineBreaks = kBreakBlock; }},
      {"the mixing degree needs the mixed language", 33056, false, [](AttrRuleInput&) {}},
      {"mixed language enables it", 33056, true, [](AttrRuleInput& i) { i.state.language = kLangMixed; }},
      {"Asian languages need no results", 35062, false, [](AttrRuleInput& i) { i.anyPageRecognised = true; }},
      {"nor automation", 35062, false, [](AttrRuleInput& i) { i.automation = true; }},
      {"Asian languages otherwise", 35062, true, [](AttrRuleInput&) {}},
      {"Western mode greys the Asian languages", 35063, false, [](AttrRuleInput& i) { i.multiLangMode = 1; }},
      {"Asian mode with results greys the others", 35003, false,
       [](AttrRuleInput& i) { i.multiLangMode = 2, i.anyPageRecognised = true; }},
      {"a table greys the text columns", 51367, false, [](AttrRuleInput& i) { i.state.areaKind = kKindTable; }},
      {"a text area greys the table columns", 41454, false, [](AttrRuleInput& i) { i.state.areaKind = kKindText; }},
      {"natural breaks greyed for English", 51456, false, [](AttrRuleInput& i) { i.state.language = kLangEnglish; }},
      {"area tool greys the combo", 106, false, [](AttrRuleInput& i) { i.areaToolActive = true; }},
      {"Asian settings need a mode", 33053, false, [](AttrRuleInput&) {}},
      {"the mode enables them", 33054, true, [](AttrRuleInput& i) { i.multiLangMode = 2; }},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so a change made by one lambda cannot reach the next.
    AttrRuleInput in;
    c.set(in);
    EXPECT_EQ(findAttrCommand(attrCommandStates(in), c.command).enabled, c.enabled) << c.what;
  }
}

TEST(AttrRules, Checks) {
  AttrRuleInput in;
  in.state.language = kLangMulti;
  in.state.ruby = kRubyDelete;
  // English analysis is checked for 0 here, while GetAnalysisLanguage returns 1 for English; the
  // two numberings must not be mixed.
  in.textViewLanguage = 0;
  in.multiLangMode = 2;
  const auto states = attrCommandStates(in);
  // The multi language has its check mark on the entry for other languages and not on its own
  // command.
  EXPECT_TRUE(findAttrCommand(states, kLangOther).checked);
  EXPECT_FALSE(findAttrCommand(states, kLangMulti).checked);
  EXPECT_TRUE(findAttrCommand(states, kRubyDelete).checked);
  EXPECT_TRUE(findAttrCommand(states, kCmdAnalysisEnglish).checked);
  // Checked and grey at once: in mode 2 the start command shows that the mode is on but cannot be
  // chosen a second time.
  EXPECT_TRUE(findAttrCommand(states, kCmdAsianStart).checked);
  EXPECT_FALSE(findAttrCommand(states, kCmdAsianStart).enabled);
}

}  // namespace
}  // namespace quvel::app::shell
