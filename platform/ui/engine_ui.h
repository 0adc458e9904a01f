#pragma once
// The engine UI port: how the engine libraries show message boxes, run their
// progress dialog and the stop window of recognition, mark lines on the
// caller's page view and pump the caller's events, without knowing the
// toolkit.
//
// The engine calls the current port (engineUi()). The program installs its Qt
// implementation (platform/ui/qt) at start-up; until then, and in tests and
// tools, a headless port records every call and answers with the default.
//
// All text crossing this interface is CP932 bytes, the engine's own text; the
// implementations convert at the toolkit edge. Everything runs on the
// caller's thread, one call at a time.
//

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/ui/charkind_dialogs.h"
#include "platform/ui/template_dialogs.h"
#include "platform/ui/template_export_dialog.h"

namespace quvel::ui {

// The caller's window as the engine receives it. Opaque to the engine; the
// Qt port reads it as a QWidget*. Null means "no owner".
using WindowRef = void*;

// What the caller hands the engine to draw on: opaque to the engine; the Qt
// port reads it as an active QPainter* (the caller draws from its paint
// handler). Null means "nothing to draw on".
using DrawTarget = void*;

// A line from (x1, y1) to (x2, y2), both ends drawn, in the target's pixels.
struct LineSegment {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

enum class MessageIcon { None, Information, Warning, Error, Question };

// The buttons of a box; the first one is the default answer, except in
// OkCancelDefaultCancel and YesNoDefaultNo: the second button is the
// default, for a question whose careless confirmation would lose work.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, OkCancelDefaultCancel, YesNoDefaultNo };

// The button pressed. The values are the engine's message-box results, which
// it hands back to its callers unchanged.
enum class MessageResult : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The default (first) button's answer.
QUVEL_EXPORT MessageResult defaultAnswer(MessageButtons buttons);

// Icons of the stop window: one picture per kind of recognition at work.
enum : int {
  kStopIconJapanese = 105,
  kStopIconMixedMultiLang = 128,  // Japanese with Western words, multi-language engine
  kStopIconEnglish = 133,
  kStopIconHangul = 135,
  kStopIconChineseSimplified = 137,
  kStopIconChineseTraditional = 139,
  kStopIconMixedEnglish = 140,  // Japanese with English words
};

// A scroll position: how far the view's content is moved.
struct ViewOffset {
  int x = 0;
  int y = 0;
  friend bool operator==(const ViewOffset&, const ViewOffset&) = default;
};

// Texts of the progress dialog, CP932. The elapsed whole seconds are shown
// with "%d", followed by elapsedSuffix.
struct ProgressTexts {
  std::string caption;        // window title
  std::string elapsedSuffix;  // static text after the seconds
};

class QUVEL_EXPORT EngineUi {
 public:
  virtual ~EngineUi();

  // Shows a modal message box owned by `owner` and returns the button pressed.
  virtual MessageResult messageBox(WindowRef owner, std::string_view text, std::string_view caption,
                                   MessageIcon icon, MessageButtons buttons = MessageButtons::Ok) = 0;

  // Starts the timed progress dialog of a long call (see ProgressSchedule):
  // nothing is shown before the first tick, 3 s after the start; each tick
  // shows the elapsed seconds and steps the picture. Ticks are delivered by
  // the toolkit's event loop and by pumpMessages(). Starting again while
  // running ends the running dialog first.
  virtual void progressStart(WindowRef owner, const ProgressTexts& texts) = 0;
  // Ends the progress: stops the ticks and destroys the dialog. Nothing when
  // no progress runs.
  virtual void progressEnd() = 0;
  virtual bool progressRunning() const = 0;

  // Handles every pending event of the thread (and a due progress tick), then
  // returns. Long engine work calls it between steps so the program stays
  // responsive.
  virtual void pumpMessages() = 0;

  // ---- The percentage window of long image work
  // A small modeless window owned by `owner` with a caption, a label and a
  // percentage that the caller sets; the user cannot close it. Opening while
  // one is open replaces it. Returns false when the window cannot be made
  // (nothing is shown then). Texts are CP932.
  virtual bool percentWindowOpen(WindowRef owner, std::string_view caption, std::string_view label) = 0;
  // Sets the window's caption, or its percentage text (already formatted by
  // the caller). Nothing when no window is open.
  virtual void percentWindowSetCaption(std::string_view caption) = 0;
  virtual void percentWindowSetPercent(std::string_view text) = 0;
  // Destroys the window; true when one was open.
  virtual bool percentWindowClose() = 0;

  // ---- The stop window of a recognition run
  // A small modeless window owned by `owner` with an icon, a text and a stop
  // button. Opening while one is open replaces it. Returns false when the
  // window cannot be made (nothing is shown then).
  virtual bool stopWindowOpen(WindowRef owner) = 0;
  // Shows the icon `iconId` (one of kStopIcon*) and `text` (CP932). Nothing
  // when no stop window is open.
  virtual void stopWindowSetMode(int iconId, std::string_view text) = 0;
  // Handles the pending events of the thread with the stop window as the
  // only target of user input: input meant for any other window is dropped,
  // so nothing the user does can start engine work while the engine polls.
  // Returns true when the stop button was pressed or the cancel key (Escape)
  // typed during this poll. False, without handling events, when no stop
  // window is open.
  virtual bool stopWindowPoll() = 0;
  // Destroys the stop window; true when one was open.
  virtual bool stopWindowClose() = 0;

  // ---- Marks on the caller's page view
  // The view's scroll position in view pixels (0, 0 for a view that does not
  // scroll or is null).
  virtual ViewOffset viewScrollOffset(WindowRef view) = 0;
  // Inverts `rect` (view pixels, right and bottom edges exclusive) on the
  // view. Inverting the same rectangle again restores the view. Returns
  // false when nothing could be drawn (null view, empty rectangle).
  virtual bool invertViewRect(WindowRef view, const quvel::Rect& rect) = 0;

  // ---- Drawing on the caller's window
  // Draws the lines in order with a solid pen one pixel wide in `color`
  // (0x00BBGGRR); the target's own pen is in force again afterwards. False
  // when there is no target.
  virtual bool drawLines(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) = 0;
  // Asks for the whole window to be painted again, its background first
  // when `erase` is set. False for a null window.
  virtual bool invalidateWindow(WindowRef window, bool erase) = 0;

  // ---- The character-kind dialogs (charkind_dialogs.h)
  // Each shows its dialog modally, owned by `owner`, turns the user's input
  // into the model's events and returns once the model is finished; the
  // result is the model's.
  virtual void runCharTableEditor(WindowRef owner, CharTableEditorModel& model) = 0;
  virtual void runAreaCharKindDialog(WindowRef owner, AreaCharKindModel& model) = 0;
  virtual void runCellCharKindDialog(WindowRef owner, CellCharKindModel& model) = 0;

  // ---- The template dialog (template_dialogs.h)
  // Shows the dialog modally, owned by `owner`, and returns once the model
  // is finished.
  virtual void runTemplateDialog(WindowRef owner, TemplateDialogModel& model) = 0;
  // Shows the dialog modelessly and returns at once; the port destroys it
  // once the model is finished and never touches the model after that.
  // False when it cannot be made.
  virtual bool openTemplateDialog(WindowRef owner, TemplateDialogModel& model) = 0;
  // The folder browser: file-system folders only, `start` (UTF-8) selected
  // when it is not empty. True with the chosen folder (UTF-8) in `path`;
  // false when cancelled.
  virtual bool chooseFolder(WindowRef owner, std::string_view title, std::string_view start, std::string& path) = 0;
  // Posts the command `command` with `notification` to the window `owner`;
  // it arrives through the owner's event loop. False for a null owner.
  virtual bool postCommand(WindowRef owner, int command, int notification) = 0;

  // ---- Exclusive-or drawing on the caller's window
  // Fills the rectangles (right and bottom edges exclusive), or draws the
  // lines with a 1-pixel pen, in `color` (0x00BBGGRR) combined with what
  // the target shows by exclusive or: drawing the same again restores it.
  // The target's own mode, pen and brush are in force again afterwards.
  // False when there is no target.
  virtual bool fillRectsXor(DrawTarget target, const std::vector<quvel::Rect>& rects, std::uint32_t color) = 0;
  virtual bool drawLinesXor(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) = 0;

  // ---- The template export dialog (template_export_dialog.h)
  // Shows the dialog modally, owned by `owner`, and returns once the model
  // is finished.
  virtual void runTemplateExportDialog(WindowRef owner, TemplateExportModel& model) = 0;
};

// The process-wide port the engine calls. Never null: without a port set,
// a process-wide headless port answers.
QUVEL_EXPORT EngineUi& engineUi();
// Installs `ui` as the current port (borrowed: it must outlive its use) and
// returns the previous one. Null restores the headless default.
QUVEL_EXPORT EngineUi* setEngineUi(EngineUi* ui);

// Installs a port for one scope and restores the previous one after.
class ScopedEngineUi {
 public:
  explicit ScopedEngineUi(EngineUi& ui) : previous_(setEngineUi(&ui)) {}
  ~ScopedEngineUi() { setEngineUi(previous_); }
  ScopedEngineUi(const ScopedEngineUi&) = delete;
  ScopedEngineUi& operator=(const ScopedEngineUi&) = delete;

 private:
  EngineUi* previous_;
};

}  // namespace quvel::ui
