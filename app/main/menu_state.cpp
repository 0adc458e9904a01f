// The enable and check rules of the application object's commands.

#include "app/main/menu_state.h"

#include "app/document/text_document_host.h"
#include "app/main/app_ports.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {
namespace {

// Zoom uses this test alone. ruleB and readable build on it, so a change here also reaches tiling,
// recognition and layout analysis.
bool ruleA(const MenuState& s) { return s.imageViewExists && s.imageViewVisible; }

bool ruleB(const MenuState& s) { return ruleA(s) && s.textViewExists && s.textViewVisible; }

bool idle(const MenuState& s) { return s.runMode == 0; }

// Recognition and layout analysis share this test; layout analysis adds its own engine condition
// on top.
bool readable(const MenuState& s) {
  return ruleA(s) && idle(s) && s.imageFrameMode != kImageModeEdit && !s.textOnImage;
}

// With at most one page selected singlePageProcessed decides, otherwise allSelectedProcessed. A
// mixed selection therefore stays enabled: with three pages selected and two processed,
// allSelectedProcessed is false.
bool rotationEnabled(int command, const MenuState& s) {
  if (!s.imageViewVisible || s.textOnImage) return false;
  // This command (32823) lies inside the rotation range 32815 to 32824, so it arrives here and
  // needs a selection as well.
  if (command == kCmdCorrectSelection && !s.editSelection) return false;
  if (s.selectedPages <= 1) return !s.singlePageProcessed;
  return !s.allSelectedProcessed;
}

bool isOneOf(int command, int a, int b, int c) { return command == a || command == b || command == c; }

}  // namespace

// Ranges and command groups are tested before the switch. A CommandState built from one value
// leaves `checked` false, so only the text-on-image, tiling, sync and zoom commands can show a
// check mark.
std::optional<CommandState> menuCommandState(int command, const MenuState& s) {
  if (command == kCmdShowTextOnImage)
    return CommandState{ruleB(s) && idle(s) && s.imageFrameMode == kImageModeArea, s.textOnImage};
  if (command == kCmdTileSideBySide) return CommandState{ruleB(s) && idle(s), s.syncMode == kSyncSideBySide};
  if (command == kCmdTileStacked) return CommandState{ruleB(s) && idle(s), s.syncMode == kSyncStacked};
  if (command == kCmdSyncDisplayOff) return CommandState{ruleB(s) && idle(s), s.syncMode == kSyncOff};
  // The check mark goes to the command equal to zoomCommand, so at most one zoom entry is checked.
  if (command >= kCmdZoomFirst && command <= kCmdZoomLast) return CommandState{ruleA(s), s.zoomCommand == command};
  if (command >= kCmdRotationFirst && command <= kCmdRotationLast) return CommandState{rotationEnabled(command, s)};
  if (isOneOf(command, kCmdRecognize, kCmdRecognize2, kCmdRecognize3)) return CommandState{readable(s)};
  if (isOneOf(command, kCmdLayoutAnalysis, kCmdLayoutAnalysis2, kCmdLayoutAnalysis3))
    return CommandState{readable(s) && s.engineKind != kEngineKindMultiLanguage};
  switch (command) {
    case kCmdRecognizeArea:
      // This condition differs from readable: it tests only that the image view is visible, and it
      // also needs a selected area whose kind is not -2.
      return CommandState{s.imageViewVisible && s.areaSelected && s.imageFrameMode != kImageModeEdit &&
                          !s.textOnImage && idle(s) && s.currentAreaKind != -2};
    case kCmdPatternRegistration:
      return CommandState{s.engineKind != kEngineKindChinese && s.imageViewVisible && s.editSelection};
    case kCmdTemplateRegistration:
      return CommandState{s.imageViewVisible && s.imageHasAreas && s.engineKind == kEngineKindJapanese &&
                          !s.layoutProcessing};
    case kCmdTemplateRead:
    case kCmdTemplateMatch:
      return CommandState{s.imageViewVisible && s.engineKind == kEngineKindJapanese};
    case kCmdTemplateDelete:
    case kCmdTemplateModify:
      return CommandState{!s.layoutProcessing && s.engineKind != kEngineKindChinese};
    case kCmdImageSaveAs:
      return CommandState{s.pagesWithImages && s.imageViewExists};
    case kCmdTextSaveAs:
      return CommandState{s.textViewExists && s.recognizedPages >= 1};
    case kCmdActiveTextViewOnly:
      return CommandState{s.activeTextView};
    // nullopt differs from a disabled state: it lets the caller tell a command without rules here
    // from one that is greyed.
    default:
      return std::nullopt;
  }
}

}  // namespace quvel::app
