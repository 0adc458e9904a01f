// The recognition-attribute state, its conversions and rules (attr_state.h).

#include "app/shell/attr_state.h"

#include <algorithm>

#include "app/settings/settings_values.h"

namespace quvel::app::shell {
namespace {

// Keeps the recognition choices as an AttrState and converts them to and from the stored settings,
// the area record and the toolbar image numbers. The state mostly holds command numbers, the
// record small codes, so each direction has its own mapping and the two must be changed together.
// Settings are checked when read, not when written. The first four delimiting flags have opposite
// senses in state and record; both directions ask heldInverted, so the split lies in one place
// here.
constexpr const char* kRc = "認識条件";

bool inRange(int value, int low, int high) { return value >= low && value <= high; }
// A value out of range gets the fallback, not the nearest limit: within(7, 0, 2, 0) is 0, not 2.
int within(int value, int low, int high, int fallback) { return inRange(value, low, high) ? value : fallback; }

// Area kind and area code, both ways.
struct KindCode {
  int kind;
  std::uint8_t code;
};
// Searched in both directions, so each kind and each code may appear only once; otherwise a kind
// written to an area would come back as another.
constexpr KindCode kKindCodes[] = {{kKindAuto, 0},         {kKindText, 2},       {kKindTable, 255},
                                   {kKindPicture, 254},    {kKindTextPicture, 1}, {kKindExcluded, 253},
                                   {kKindSeparator, 252}};

}  // namespace

// An unknown kind gives 0, the code of kKindAuto.
int areaCodeOfKind(int kind) {
  for (const KindCode& entry : kKindCodes)
    if (entry.kind == kind) return entry.code;
  return 0;
}

namespace {

// A code missing from the table reads as automatic, so any byte in a record gives a valid kind.
int kindOfCode(std::uint8_t code) {
  for (const KindCode& entry : kKindCodes)
    if (entry.code == code) return entry.kind;
  return kKindAuto;
}

std::uint8_t flag(bool on) { return on ? 1 : 0; }

// The record's byte of each delimiting flag; the first four are held
// inverted. Vertical ruled lines are the low byte of the 16-bit value at 56.
std::uint8_t delimiterByte(const AreaAttributes& r, int index) {
  switch (index) {
    case kFlagAutoRules: return r.callerTable;
    case kFlagHRules: return r.callerFindRows;
    // Only the low byte is read; that suffices for what setDelimiterByte writes, as it stores 0 or
    // 1 in the whole 16-bit field.
    case kFlagVRules: return static_cast<std::uint8_t>(r.callerFindColumns & 0xFF);
    case kFlagCellConnection: return r.cellConnection;
    case kFlagHDottedLines: return r.hDottedLines;
    case kFlagVDottedLines: return r.vDottedLines;
    case kFlagHDottedSeparators: return r.hDottedSeparators;
    case kFlagVDottedSeparators: return r.vDottedSeparators;
    case kFlagTangentialLines: return r.removeTouchingRules;
    // Stands for kFlagUnderlines, but would also catch a new flag that has no case of its own; the
    // setter below does the same.
    default: return r.removeUnderlines;
  }
}
void setDelimiterByte(AreaAttributes& r, int index, std::uint8_t value) {
  switch (index) {
    case kFlagAutoRules: r.callerTable = value; return;
    case kFlagHRules: r.callerFindRows = value; return;
    case kFlagVRules: r.callerFindColumns = value; return;
    case kFlagCellConnection: r.cellConnection = value; return;
    case kFlagHDottedLines: r.hDottedLines = value; return;
    case kFlagVDottedLines: r.vDottedLines = value; return;
    case kFlagHDottedSeparators: r.hDottedSeparators = value; return;
    case kFlagVDottedSeparators: r.vDottedSeparators = value; return;
    case kFlagTangentialLines: r.removeTouchingRules = value; return;
    default: r.removeUnderlines = value; return;
  }
}
// Depends on the order of the flag constants: a flag placed before kFlagCellConnection becomes
// inverted. OnDataSeparators makes the same comparison for the areas.
bool heldInverted(int index) { return index <= kFlagCellConnection; }

}  // namespace

// Has no upper limit, so it also takes in the languages from the language dialog, such as 35018.
// Callers add a test for mode 2 where Asian recognition is to be exempt.
bool isOtherLanguage(int language) { return language == kLangEnglish || language >= kLangGerman; }
bool isAsianLanguage(int command) { return inRange(command, kLangSimplified, kLangKorean); }

// Replaces every value out of range by a default, so a damaged or older settings file still yields
// choices that exist. westernCounter is not stored and keeps its initial value.
AttrState attrStateFromSettings(const Settings& s) {
  AttrState st;
  st.areaKind = within(s.intOf(kRc, "ﾓｰﾄﾞ"), kKindAuto, kKindSeparator, kKindAuto);
  // Accepted in three separate ranges; a number in none of them becomes Japanese.
  const int language = s.intOf(kRc, "言語");
  st.language = inRange(language, kLangJapanese, kLangMixed) || inRange(language, kLangGerman, kLangMulti) ||
                        isAsianLanguage(language)
                    ? language
                    : kLangJapanese;
  st.westernInJapanese = s.intOf(kRc, "混在辞書") == 0 ? 0 : 1;
  st.columns = within(s.intOf(kRc, "段組み"), kColumnsAuto, kColumnsVerticalMulti, kColumnsAuto);
  st.direction = within(s.intOf(kRc, "文字方向"), kDirAuto, kDirVertical, kDirAuto);
  st.textColumns = within(s.intOf(kRc, "文章段数"), kTextColumnsAuto, kTextColumnsOne, kTextColumnsAuto);
  st.tableColumns = within(s.intOf(kRc, "表列数"), kTableColumnsAuto, kTableColumnsOne, kTableColumnsAuto);
  st.fieldJoining = within(s.intOf(kRc, "フィールド統合"), kFieldsSeparate, kFieldsJoined, kFieldsSeparate);
  st.lineBreaks = within(s.intOf(kRc, "改行出力"), kBreakBlock, kBreakNatural, kBreakEveryLine);
  st.spaces = within(s.intOf(kRc, "空白出力"), kSpacesOutput, kSpacesNone, kSpacesNone);
  st.ruby = within(s.intOf(kRc, "ルビ"), kRubyDelete, kRubyLeave, kRubyLeave);
  st.mixDegree = within(s.intOf(kRc, "MixedRate"), 0, 2, 0);
  // The settings hold the flags in the state's sense, so nothing is inverted here; any non-zero
  // value becomes 1.
  for (int i = 0; i < kDelimiterFlagCount; ++i)
    st.delimiters[static_cast<std::size_t>(i)] = s.ruledLines[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
  const int analysis = s.intOf("解析設定", "解析言語");
  // Anything other than the English command counts as Japanese.
  st.analysis = analysis == kCmdAnalysisEnglish ? kCmdAnalysisEnglish : kCmdAnalysisJapanese;
  return st;
}

// Writes through the references intOf returns, under the same keys attrStateFromSettings reads.
// Values go out unchecked, as the reader does the checking.
void storeAttrState(const AttrState& st, Settings& s) {
  s.intOf(kRc, "ﾓｰﾄﾞ") = st.areaKind;
  s.intOf(kRc, "言語") = st.language;
  s.intOf(kRc, "混在辞書") = st.westernInJapanese;
  s.intOf(kRc, "段組み") = st.columns;
  s.intOf(kRc, "文字方向") = st.direction;
  s.intOf(kRc, "文章段数") = st.textColumns;
  s.intOf(kRc, "表列数") = st.tableColumns;
  s.intOf(kRc, "フィールド統合") = st.fieldJoining;
  s.intOf(kRc, "改行出力") = st.lineBreaks;
  s.intOf(kRc, "空白出力") = st.spaces;
  s.intOf(kRc, "ルビ") = st.ruby;
  s.intOf(kRc, "MixedRate") = st.mixDegree;
  for (int i = 0; i < kDelimiterFlagCount; ++i)
    s.ruledLines[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(st.delimiters[static_cast<std::size_t>(i)]);
  s.intOf("解析設定", "解析言語") = st.analysis;
}

// The ids 1002 to 1056 lie 34003 below their commands, so 1002 gives 35005 and 1056 gives 35059.
// Only 1100 falls outside this rule, and -1 marks an id without a command.
int LanguageIdToCommand(int languageId) {
  if (inRange(languageId, 1002, 1056)) return languageId + 34003;
  if (languageId == 1100) return kLangMulti;
  return -1;
}

int CommandToLanguageId(int command) {
  if (inRange(command, kLangGerman, kLangLastEuropean)) return command - 34003;
  if (command == kLangMulti) return 1100;
  return -1;
}

// Fills the default record from the state alone, with fixed values for the fields no command sets.
// Earlier contents of these fields are lost, so a value written directly to the record lasts only
// until the next rebuild.
void GetAreaAttrFromState(const AttrState& st, AreaAttributes& r) {
  r.reserved0 = 0;
  r.pictureSearch = 0;
  r.code = static_cast<std::uint8_t>(areaCodeOfKind(st.areaKind));
  r.european = 0;
  r.mixedEuropean = flag(st.westernInJapanese != 0);
  // The record counts the degree from 1: state 0 to 2 becomes 1 to 3, and a degree out of range
  // becomes 1.
  r.mixedRatio = static_cast<std::uint8_t>(within(st.mixDegree, 0, 2, 0) + 1);
  r.ignoreDottedSeparators = 0;
  r.checkSmallText = 0;
  r.preferLearned = 1;
  r.keepPseudoCodes = 0;
  r.languageByRecog = 0;
  if (st.language == kLangEnglish) {
    r.language = 1;
  } else if (inRange(st.language, kLangGerman, kLangLastEuropean)) {
    r.language = static_cast<std::int16_t>(CommandToLanguageId(st.language));
  } else {
    // Plain and mixed Japanese both end here; mixedEuropean, set above, tells them apart.
    r.language = 0;
  }
  r.qualityMode = 9;
  r.zoomLevel = 2;
  r.direction = st.direction == kDirHorizontal ? 0 : st.direction == kDirVertical ? 1 : 4;
  r.kind = 0;
  r.useAreaRect = 0;
  r.oneField = flag(st.fieldJoining == kFieldsJoined);
  r.outputSpaces = flag(st.spaces != kSpacesNone);
  r.removeSmallLines = flag(st.ruby == kRubyDelete);
  r.insertRuby = flag(st.ruby == kRubyInsert);
  r.reserved36 = 0;
  r.fixedChars = 0;
  r.textColumns = st.textColumns == kTextColumnsOne ? 1 : 0;
  r.tableColumns = st.tableColumns == kTableColumnsOne ? 1 : 0;
  r.reserved42 = 0;
  r.reserved43 = 0;
  // Only drops the pointer; nothing it pointed to is freed here.
  r.charKindData = nullptr;
  r.recogLevel = st.lineBreaks == kBreakBlock ? 0 : st.lineBreaks == kBreakNatural ? 2 : 1;
  for (int i = 0; i < kDelimiterFlagCount; ++i) {
    const bool set = st.delimiters[static_cast<std::size_t>(i)] != 0;
    // Automatic ruled lines, held as 0, become byte 1, while underlines held as 1 stay 1.
    setDelimiterByte(r, i, flag(heldInverted(i) ? !set : set));
  }
}

// The way back, from an area's record to the state. Columns, field joining, the analysis choice
// and westernCounter are not touched, so they keep what the user last chose.
void SetAttrStateFromArea(AttrState& st, const AreaAttributes& r, int multiLangMode, int asianLanguage) {
  st.areaKind = kindOfCode(r.code);
  st.westernInJapanese = r.mixedEuropean == 1 ? 1 : 0;
  // 1 becomes 0 and 3 becomes 2; any other ratio, not just 2, gives the middle degree.
  st.mixDegree = r.mixedRatio == 1 ? 0 : r.mixedRatio == 3 ? 2 : 1;
  // In mode 2 the engine's language outranks the record's: 2 gives kLangSimplified + 1. An
  // asianLanguage outside 1 to 3 falls through to the record.
  if (multiLangMode == 2 && inRange(asianLanguage, 1, 3)) {
    st.language = kLangSimplified + asianLanguage - 1;
  } else if (r.language == 0) {
    st.language = r.mixedEuropean == 1 ? kLangMixed : kLangJapanese;
  } else if (r.language == 1) {
    st.language = kLangEnglish;
  } else if (inRange(r.language, 1002, 1056)) {
    st.language = LanguageIdToCommand(r.language);
  } else {
    // Codes outside the European range, 1100 and the Asian ones among them, show as Japanese.
    st.language = kLangJapanese;
  }
  st.direction = r.direction == 0 ? kDirHorizontal : r.direction == 1 ? kDirVertical : kDirAuto;
  st.spaces = r.outputSpaces == 1 ? kSpacesOutput : kSpacesNone;
  // Deleting wins if a record has both bytes set.
  st.ruby = r.removeSmallLines == 1 ? kRubyDelete : r.insertRuby == 1 ? kRubyInsert : kRubyLeave;
  st.textColumns = r.textColumns == 1 ? kTextColumnsOne : kTextColumnsAuto;
  st.tableColumns = r.tableColumns == 1 ? kTableColumnsOne : kTableColumnsAuto;
  st.lineBreaks = r.recogLevel == 0 ? kBreakBlock : r.recogLevel == 2 ? kBreakNatural : kBreakEveryLine;
  for (int i = 0; i < kDelimiterFlagCount; ++i) {
    const std::uint8_t byte = delimiterByte(r, i);
    // An inverted flag is on only for byte 0, a plain one only for byte 1, so a stray value such
    // as 2 reads as off in both cases.
    st.delimiters[static_cast<std::size_t>(i)] = heldInverted(i) ? flag(byte == 0) : flag(byte == 1);
  }
}

// Most images follow the order of the commands, so a constant is subtracted from the choice. A
// button not known here gives -1.
int attrToolBarImage(int button, const AttrState& st) {
  switch (button) {
    case 41448: return st.areaKind - kKindAuto;
    case 35001:
      // 35015 gives image 20; 21 is shared by the languages that are neither in this range nor
      // Asian.
      if (inRange(st.language, kLangJapanese, 35015)) return st.language - 34995;
      if (isAsianLanguage(st.language)) return st.language - 35007;
      return 21;
    case 41447: return st.columns - 51437;
    case 41449: return st.lineBreaks - 51427;
    case 41450: return st.spaces - 51422;
    case 3018: return st.ruby - 32927;
    case 3035: return st.mixDegree + 39;
    case 41452: return st.direction - 33049;
    case 41453: return 45 + std::min(st.textColumns - kTextColumnsAuto, 3);
    // The cap of 3 ends this group at image 48, just before the table columns start at 49.
    case 41454: return 49 + std::min(st.tableColumns - kTableColumnsAuto, 3);
    case 41455: return st.fieldJoining - 51327;
    default: return -1;
  }
}

// 2 stands for a value that is neither command; a state read from the settings cannot hold one.
int GetAnalysisLanguage(const AttrState& st) {
  if (st.analysis == kCmdAnalysisJapanese) return 0;
  return st.analysis == kCmdAnalysisEnglish ? 1 : 2;
}

// The entry for a new area comes first, so a list position equals the area number. With three
// areas, active area 3 selects position 3, while 0 or 4 selects the new entry.
AreaNumberCombo areaNumberCombo(int areaCount, int activeArea) {
  AreaNumberCombo combo;
  combo.items.push_back("新規");
  for (int n = 1; n <= areaCount; ++n) combo.items.push_back(std::to_string(n));
  combo.selection = inRange(activeArea, 1, areaCount) ? activeArea : 0;
  return combo;
}

// A command missing from the list comes back disabled and unchecked, so callers need no separate
// test.
AttrCommandUi findAttrCommand(const std::vector<AttrCommandUi>& list, int command) {
  for (const AttrCommandUi& entry : list)
    if (entry.command == command) return entry;
  return {command, false, false};
}

}  // namespace quvel::app::shell
