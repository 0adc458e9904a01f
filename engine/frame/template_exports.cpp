// The form-template exports: automatic matching, reading a template by its
// number, the template dialogs, the name list and the export dialog.
//
// While a template call runs, the caller's areas are copied into
// curLayout[0], which the template code works on; it is freed again before
// the call returns.

#include "engine/frame/template_exports.h"

#include <cstring>
#include <utility>
#include <string>

#include "engine/frame/charkind_exports.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/engine_messages.h"
#include "engine/frame/engine_strings.h"
#include "engine/frame/page_state.h"
#include "engine/linerecog/multi_lang_engine.h"
#include "engine/templates/template_dialog.h"
#include "engine/templates/template_export_dialog.h"
#include "engine/templates/template_field_copies.h"
#include "engine/templates/template_image_view.h"
#include "engine/templates/template_matching.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_params.h"
#include "engine/templates/template_pending.h"
#include "records/circular_list.h"
#include "records/fld_list.h"

namespace {

// Folder arguments are buffers of at least this many bytes.
constexpr std::size_t kFolderArgumentSize = 260;

// Binds the flow functions below to the real dialogs, matcher and slot reader. It holds no data,
// so one shared instance serves every export; the flow functions see only the TemplateExportSteps
// interface and run with another implementation just as well.
class EngineTemplateExportSteps final : public TemplateExportSteps {
 public:
  // Hands the dialog pointers into the page state rather than copies: page.current is the address
  // of the list head, so the areas can be replaced through it and the export finds them there
  // afterwards.
  int showDialog(TemplateContext& context, void* owner, int mode) const override {
    PageState& state = pageState();
    dorvane::TemplatePage page;
    page.current = &state.curLayout.list[kLayoutAreas];
    page.pageLines = &state.keisenLists;
    page.image = &state.layoutImage[0];
    page.kinds = state.charKindData;
    page.owner = owner;
    page.pageWidth = state.layoutImage[0].width;
    page.pageHeight = state.layoutImage[0].height;
    // The multi-language engine is loaded at its first use.
    if (multiLangEngineLoaded() == 0) (void)bindMultiLangEngine();
    // Asked again instead of trusting the load attempt above, whose result is dropped: when
    // loading fails the dialog still opens, with multiLang false.
    page.multiLang = multiLangEngineLoaded() != 0;
    // The owner is captured by value because the modeless read dialog can still be open after this
    // function has returned.
    page.message = [owner](int id) { (void)showMessageId(owner, id); };
    page.charKinds = &frameCharKindHost();
    return dorvane::runTemplateDialog(context, std::move(page), mode);
  }
  int match(Fld** current, KeisenLists* templateLines, TemplateContext& context, const KeisenLists* pageLines,
            const CPICT_INFO& page, const CharKindData* kinds, int level, double* score) const override {
    return dorvane::matchTemplates(current, templateLines, context, pageLines, page, kinds, level, score);
  }
  int readBySlot(TemplateContext& context, int slot, Fld** current, KeisenLists* pageLines,
                 const CPICT_INFO& page) const override {
    return dorvane::readTemplateBySlot(context, slot, current, pageLines, page);
  }
  int showExportDialog(void* owner, void* parameter) const override {
    const auto* folder = static_cast<const char*>(parameter);
    // A null parameter becomes an empty folder. Otherwise at most 260 bytes are looked at, so an
    // argument without a terminator is cut there, and the string supplies its own terminator for
    // the dialog.
    const std::string given = folder != nullptr ? std::string(folder, strnlen(folder, kFolderArgumentSize)) : "";
    return dorvane::showTemplateExportDialog(owner, given.c_str(), [owner](int id) { (void)showMessageId(owner, id); });
  }
};

// Returns a reference to the list head itself, so that callers can pass its address to code that
// frees or replaces the list.
Fld*& currentAreas() { return pageState().curLayout.list[kLayoutAreas]; }

// Starts a template call for `window`. False for a missing or over-long
// folder.
bool beginTemplateCall(void* window, int templateMode, const char* templateFolder) {
  // The window is stored before the folder is checked, so endTemplateCall is needed after a false
  // answer too. DispTemplate draws only while both fields are set.
  PageState& state = pageState();
  state.callerWnd = window;
  state.callerDC = window;
  return dorvane::setTemplateFolder(state.templ, window, templateMode, templateFolder);
}

// Frees the template's areas and forgets the caller's window.
void endTemplateCall() {
  // Must come after the areas were copied to the caller, since it frees the working list. Clearing
  // the window fields also stops DispTemplate from drawing.
  PageState& state = pageState();
  freeFldList(&currentAreas());
  dorvane::releaseTemplateDC(state.templ);
  state.callerWnd = nullptr;
  state.callerDC = nullptr;
}

// The template folder into the caller's buffer, when it fits.
void copyFolderOut(char* templateFolder) {
  // The length must stay below 260 to leave room for the terminator: 259 characters plus the zero
  // byte fill the buffer exactly. A longer folder leaves the caller's buffer as it was.
  const char* folder = pageState().templ.folder;
  const std::size_t n = std::strlen(folder);
  if (templateFolder != nullptr && n < kFolderArgumentSize) std::memcpy(templateFolder, folder, n + 1);
}

// Gives the caller the template's areas in place of its own. 0 or -111.
int handAreasToCaller(Fld** areaList) {
  // A null areaList counts as success, for callers that want no areas. The caller's old list is
  // freed before the copy, so after a failed copy its former areas are gone. A copy is handed over
  // because endTemplateCall frees the working list.
  if (areaList == nullptr) return 0;
  freeAreaList(areaList);
  return dorvane::copyCurrentFlds(currentAreas(), areaList);
}

// Answers 0 for every code without a message, and autoTemplateMatching goes on whenever it gets 0.
// A new failure code of the matcher therefore needs a case here.
int matchingMessage(int result) {
  switch (result) {
    case kEngineNoTemplate: return kStringTemplateMatch;
    case kEngineFileRead: return kStringTemplateRead;
    case kEngineFileOpen: return kStringTemplateOpen;
    case kEngineNoMemory: return kStringNoMemory;
    default: return 0;
  }
}

// What RegTemplate, MatTemplate and GetReadinTemplate answer after the
// dialog: -1 without OK; with an accepted template the caller's areas are
// replaced by it, the result fields are freed and the answer is its number
// + 1; else 0.
short dialogAreasOutcome(bool ok, Fld** areaList) {
  if (!ok) return -1;
  TemplateContext& context = pageState().templ;
  if (context.accepted == 0) return 0;
  // A failed copy returns before the result fields are freed; they go only once the caller really
  // has the new areas.
  const int copied = handAreasToCaller(areaList);
  if (copied != 0) return static_cast<short>(copied);
  freeFldList(&pageState().curLayout.list[kLayoutFields]);
  // The + 1 keeps template 0 apart from the answer 0, which means that nothing was accepted:
  // currentNumber 4 is answered as 5.
  return static_cast<short>(context.currentNumber + 1);
}

// Turns OK or cancel into each export's own answer. The read mode does not come through here:
// templateDialogCall returns earlier for it, and readinTemplate calls dialogAreasOutcome itself.
short dialogOutcome(int dialogMode, bool ok, Fld** areaList) {
  switch (dialogMode) {
    case dorvane::kTemplateDialogRegister:
    case dorvane::kTemplateDialogMatch: return dialogAreasOutcome(ok, areaList);
    case dorvane::kTemplateDialogDelete: return ok ? 1 : -1;
    // The number goes out without the + 1 used for the area dialogs, so 0 is a valid template here
    // and only a negative answer means no choice.
    case dorvane::kTemplateDialogConfirm: return static_cast<short>(ok ? pageState().templ.currentNumber : -1);
    default: return ok ? 0 : -1;
  }
}

}  // namespace

const TemplateExportSteps& engineTemplateExportSteps() {
  static const EngineTemplateExportSteps steps;
  return steps;
}

namespace dorvane {

// Answers 0 both for a match and for no match. The caller can tell them apart by templateNumber,
// which is written only after a match whose areas were handed over, so it should be preset to a
// value that is no slot.
short autoTemplateMatching(const TemplateExportSteps& steps, void* window, Fld** areaList, int templateMode,
                           char* templateFolder, std::int16_t* templateNumber) {
  PageState& state = pageState();
  TemplateContext& context = state.templ;
  short result = kEngineBadArgument;
  if (beginTemplateCall(window, templateMode, templateFolder)) {
    // Areas may be left over from a read dialog that is still open, because that call returns
    // without endTemplateCall.
    freeFldList(&currentAreas());
    if (state.layoutImage[0].pixels == nullptr) {
      // The matcher works on a copy, so the caller's own list stays unchanged unless a template
      // matches.
      result = kEngineNotRun;
    } else if (const int copied = copyFldsToCurrent(areaList != nullptr ? *areaList : nullptr, &currentAreas());
               copied != 0) {
      result = static_cast<short>(copied);
    } else {
      double score = 0;
      const int matched = steps.match(&currentAreas(), &context.keisenLists, context, &state.keisenLists,
                                      state.layoutImage[0], state.charKindData, templateMatchLevel, &score);
      if (const int message = matchingMessage(matched); message != 0) {
        (void)showMessageId(window, message);
        // The user has seen the message and the caller gets the same code; its areas are not
        // touched.
        result = static_cast<short>(matched);
      } else {
        result = 0;
        if (matched != 0) {
          context.currentNumber = context.matchedSlot;
          result = static_cast<short>(handAreasToCaller(areaList));
          // Slot 3 is reported as 3 here, whereas the dialog exports would answer 4 for it.
          if (result == 0 && templateNumber != nullptr) *templateNumber = static_cast<std::int16_t>(context.matchedSlot);
        }
      }
    }
  }
  endTemplateCall();
  return result;
}

// Unlike automatic matching, this shows no message itself: a failure of the slot reader goes back
// as its code, with areas, folder and number left alone.
short readTemplateByNumber(const TemplateExportSteps& steps, void* window, Fld** areaList, int templateMode,
                           char* templateFolder, int templateNumber, std::int16_t* numberOut) {
  PageState& state = pageState();
  short result = kEngineBadArgument;
  if (beginTemplateCall(window, templateMode, templateFolder)) {
    freeFldList(&currentAreas());
    result = static_cast<short>(steps.readBySlot(state.templ, templateNumber, &currentAreas(), &state.keisenLists,
                                                 state.layoutImage[0]));
    if (result == 0) {
      // Result is overwritten by the outcome of the handover, while folder and number are still
      // written, as they describe the template that was read.
      result = static_cast<short>(handAreasToCaller(areaList));
      copyFolderOut(templateFolder);
      if (numberOut != nullptr) *numberOut = static_cast<std::int16_t>(templateNumber);
    }
  }
  endTemplateCall();
  return result;
}

// Common course of all the template dialogs. Each way out passes through endTemplateCall except a
// read dialog that was shown, which leaves the call open for readinTemplate to finish.
short templateDialogCall(const TemplateExportSteps& steps, int dialogMode, void* window, Fld** areaList,
                         int templateMode, int xOffset, int yOffset, char* templateFolder) {
  TemplateContext& context = pageState().templ;
  // The offsets stay in the context after the call; ConfTemplate passes them back in unchanged.
  context.xOffset = xOffset;
  context.yOffset = yOffset;
  if (!beginTemplateCall(window, templateMode, templateFolder)) {
    endTemplateCall();
    return kEngineBadArgument;
  }
  freeFldList(&currentAreas());
  // Registration starts from the caller's areas; the other dialogs start with an empty list.
  if (dialogMode == kTemplateDialogRegister) {
    const int copied = copyFldsToCurrent(areaList != nullptr ? *areaList : nullptr, &currentAreas());
    if (copied != 0) {
      endTemplateCall();
      return static_cast<short>(copied);
    }
  }
  const int shown = steps.showDialog(context, window, dialogMode);
  // The modeless read dialog answers later, through GetReadinTemplate;
  // one that could not be shown ends the call at once.
  if (dialogMode == kTemplateDialogRead) {
    // For the read dialog 0 means that it is now open, so the window and the areas must stay in
    // place until it answers.
    if (shown != 0) endTemplateCall();
    return static_cast<short>(shown);
  }
  // The other dialogs report OK as 1, not 0 as the read dialog does.
  const bool ok = shown == 1;
  if (ok) copyFolderOut(templateFolder);
  // Has to run before endTemplateCall, because it copies the accepted areas out of the working
  // list.
  const short result = dialogOutcome(dialogMode, ok, areaList);
  endTemplateCall();
  return result;
}

// Second half of a read dialog call. Only outcome 1 counts as OK; with any other value the
// caller's areas and folder stay as they are and the answer is -1.
short readinTemplate(short outcome, Fld** areaList, char* templateFolder) {
  // The dialog was given pointers to the working areas, so it is released before endTemplateCall
  // frees them.
  releaseTemplateReadDialog();
  const bool ok = outcome == 1;
  if (ok) copyFolderOut(templateFolder);
  const short result = dialogAreasOutcome(ok, areaList);
  endTemplateCall();
  return result;
}

}  // namespace dorvane

// The unnamed arguments are ignored, so any value may be passed for them.
short Auto_template_matching(void* window, void*, Fld** areaList, int templateMode, void*, void*,
                             char* templateFolder, std::int16_t* templateNumber) {
  return dorvane::autoTemplateMatching(engineTemplateExportSteps(), window, areaList, templateMode, templateFolder,
                                       templateNumber);
}

// templateNumber is used directly as the slot, in the same counting that Auto_template_matching
// reports.
short ReadTemplate(void* window, void*, Fld** areaList, int templateMode, void*, void*, char* templateFolder,
                   int templateNumber, std::int16_t* numberOut) {
  return dorvane::readTemplateByNumber(engineTemplateExportSteps(), window, areaList, templateMode, templateFolder,
                                       templateNumber, numberOut);
}

// An answer of 0 means the dialog is open; the caller must then call GetReadinTemplate with the
// dialog's outcome, which delivers the areas and ends the call.
short RedTemplate(void* window, void*, void*, int templateMode, int xOffset, int yOffset, char* templateFolder) {
  return dorvane::templateDialogCall(engineTemplateExportSteps(), dorvane::kTemplateDialogRead, window, nullptr,
                                     templateMode, xOffset, yOffset, templateFolder);
}

short GetReadinTemplate(short outcome, Fld** areaList, char* templateFolder) {
  return dorvane::readinTemplate(outcome, areaList, templateFolder);
}

short RegTemplate(void* window, void*, Fld** areaList, int templateMode, int xOffset, int yOffset,
                  char* templateFolder) {
  return dorvane::templateDialogCall(engineTemplateExportSteps(), dorvane::kTemplateDialogRegister, window, areaList,
                                     templateMode, xOffset, yOffset, templateFolder);
}

short DelTemplate(void* window, void*, void*, int templateMode, int xOffset, int yOffset, char* templateFolder) {
  return dorvane::templateDialogCall(engineTemplateExportSteps(), dorvane::kTemplateDialogDelete, window, nullptr,
                                     templateMode, xOffset, yOffset, templateFolder);
}

// Has no case of its own in dialogOutcome, so it answers 0 for OK and -1 otherwise.
short ModTemplate(void* window, void*, void*, int templateMode, int xOffset, int yOffset, char* templateFolder) {
  return dorvane::templateDialogCall(engineTemplateExportSteps(), dorvane::kTemplateDialogModify, window, nullptr,
                                     templateMode, xOffset, yOffset, templateFolder);
}

// The caller's areas serve only as output here: they are not copied in for the dialog, but are
// replaced when a template is accepted.
short MatTemplate(void* window, void*, Fld** areaList, int templateMode, int xOffset, int yOffset,
                  char* templateFolder) {
  return dorvane::templateDialogCall(engineTemplateExportSteps(), dorvane::kTemplateDialogMatch, window, areaList,
                                     templateMode, xOffset, yOffset, templateFolder);
}

// Takes no offsets from the caller; the ones already in the context are passed so that the call
// leaves them as they were.
short ConfTemplate(void* window, void*, void*, int templateMode, void*, void*, char* templateFolder, void*) {
  TemplateContext& context = pageState().templ;
  return dorvane::templateDialogCall(engineTemplateExportSteps(), dorvane::kTemplateDialogConfirm, window, nullptr,
                                     templateMode, context.xOffset, context.yOffset, templateFolder);
}

// Runs outside a template call: it stores no window and leaves the working areas alone. Passing
// the context's own mode back changes only the folder.
int GetTemplateRefnameAll(quvel::GHandle* list, const char* templateFolder) {
  if (list == nullptr) return kEngineNotRun;
  TemplateContext& context = pageState().templ;
  if (!dorvane::setTemplateFolder(context, nullptr, context.mode, templateFolder)) return kEngineBadArgument;
  return dorvane::listTemplateNames(context, list);
}

short ExportTemplate(void* window, void* parameter) {
  return static_cast<short>(engineTemplateExportSteps().showExportDialog(window, parameter));
}

// Draws only during a template call with an accepted template, since endTemplateCall clears both
// window fields. The answer tells whether the areas were drawn; the ruled lines do not affect it.
int DispTemplate(void* target, int scale, int xOffset, int yOffset) {
  const PageState& state = pageState();
  if (state.callerWnd == nullptr || state.callerDC == nullptr || state.templ.accepted == 0) return 0;
  const Fld* areas = state.curLayout.list[kLayoutAreas];
  const bool drawn = dorvane::drawFldList(target, areas, dorvane::kTemplateOverlayFieldColour, scale, xOffset, yOffset);
  dorvane::drawKeisenList(target, state.templ.keisenLists, dorvane::kTemplateOverlayRuleColour, scale, xOffset,
                          yOffset);
  return drawn ? 1 : 0;
}

// Drags the template overlay over the page. A left press records the starting point and each move
// with the button held shifts the areas. Answers 1 after a shift, 0 for a move that shifts
// nothing, x for a press, and for other messages their distance from 0x201, so 0x202 gives 1.
int ProcTemplateLButton(void*, int message, int keyState, int x, int y, int scale, int, int) {
  constexpr int kMouseMove = 0x200, kLeftDown = 0x201;
  PageState& state = pageState();
  TemplateContext& context = state.templ;
  if (message == kLeftDown) {
    context.dragX = static_cast<std::int16_t>(x);
    context.dragY = static_cast<std::int16_t>(y);
    return x;
  }
  if (message != kMouseMove) return message - kLeftDown;
  Fld* areas = currentAreas();
  if ((keyState & 1) == 0 || numberOfFlds(areas) == 0) return 0;
  // The difference is cut to 16 bits before scaling, so a coordinate given as unsigned still fits
  // the signed stored one: x 65535 is stored as -1, and 65535 - (-1) = 65536 becomes 0. With dragX
  // 100, x 130 and scale 4, dx is 120.
  const auto dx = static_cast<std::int32_t>(static_cast<std::int16_t>(x - context.dragX)) * scale;
  const auto dy = static_cast<std::int32_t>(static_cast<std::int16_t>(y - context.dragY)) * scale;
  // Both edges move by the same amount, so each area keeps its size.
  for (Fld* f : dorvane::listNodes(areas)) {
    f->x1 += dx, f->x2 += dx;
    f->y1 += dy, f->y2 += dy;
  }
  // The ruled lines must follow the areas, or the two parts of the overlay would drift apart.
  offsetKeisenLists(&context.keisenLists, dx, dy);
  // The present point becomes the new origin, so the next move adds only its own step. Keeping the
  // first point would count the earlier distance again.
  context.dragX = static_cast<std::int16_t>(x);
  context.dragY = static_cast<std::int16_t>(y);
  // The view paints the overlay at its new place from its paint handler.
  if (state.callerWnd != nullptr) quvel::ui::engineUi().invalidateWindow(state.callerWnd, true);
  return 1;
}
