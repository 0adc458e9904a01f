#pragma once
// The main frame's run mode and what follows from it: the greying of the
// menu bar and the frame's toolbars, and the idle update rules of the
// frame's commands whose only inputs are the run mode, the multi-language
// mode and a few facts about the open windows. One pure function from a
// snapshot of that state to the state of every command it decides.

#include <optional>
#include <string>
#include <vector>

namespace quvel::app::shell {

// Run modes of the main frame; every operation that sets one restores the
// mode it found when it ends.
inline constexpr int kRunIdle = 0;
inline constexpr int kRunContinuous = 1;      // continuous automatic processing
inline constexpr int kRunCharKindPick = 2;    // character kinds picked on the page image
inline constexpr int kRunBusy = 4;            // recognition, layout, reading, transfers
inline constexpr int kRunManualRotation = 8;  // the reference-line tool is open
inline constexpr int kRunScanning = 16;
inline constexpr int kRunReanalysis = 17;      // the text is analysed again
inline constexpr int kRunTemplateEdit = 18;    // a recognition template loaded for editing
inline constexpr int kRunAutoProcessing = 32;  // folder watching, per-image automatic processing
inline constexpr int kRunAuxLines = 64;        // auxiliary ruled lines are drawn

// Commands of the main toolbar.
inline constexpr int kCmdContinuous = 1280;
inline constexpr int kCmdWizard = 17009;
inline constexpr int kCmdFolderWatch = 32938;
inline constexpr int kCmdScan = 1289;
inline constexpr int kCmdOpenImage = 1292;
inline constexpr int kCmdCaptureScreen = 1293;
inline constexpr int kCmdCamera = 1286;
inline constexpr int kCmdLayout = 1295;
inline constexpr int kCmdRecognize = 1297;
inline constexpr int kCmdSaveAs = 1299;
inline constexpr int kCmdOperationSettings = 1291;
// Commands of the attribute toolbar.
inline constexpr int kCmdAreaKind = 41448;
inline constexpr int kCmdLanguage = 35001;
inline constexpr int kCmdTextDirection = 41452;
inline constexpr int kCmdTextColumns = 41453;
inline constexpr int kCmdTableColumns = 41454;
inline constexpr int kCmdFieldJoining = 41455;
inline constexpr int kCmdLineBreaks = 41449;
inline constexpr int kCmdSpaces = 41450;
inline constexpr int kCmdSeparators = 51465;
inline constexpr int kCmdAsianSettings = 33053;
inline constexpr int kCmdAsianEnd = 33054;
inline constexpr int kCmdCharKinds = 33554;
inline constexpr int kCmdRuby = 3018;
inline constexpr int kCmdMixingDegree = 3035;
// Commands of the help toolbar.
inline constexpr int kCmdFaq = 33401;
inline constexpr int kCmdHelp = 32836;

// What the rules read.
struct CommandSnapshot {
  int runMode = kRunIdle;
  int multiLangMode = 0;    // 0 off, 1 Western, 2 Asian
  int multiLangOutput = 0;  // the multi-language engine's output option ("出力先")
  bool automation = false;  // the program was started for automation
  bool imageViewExists = false;
  bool imageViewVisible = false;  // the image view's frame is shown
  bool imageEditMode = false;     // the image frame is in image-edit (not area) mode
  int pageCount = 0;              // pages in the page list
  int acquisitionSource = 0;      // the setting "ｽｷｬﾅ取込有効"
};

// The state of one command. `text` (UTF-8) is set only for a command whose
// caption follows the state.
struct CommandUi {
  int command = 0;
  bool enabled = false;
  std::optional<std::string> text;

  bool operator==(const CommandUi&) const = default;
};

// Everything the snapshot decides. An unset optional and a command missing
// from a list mean "leave as it is".
struct CommandStates {
  std::optional<bool> menuBarEnabled;  // every top-level item of the menu bar
  // Buttons of the main, attribute and help toolbars.
  std::vector<CommandUi> toolbarButtons;
  // Every visible button of the one-touch transfer toolbar.
  std::optional<bool> transferButtonsEnabled;
  // The recognition-area number combo and the page-list control.
  std::optional<bool> barControlsEnabled;
  // Menu items by the idle update rules.
  std::vector<CommandUi> menuItems;
};

// The states that `snapshot` gives.
CommandStates commandStates(const CommandSnapshot& snapshot);

// The state of `command` in `list`; nullopt when the list leaves it alone.
std::optional<CommandUi> findCommand(const std::vector<CommandUi>& list, int command);

// The layout button (1295) by the multi-language mode: enabled in mode 0,
// greyed in mode 1; nullopt (left as it is) otherwise.
std::optional<bool> layoutButtonEnabled(int multiLangMode);

// The flag the scanner layer gets for a run mode: 1 (it may act) in the
// idle mode, 0 otherwise.
int scannerFlagFor(int runMode);

}  // namespace quvel::app::shell
