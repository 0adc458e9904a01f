// The recognition-attribute commands (attr_commands.h).

#include "app/shell/attr_commands.h"

namespace quvel::app::shell {
namespace {

// Turns a recognition-attribute command into a change of the shared state, of the image view's
// selected areas and of the default record. OnCommand sorts commands by number range: plain
// choices go through Apply, while languages and the data-delimiting dialog have paths of their
// own, because they may be cancelled or have to switch the engine first. The state is set before
// the toolbar is refreshed or the record rebuilt, since both are derived from it.
bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// Items of the area editor's attribute setter.
enum Item : int {
  kItemKind = 0,
  kItemLanguage = 1,
  kItemColumns = 2,
  kItemAutoRules = 3,
  kItemHRules = 4,
  kItemVRules = 5,
  kItemHDottedLines = 6,
  kItemVDottedLines = 7,
  kItemSpaces = 8,
  kItemLineBreaks = 9,
  kItemVDottedSeparators = 11,
  kItemHDottedSeparators = 12,
  kItemTangentialLines = 13,
  kItemCellConnection = 14,
  kItemMixDegree = 17,
  kItemUnderlines = 18,
  kItemDirection = 19,
  kItemTextColumns = 20,
  kItemTableColumns = 21,
};

// The automatic direction, like any command other than the two fixed ones, gives 4.
// GetAreaAttrFromState writes the same 0, 1 and 4 into the record, so the two mappings have to
// change together.
int directionValue(int command) { return command == kDirHorizontal ? 0 : command == kDirVertical ? 1 : 4; }
// Block gives 0, natural 2 and anything else 1, which is also how GetAreaAttrFromState fills
// recogLevel.
int lineBreakValue(int command) { return command == kBreakBlock ? 0 : command == kBreakNatural ? 2 : 1; }

}  // namespace

// Has to accept exactly the commands OnCommand has a branch for: OnCommand sends whatever is left
// over to OnLanguage, so a number added here without a branch there would be taken for a language.
// The range from kSpacesOutput to kBreakNatural covers both the spaces and the line-break choices.
bool AttrCommands::IsAttrCommand(int command) {
  return inRange(command, kKindAuto, kKindSeparator) || inRange(command, kColumnsAuto, kColumnsVerticalMulti) ||
         inRange(command, kDirAuto, kDirVertical) || inRange(command, kTextColumnsAuto, kTextColumnsOne) ||
         inRange(command, kTableColumnsAuto, kTableColumnsOne) || inRange(command, kFieldsSeparate, kFieldsJoined) ||
         inRange(command, kSpacesOutput, kBreakNatural) || inRange(command, kMixMainlyJapanese, 33057) ||
         inRange(command, kRubyDelete, kRubyLeave) || inRange(command, kLangJapanese, 35015) ||
         inRange(command, kLangMulti, kLangKorean) || command == kCmdDataSeparators ||
         command == kCmdAnalysisJapanese || command == kCmdAnalysisEnglish || command == kCmdWesternMode ||
         command == kCmdAsianSettingsRun || command == kCmdAsianEndRun || command == kCmdAsianStart;
}

// A true result means the command belongs here, not that something changed: a refused switch or a
// cancelled dialog also returns true.
bool AttrCommands::OnCommand(int command) {
  if (!IsAttrCommand(command)) return false;
  if (inRange(command, kKindAuto, kKindSeparator)) {
    Apply(command, kItemKind, areaCodeOfKind(command));
  } else if (inRange(command, kColumnsAuto, kColumnsVerticalMulti)) {
    Apply(command, kItemColumns, command - kColumnsAuto);
  } else if (inRange(command, kDirAuto, kDirVertical)) {
    Apply(command, kItemDirection, directionValue(command));
  } else if (inRange(command, kTextColumnsAuto, kTextColumnsOne)) {
    Apply(command, kItemTextColumns, command == kTextColumnsOne ? 1 : 0);
  } else if (inRange(command, kTableColumnsAuto, kTableColumnsOne)) {
    Apply(command, kItemTableColumns, command == kTableColumnsOne ? 1 : 0);
  } else if (inRange(command, kFieldsSeparate, kFieldsJoined)) {
    // No item of the areas: the default record only.
    SetStateFor(command);
    // The same steps as Apply, but without SetAreaAttr.
    host_.RefreshToolBarImages();
    if (host_.HasImageView()) host_.OnPropBarCommand(command);
    RebuildRecord();
  } else if (inRange(command, kSpacesOutput, kSpacesNone)) {
    Apply(command, kItemSpaces, command == kSpacesOutput ? 1 : 0);
  } else if (inRange(command, kBreakBlock, kBreakNatural)) {
    Apply(command, kItemLineBreaks, lineBreakValue(command));
    // Block output goes with no spaces, so a second Apply sets the state, the areas and the record
    // to that. The idle rules grey both space choices while block output is on, so the user could
    // not correct a leftover kSpacesOutput.
    if (command == kBreakBlock) Apply(kSpacesNone, kItemSpaces, 0);
  } else if (inRange(command, kMixMainlyJapanese, 33057)) {
    // The areas count the degree from 1, the state from 0: kMixMainlyJapanese itself is stored as
    // 0 and sent as 1.
    Apply(command, kItemMixDegree, command - kMixMainlyJapanese + 1);
  } else if (inRange(command, kRubyDelete, kRubyLeave)) {
    // The ruby choices have no entry in Item; the command number itself serves as the item, with
    // the value 1.
    Apply(command, command, 1);
  } else if (command == kCmdDataSeparators) {
    OnDataSeparators();
  } else if (command == kCmdAnalysisJapanese || command == kCmdAnalysisEnglish) {
    state_.analysis = command;
    host_.SetTextViewLanguage(command == kCmdAnalysisJapanese ? 256 : 0);
  } else if (command == kCmdAsianStart) {
    if (!host_.AnyPageRecognised()) host_.StartAsianRecognition(0);
    else host_.ShowMessage(kNoSwitchWithResults);
  } else if (command == kCmdAsianEndRun) {
    if (!host_.AnyPageRecognised()) host_.EndAsianRecognition();
    else host_.ShowMessage(kNoSwitchWithResults);
  } else if (command == kCmdWesternMode) {
    host_.StartWesternMode();
  } else if (command == kCmdAsianSettingsRun) {
    if (host_.MultiLangMode() != 0) host_.RunAsianSettings();
  } else {
    OnLanguage(command);
  }
  return true;
}

// The state keeps the command number itself as the choice, except for mixDegree, which keeps the
// offset 0 to 2. Languages are not handled here, because OnLanguage must be able to take its
// choice back.
void AttrCommands::SetStateFor(int command) {
  if (inRange(command, kKindAuto, kKindSeparator)) state_.areaKind = command;
  else if (inRange(command, kColumnsAuto, kColumnsVerticalMulti)) state_.columns = command;
  else if (inRange(command, kDirAuto, kDirVertical)) state_.direction = command;
  else if (inRange(command, kTextColumnsAuto, kTextColumnsOne)) state_.textColumns = command;
  else if (inRange(command, kTableColumnsAuto, kTableColumnsOne)) state_.tableColumns = command;
  else if (inRange(command, kFieldsSeparate, kFieldsJoined)) state_.fieldJoining = command;
  else if (inRange(command, kSpacesOutput, kSpacesNone)) state_.spaces = command;
  else if (inRange(command, kBreakBlock, kBreakNatural)) state_.lineBreaks = command;
  else if (inRange(command, kMixMainlyJapanese, 33057)) state_.mixDegree = command - kMixMainlyJapanese;
  else if (inRange(command, kRubyDelete, kRubyLeave)) state_.ruby = command;
}

// Also works for a command the user did not give, as with kSpacesNone after block output. Without
// an image view only the state, the toolbar and the default record change.
void AttrCommands::Apply(int command, int item, int value) {
  SetStateFor(command);
  host_.RefreshToolBarImages();
  if (host_.HasImageView()) {
    host_.SetAreaAttr(item, value, false);
    host_.OnPropBarCommand(command);
  }
  // The default record mirrors the state, also while areas take the choice.
  RebuildRecord();
}

// Modes 0 and 1 count together as the non-Asian side. In mode 2 an Asian command stays within the
// family and passes at once, while kLangEnglish there is a switch. Recognised pages refuse a
// switch outright; otherwise the question is put only when there are pages, whose areas would be
// lost. Nothing is changed here, so a false result needs no undoing.
bool AttrCommands::CanSwitchFamily(int command) {
  const bool asian = isAsianLanguage(command);
  const int mode = host_.MultiLangMode();
  if ((mode == 2) == asian) return true;
  if (host_.AnyPageRecognised()) {
    host_.ShowMessage(kNoSwitchWithResults);
    return false;
  }
  return host_.PageCount() == 0 || host_.AskOkCancel(kAskSwitchFamily);
}

void AttrCommands::OnLanguage(int command) {
  const int mode = host_.MultiLangMode();
  const bool asian = isAsianLanguage(command);
  // The Western mode's engine cannot take an Asian language: refused, as
  // the menu greys it.
  if (asian && mode == 1) return;
  if (!CanSwitchFamily(command)) return;
  // The language is set before the dialog or the engine start that may still fail, so the old
  // choice is kept for restore. Both failing paths return before the areas or the record are
  // touched.
  const int previous = state_.language;
  auto restore = [&] {
    state_.language = previous;
    host_.RefreshToolBarImages();
  };
  state_.language = command;
  host_.RefreshToolBarImages();

  // The value for the areas' language item: 0 Japanese, 1 English, 99 Japanese with European, 1002
  // and up for the European languages, 2001 and up for the Asian ones.
  int code = 0;
  if (command == kLangEnglish) {
    code = 1;
    state_.westernInJapanese = 0;
    state_.westernCounter = 0;
  } else if (command == kLangMixed) {
    code = 99;
    state_.westernInJapanese = 1;
    // Counts repeated choices of the mixed language too; choosing Japanese or English sets it back
    // to 0.
    ++state_.westernCounter;
  } else if (inRange(command, kLangGerman, kLangLastEuropean) || command == kLangMulti) {
    code = CommandToLanguageId(command);
  } else if (command == kLangOther) {
    // A language picked here earlier is stored as 35015 plus its index, so 35018 presets index 3.
    const int index = host_.SelectLanguage(previous - 35015);
    if (index <= 0) return restore();
    // Index 3 gives code 1015 and state 35018, the same pair LanguageIdToCommand yields, so an
    // area read back later shows the same choice.
    code = index + 1012;
    state_.language = 35015 + index;
  } else if (asian) {
    code = 2001 + command - kLangSimplified;
  } else {
    state_.westernInJapanese = 0;
    state_.westernCounter = 0;
  }

  if (asian) {
    // The host counts the Asian languages from 1, so kLangSimplified is 1 here and 2001 as the
    // area code.
    const int language = command - kLangSimplified + 1;
    if (mode == 2) {
      host_.SwitchAsianLanguage(language);
    } else {
      // `mode` was read before this call, so success can only be seen by asking the host again.
      host_.StartAsianRecognition(language);
      // Asian recognition could not start: the previous choice stays.
      if (host_.MultiLangMode() != 2) return restore();
    }
  } else {
    // Runs only after the language dialog was confirmed, so a cancel there leaves Asian
    // recognition running.
    if (mode == 2) host_.EndAsianRecognition();
    host_.RefreshToolBarImages();
  }

  const bool imageView = host_.HasImageView();
  if (imageView) {
    host_.SetAreaAttr(kItemLanguage, code, false);
    host_.OnPropBarCommand(command);
    if (host_.MultiLangMode() == 2) host_.RepaintImageView();
  } else {
    // 99 is not a language of the record: the mixed choice is stored as language 0 with
    // mixedEuropean set to 1.
    record_.language = static_cast<std::int16_t>(code == 99 ? 0 : code);
    record_.mixedEuropean = state_.westernInJapanese == 1 ? 1 : 0;
  }

  // Brings the other choices in line with the language, since the idle rules grey spaces, natural
  // line breaks and, outside mode 2, the direction for these languages. A vertical or automatic
  // direction becomes horizontal, and natural line breaks become a break at every line.
  if (state_.language == kLangEnglish || state_.language >= kLangGerman) {
    state_.spaces = kSpacesNone;
    if (host_.MultiLangMode() != 2 && (state_.direction == kDirVertical || state_.direction == kDirAuto))
      state_.direction = kDirHorizontal;
    if (state_.lineBreaks == kBreakNatural) state_.lineBreaks = kBreakEveryLine;
    // No rebuild follows without an image view, so the three changed choices are written to the
    // record one by one.
    if (!imageView) {
      record_.outputSpaces = 0;
      record_.direction = static_cast<std::uint8_t>(directionValue(state_.direction));
      record_.recogLevel = static_cast<std::uint8_t>(lineBreakValue(state_.lineBreaks));
    }
    host_.RefreshToolBarImages();
  }
  if (imageView) RebuildRecord();
}

// Shows the held flags in the dialog and, on OK, passes them to the state, the record and the
// selected areas. Cancel leaves all three as they were, though the property bar is closed by then.
void AttrCommands::OnDataSeparators() {
  host_.ClosePropBar();
  auto& held = state_.delimiters;
  CDataKugiriDlg dialog;
  // For the other kinds the dialog keeps its own default area kind.
  if (state_.areaKind == kKindAuto || state_.areaKind == kKindTable) dialog.areaKind = state_.areaKind;
  else if (state_.areaKind == kKindText || state_.areaKind == kKindTextPicture) dialog.areaKind = kKindText;
  // Automatic ruled-line recognition in the record's sense, the rest as held.
  dialog.mode = held[kFlagAutoRules] == 0 ? CDataKugiriDlg::kModeAuto : CDataKugiriDlg::kModeManual;
  dialog.rowsByRules = held[kFlagHRules];
  dialog.columnsByRules = held[kFlagVRules];
  dialog.mergeCells = held[kFlagCellConnection];
  dialog.removeHDots = held[kFlagHDottedLines];
  dialog.removeVDots = held[kFlagVDottedLines];
  dialog.splitHDots = held[kFlagHDottedSeparators];
  dialog.splitVDots = held[kFlagVDottedSeparators];
  dialog.removeTouching = held[kFlagTangentialLines];
  dialog.removeUnderlines = held[kFlagUnderlines];
  if (!host_.RunDataKugiri(dialog)) return;

  // Reduces the dialog's values to 0 or 1, which the `1 - value` in recordSense relies on.
  auto bit = [](int value) { return value != 0 ? 1 : 0; };
  held[kFlagAutoRules] = dialog.mode == CDataKugiriDlg::kModeAuto ? 0 : 1;
  held[kFlagHRules] = bit(dialog.rowsByRules);
  held[kFlagVRules] = bit(dialog.columnsByRules);
  held[kFlagCellConnection] = bit(dialog.mergeCells);
  held[kFlagHDottedLines] = bit(dialog.removeHDots);
  held[kFlagVDottedLines] = bit(dialog.removeVDots);
  held[kFlagHDottedSeparators] = bit(dialog.splitHDots);
  held[kFlagVDottedSeparators] = bit(dialog.splitVDots);
  held[kFlagTangentialLines] = bit(dialog.removeTouching);
  held[kFlagUnderlines] = bit(dialog.removeUnderlines);
  RebuildRecord();
  if (!host_.HasImageView()) return;

  // The flags up to kFlagCellConnection are held inverted: automatic mode is held as 0 and sent as
  // 1. The split must match heldInverted in attr_state.cpp, or areas and default record would
  // disagree.
  auto recordSense = [&](int flag) {
    const int value = held[static_cast<std::size_t>(flag)];
    return flag <= kFlagCellConnection ? 1 - value : value;
  };
  static constexpr struct {
    int item;
    int flag;
  } kDeferred[] = {{kItemAutoRules, kFlagAutoRules},
                   {kItemVRules, kFlagVRules},
                   {kItemHRules, kFlagHRules},
                   {kItemVDottedLines, kFlagVDottedLines},
                   {kItemHDottedLines, kFlagHDottedLines},
                   {kItemVDottedSeparators, kFlagVDottedSeparators},
                   {kItemHDottedSeparators, kFlagHDottedSeparators},
                   {kItemTangentialLines, kFlagTangentialLines},
                   {kItemUnderlines, kFlagUnderlines}};
  // Deferred, so that the layout is not redone for every flag.
  for (const auto& entry : kDeferred) host_.SetAreaAttr(entry.item, recordSense(entry.flag), true);
  // Must stay last: this undeferred call lets the layout follow for all the items set before it. A
  // new flag belongs in kDeferred.
  host_.SetAreaAttr(kItemCellConnection, recordSense(kFlagCellConnection), false);
}

}  // namespace quvel::app::shell
