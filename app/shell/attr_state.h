#pragma once
// The main frame's recognition-attribute state without widgets: the current
// choice of each attribute as the command id of its menu item, kept in the
// profile section "認識条件" through the settings; its conversions to and
// from the default area record new areas and whole-page reads use; the
// attribute toolbar's image per button; and the idle rules that enable and
// tick the attribute commands, as one function of the frame's state.

#include <array>
#include <string>
#include <vector>

#include "records/records.h"

namespace quvel::app {
struct Settings;
}

namespace quvel::app::shell {

// Area kinds.
inline constexpr int kKindAuto = 51730;
inline constexpr int kKindText = 51731;
inline constexpr int kKindTable = 51732;
inline constexpr int kKindPicture = 51733;
inline constexpr int kKindTextPicture = 51734;
inline constexpr int kKindExcluded = 51735;
inline constexpr int kKindSeparator = 51736;
// Languages.
inline constexpr int kLangJapanese = 35002;
inline constexpr int kLangEnglish = 35003;
inline constexpr int kLangMixed = 35004;  // Japanese with European words
inline constexpr int kLangGerman = 35005;
inline constexpr int kLangLastEuropean = 35059;
inline constexpr int kLangMulti = 35060;
inline constexpr int kLangOther = 35061;  // the language dialog
inline constexpr int kLangSimplified = 35062;
inline constexpr int kLangKorean = 35064;
// Columns, direction, text and table columns, field joining.
inline constexpr int kColumnsAuto = 51459;
inline constexpr int kColumnsVerticalMulti = 51463;
inline constexpr int kDirAuto = 33091;
inline constexpr int kDirHorizontal = 33092;
inline constexpr int kDirVertical = 33093;
inline constexpr int kTextColumnsAuto = 51366;
inline constexpr int kTextColumnsOne = 51367;
inline constexpr int kTableColumnsAuto = 51372;
inline constexpr int kTableColumnsOne = 51373;
inline constexpr int kFieldsSeparate = 51380;
inline constexpr int kFieldsJoined = 51381;
// Line breaks, spaces, ruby, mixing degree.
inline constexpr int kBreakBlock = 51454;
inline constexpr int kBreakEveryLine = 51455;
inline constexpr int kBreakNatural = 51456;
inline constexpr int kSpacesOutput = 51452;
inline constexpr int kSpacesNone = 51453;
inline constexpr int kRubyDelete = 32962;
inline constexpr int kRubyInsert = 32963;
inline constexpr int kRubyLeave = 32964;
inline constexpr int kMixMainlyJapanese = 33055;  // degrees 0-2 from here
// Other commands of the attributes.
inline constexpr int kCmdDataSeparators = 51465;
inline constexpr int kCmdAnalysisJapanese = 32807;
inline constexpr int kCmdAnalysisEnglish = 32808;
inline constexpr int kCmdWesternMode = 33052;
inline constexpr int kCmdAsianSettingsRun = 33053;
inline constexpr int kCmdAsianEndRun = 33054;
inline constexpr int kCmdAsianStart = 33100;
inline constexpr int kAreaNumberCombo = 106;

// The ten data-delimiting flags, in the order they are kept. The first
// four are held inverted: 1 means the record's byte is 0.
enum DelimiterFlag : int {
  kFlagAutoRules,
  kFlagHRules,
  kFlagVRules,
  kFlagCellConnection,
  kFlagHDottedLines,
  kFlagVDottedLines,
  kFlagHDottedSeparators,
  kFlagVDottedSeparators,
  kFlagTangentialLines,
  kFlagUnderlines,
  kDelimiterFlagCount
};

struct AttrState {
  int areaKind = kKindAuto;
  int language = kLangJapanese;
  int westernInJapanese = 1;
  int westernCounter = 0;  // choices of kLangMixed since the last reset
  int columns = kColumnsAuto;
  int direction = kDirAuto;
  int textColumns = kTextColumnsAuto;
  int tableColumns = kTableColumnsAuto;
  int fieldJoining = kFieldsSeparate;
  int lineBreaks = kBreakEveryLine;
  int spaces = kSpacesNone;
  int ruby = kRubyLeave;
  int mixDegree = 0;  // 0 mainly Japanese, 1 equal, 2 mainly European
  std::array<int, kDelimiterFlagCount> delimiters{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int analysis = kCmdAnalysisJapanese;

  friend bool operator==(const AttrState&, const AttrState&) = default;
};

// The state the settings hold; a value that is no command of its row (a
// file of another version) reads as the row's default.
AttrState attrStateFromSettings(const Settings& settings);
// The state written into the settings, which the profile save then keeps.
void storeAttrState(const AttrState& state, Settings& settings);

// European language ids: 1002-1056 are the commands 35005-35059, 1100 the
// command 35060; -1 for anything else.
int LanguageIdToCommand(int languageId);
int CommandToLanguageId(int command);

// The default record from the state: the fields the state decides are
// written, the rest of `record` is kept.
void GetAreaAttrFromState(const AttrState& state, AreaAttributes& record);
// The state from a record. `multiLangMode` 2 reads the language as the
// application's Asian language `asianLanguage` (1-3).
void SetAttrStateFromArea(AttrState& state, const AreaAttributes& record, int multiLangMode, int asianLanguage);

// The area code of an area kind (0 for an unknown kind).
int areaCodeOfKind(int kind);

// The attribute toolbar's image for `button` by the state; -1 for a button
// whose image does not follow the state.
int attrToolBarImage(int button, const AttrState& state);

// 0 for the Japanese analysis dictionary, 1 for the English, 2 otherwise.
int GetAnalysisLanguage(const AttrState& state);

// The area-number combo: "新規", then 1 to `areaCount`; the selection is
// the active area's position (0 when there is none).
struct AreaNumberCombo {
  std::vector<std::string> items;
  int selection = 0;
};
AreaNumberCombo areaNumberCombo(int areaCount, int activeArea);

// Japanese languages (35002, 35004) and the others (35003, 35005 on).
bool isOtherLanguage(int language);
bool isAsianLanguage(int command);

// What the attribute commands' rules read.
struct AttrRuleInput {
  AttrState state;
  int runMode = 0;
  int multiLangMode = 0;
  bool layoutProcessing = false;    // the immediate layout mode is 1
  bool existingAreaChosen = false;  // the area combo names an area
  bool anyPageRecognised = false;
  int osKind = 6;
  bool automation = false;
  bool areaToolActive = false;  // an area tool of the image frame is active
  int textViewLanguage = -1;    // the active text view's word; -1 without one
};

struct AttrCommandUi {
  int command = 0;
  bool enabled = false;
  bool checked = false;
  friend bool operator==(const AttrCommandUi&, const AttrCommandUi&) = default;
};

// Every attribute command, toolbar button and the area combo (106) with
// its state. Choosing an Asian language is greyed in the Western
// multi-language mode (1), as its start command is.
std::vector<AttrCommandUi> attrCommandStates(const AttrRuleInput& input);
// The state of `command` in `list`; a disabled, unchecked entry when absent.
AttrCommandUi findAttrCommand(const std::vector<AttrCommandUi>& list, int command);

}  // namespace quvel::app::shell
