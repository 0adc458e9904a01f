/*
 * Turns a snapshot of the frame's state into lists that say which commands are enabled or greyed.
 * The run mode picks the toolbar rule: idle goes through enableToolBarButtons, the other known
 * modes through disableToolBarButtons, and an unknown mode leaves the toolbar fields unset. The
 * menu rules are then added whatever the mode, so each of them tests for idle itself where that
 * matters. Nothing is kept between calls; the result depends on the snapshot alone.
 */
#include "app/shell/command_enabling.h"

#include <algorithm>
#include <initializer_list>

namespace quvel::app::shell {
namespace {

// Menu-only commands with update rules here.
constexpr int kCmdPatternDictionary = 32803;
constexpr int kCmdDictionaryMerge = 32835;
constexpr int kCmdCharKindAdd = 32924;
constexpr int kCmdCharKindModify = 32925;
constexpr int kCmdCharKindDelete = 32926;
constexpr int kCmdWordSearchAsian = 32966;
constexpr int kCmdSettingsSave = 33098;
constexpr int kCmdSettingsLoad = 33099;
constexpr int kCmdAnalysisSettings = 33549;
constexpr int kCmdDocuWorksImage = 33094;
constexpr int kCmdWordSearch = 32834;
constexpr int kCmdOpenOcrFile = 32921;
constexpr int kCmdBookStructure = 33184;
constexpr int kCmdImageWindow = 32948;

// The folder-watch command's captions.
constexpr const char* kFolderWatchStop = "フォルダ監視終了(&O)";
constexpr const char* kFolderWatchStart = "フォルダ監視開始(&O)";

// The attribute toolbar's buttons in the order they are greyed.
constexpr int kAttributeButtons[] = {kCmdAreaKind,     kCmdLanguage,      kCmdTextDirection, kCmdTextColumns,
                                     kCmdTableColumns, kCmdFieldJoining,  kCmdLineBreaks,    kCmdSpaces,
                                     kCmdSeparators,   kCmdAsianSettings, kCmdCharKinds,     kCmdRuby,
                                     kCmdMixingDegree};
constexpr int kMainButtons[] = {kCmdContinuous, kCmdWizard,        kCmdFolderWatch,      kCmdScan,
                                kCmdOpenImage,  kCmdCaptureScreen, kCmdCamera,           kCmdLayout,
                                kCmdRecognize,  kCmdSaveAs,        kCmdOperationSettings};
constexpr int kHelpButtons[] = {kCmdFaq, kCmdHelp};
// Main-toolbar buttons that automatic processing greys only outside
// automation.
constexpr int kAutomationKeeps[] = {kCmdWizard, kCmdScan, kCmdOpenImage, kCmdCaptureScreen, kCmdCamera};

// Serves the braced list of run modes in commandStates; the overload below serves the named button
// tables.
bool contains(std::initializer_list<int> list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

template <std::size_t N>
bool contains(const int (&list)[N], int value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The unset text leaves the caption alone. The folder-watch menu item needs a caption and is
// therefore pushed without this helper.
void add(std::vector<CommandUi>& list, int command, bool enabled) {
  list.push_back(CommandUi{command, enabled, std::nullopt});
}

// Every button of the three toolbars greyed; with `forAutoRun` the rules of
// automatic processing (folder watching and continuous processing stay
// usable so that they can be stopped, the help toolbar is left alone).
void disableToolBarButtons(CommandStates& states, const CommandSnapshot& s, bool forAutoRun) {
  for (int command : kAttributeButtons) {
    add(states.toolbarButtons, command, false);
  }
  for (int command : kMainButtons) {
    if (forAutoRun && (command == kCmdContinuous || command == kCmdFolderWatch)) {
      add(states.toolbarButtons, command, true);
    } else if (forAutoRun && s.automation && contains(kAutomationKeeps, command)) {
      // No entry is added, so the button keeps the state it had. In run mode 32 the scan button
      // 1289 is skipped this way under automation, and gets a greyed entry without it.
      continue;
    } else {
      add(states.toolbarButtons, command, false);
    }
  }
  states.transferButtonsEnabled = false;
  states.barControlsEnabled = false;
  if (!forAutoRun) {
    for (int command : kHelpButtons) {
      add(states.toolbarButtons, command, false);
    }
  }
}

void enableToolBarButtons(CommandStates& states, const CommandSnapshot& s) {
  for (int command : kAttributeButtons) {
    // These two need an image view to exist; whether it is visible is not asked. The other
    // attribute buttons are enabled unconditionally here.
    const bool needsImage = command == kCmdCharKinds || command == kCmdRuby;
    add(states.toolbarButtons, command, !needsImage || s.imageViewExists);
  }
  for (int command : kMainButtons) {
    // Three outcomes: greyed without an image view; enabled with one when the multi-language mode
    // or its output option is 0; no entry otherwise, for example with mode 1 and output 1.
    if (command == kCmdLayout) {
      if (!s.imageViewExists) {
        add(states.toolbarButtons, command, false);
      } else if (s.multiLangMode == 0 || s.multiLangOutput == 0) {
        add(states.toolbarButtons, command, true);
      }  // else the multi-language engine decides: left as it is
    } else if (command == kCmdRecognize || command == kCmdSaveAs) {
      add(states.toolbarButtons, command, s.imageViewExists);
    } else {
      add(states.toolbarButtons, command, true);
    }
  }
  // Results can be handed on unless the image frame edits the image, or
  // there is no shown image while the acquisition source is unset.
  const bool imageShown = s.imageViewExists && s.imageViewVisible;
  // With a hidden image view outside edit mode, imageShown is false, so the acquisition source
  // decides: 0 keeps the transfers enabled, -1 greys them. An existing view in edit mode blocks
  // them whatever the source.
  const bool blocked = (s.imageViewExists && s.imageEditMode) || (!imageShown && s.acquisitionSource == -1);
  states.transferButtonsEnabled = !blocked;
  states.barControlsEnabled = true;
  for (int command : kHelpButtons) {
    add(states.toolbarButtons, command, true);
  }
}

// Menu items and toolbar buttons are decided apart. A command present in both lists can differ
// between them, so a lookup has to use the list of the control it updates.
void addMenuRules(std::vector<CommandUi>& items, const CommandSnapshot& s) {
  const bool idle = s.runMode == kRunIdle;
  const bool multi = s.multiLangMode != 0;
  for (int command : {kCmdAreaKind, kCmdFieldJoining, kCmdCamera, kCmdScan, kCmdOperationSettings, kCmdOpenImage,
                      kCmdHelp, kCmdFaq}) {
    add(items, command, idle);
  }
  // These depend on the multi-language mode alone and stay enabled while an operation runs.
  for (int command : {kCmdPatternDictionary, kCmdDictionaryMerge, kCmdCharKindAdd, kCmdCharKindModify,
                      kCmdCharKindDelete, kCmdWordSearchAsian}) {
    add(items, command, s.multiLangMode != 2);
  }
  add(items, kCmdSettingsSave, !multi);
  add(items, kCmdSettingsLoad, !multi);
  // In the idle mode exactly one of this command and the Asian settings below is enabled, as they
  // ask for opposite values of `multi`.
  add(items, kCmdAnalysisSettings, idle && !multi);
  add(items, kCmdAsianSettings, idle && multi);
  add(items, kCmdAsianEnd, idle && multi);
  add(items, kCmdDocuWorksImage, !multi);
  add(items, kCmdWordSearch, true);
  add(items, kCmdOpenOcrFile, true);
  add(items, kCmdContinuous, idle && !s.imageEditMode);
  add(items, kCmdWizard, idle && !s.imageEditMode && !multi);
  // In run mode 32 the item stays enabled outside image editing and shows the stop caption. In the
  // other non-idle modes it is greyed with the start caption.
  const bool watching = s.runMode == kRunAutoProcessing;
  items.push_back(CommandUi{kCmdFolderWatch, (idle || watching) && !s.imageEditMode,
                            std::string(watching ? kFolderWatchStop : kFolderWatchStart)});
  // Pages in the list are enough by themselves: with three pages and a hidden image the command is
  // still enabled.
  add(items, kCmdSaveAs, idle && ((s.imageViewExists && s.imageViewVisible) || s.pageCount > 0));
  add(items, kCmdBookStructure, idle && s.multiLangMode != 2 && s.pageCount > 0);
  add(items, kCmdImageWindow, idle && s.imageViewExists && s.imageViewVisible && !s.imageEditMode);
}

}  // namespace

CommandStates commandStates(const CommandSnapshot& snapshot) {
  CommandStates states;
  // Modes are compared as whole values, not as bit flags: 3 matches none of the cases, although 1
  // and 2 are both modes.
  const int mode = snapshot.runMode;
  if (mode == kRunIdle) {
    states.menuBarEnabled = true;
    enableToolBarButtons(states, snapshot);
  } else if (mode == kRunAutoProcessing) {
    states.menuBarEnabled = false;
    disableToolBarButtons(states, snapshot, true);
  } else if (contains({kRunContinuous, kRunCharKindPick, kRunBusy, kRunManualRotation, kRunScanning, kRunReanalysis,
                       kRunTemplateEdit, kRunAuxLines},
                      mode)) {
    states.menuBarEnabled = false;
    disableToolBarButtons(states, snapshot, false);
  }  // another value changes no greying
  addMenuRules(states.menuItems, snapshot);
  return states;
}

std::optional<CommandUi> findCommand(const std::vector<CommandUi>& list, int command) {
  // The first match wins, so a command added twice to a list would show only its earlier entry.
  const auto it =
      std::find_if(list.begin(), list.end(), [command](const CommandUi& ui) { return ui.command == command; });
  if (it == list.end()) {
    return std::nullopt;
  }
  return *it;
}

// Looks at the mode alone. Unlike the rule in enableToolBarButtons, it asks neither for an image
// view nor for the output option.
std::optional<bool> layoutButtonEnabled(int multiLangMode) {
  if (multiLangMode == 0) return true;
  if (multiLangMode == 1) return false;
  return std::nullopt;
}

int scannerFlagFor(int runMode) { return runMode == kRunIdle ? 1 : 0; }

}  // namespace quvel::app::shell
