#pragma once
// The enable and check rules of the menu and toolbar commands the
// application object owns: one pure function from the program's state to
// a command's state.
//
// Rule A: enabled only while the image view exists and is visible. Rule B:
// enabled only while the image and the text window both exist and are
// visible.

#include <optional>

namespace quvel::app {

// Commands with rules here.
inline constexpr int kCmdLayoutAnalysis = 32800;
inline constexpr int kCmdLayoutAnalysis2 = 32922;
inline constexpr int kCmdLayoutAnalysis3 = 1295;
inline constexpr int kCmdRecognize = 32801;
inline constexpr int kCmdRecognize2 = 32923;
inline constexpr int kCmdRecognize3 = 1297;
inline constexpr int kCmdPatternRegistration = 32804;
inline constexpr int kCmdRotationFirst = 32815;
inline constexpr int kCmdRotationLast = 32824;
inline constexpr int kCmdCorrectSelection = 32823;
inline constexpr int kCmdTemplateRegistration = 32888;
inline constexpr int kCmdTemplateRead = 32889;
inline constexpr int kCmdTemplateMatch = 32890;
inline constexpr int kCmdTemplateDelete = 32891;
inline constexpr int kCmdTemplateModify = 32892;
inline constexpr int kCmdRecognizeArea = 32893;
inline constexpr int kCmdImageSaveAs = 32910;
inline constexpr int kCmdTextSaveAs = 32774;
inline constexpr int kCmdActiveTextViewOnly = 32830;

// What the rules read.
struct MenuState {
  bool imageViewExists = false;
  bool imageViewVisible = false;
  bool textViewExists = false;
  bool textViewVisible = false;
  int runMode = 0;          // the main frame's run mode; 0 idle
  int imageFrameMode = 0;   // kImageModeArea, kImageModeEdit or 0
  bool textOnImage = false;
  int syncMode = 0;
  int zoomCommand = 32855;
  int engineKind = 0;
  bool imageHasAreas = false;
  bool areaSelected = false;
  int currentAreaKind = 0;
  bool editSelection = false;      // a non-empty image-edit selection
  bool layoutProcessing = false;   // the main frame's layout-processing mode
  int selectedPages = 0;           // pages selected in the page-list bar
  bool singlePageProcessed = false;  // with at most one selected: that (or the current) page is processed
  bool allSelectedProcessed = false;
  bool pagesWithImages = false;    // the page list holds pages with images
  int recognizedPages = 0;         // recognised pages of the text pages
  bool activeTextView = false;     // the active child holds the text document
};

struct CommandState {
  bool enabled = false;
  bool checked = false;
};

// The state of `command`; nullopt for a command these rules do not own.
std::optional<CommandState> menuCommandState(int command, const MenuState& state);

}  // namespace quvel::app
