/*
 * Stands in for a user interface by writing each request into vectors and counters and answering
 * at once from state set beforehand. Message boxes take a fixed or default answer, while folder
 * requests and scripted dialogs consume queues from the front. Progress runs on the injected
 * clock: progressStart arms the schedule, and only pumpMessages turns elapsed time into recorded
 * ticks. The stop and percentage windows are just shown flags that decide whether later calls on
 * them count.
 */
#include "platform/ui/headless_ui.h"

#include <utility>

namespace quvel::ui {

namespace {

// Hands the model to the first script of `scripts` and drops that script;
// nothing when none is left.
template <class Script, class Model>
void runNextScript(std::deque<Script>& scripts, Model& model) {
  if (scripts.empty()) return;
  // The script is moved out and popped before it runs, so it may itself queue another script or
  // run a further dialog, which then takes the next entry and not this one again.
  Script script = std::move(scripts.front());
  scripts.pop_front();
  script(model);
}

}  // namespace

HeadlessEngineUi::HeadlessEngineUi(TickClock clock) : clock_(std::move(clock)) {}

MessageResult HeadlessEngineUi::messageBox(WindowRef owner, std::string_view text, std::string_view caption,
                                           MessageIcon icon, MessageButtons buttons) {
  // A set answer wins whatever buttons the box has; without one, YesNoDefaultNo for instance
  // yields No.
  const MessageResult answer = answer_.value_or(defaultAnswer(buttons));
  messages_.push_back(Message{owner, std::string(text), std::string(caption), icon, buttons, answer});
  return answer;
}

void HeadlessEngineUi::progressStart(WindowRef owner, const ProgressTexts& texts) {
  // Ending the old run through progressEnd keeps the counts paired: two starts followed by one end
  // leave both starts_ and ends_ at 2.
  if (schedule_.running()) progressEnd();
  ++starts_;
  progressTexts_ = texts;
  progressOwner_ = owner;
  schedule_.start(clock_());
}

void HeadlessEngineUi::progressEnd() {
  if (!schedule_.running()) return;
  schedule_.stop();
  ++ends_;
}

void HeadlessEngineUi::pumpMessages() {
  ++pumps_;
  if (!schedule_.running()) return;
  // At most one tick is recorded per pump, however late it comes. With a start at 0 and the first
  // pump at 7000 ms, the single tick reads 7 seconds, and the next falls due at 9000.
  if (auto tick = schedule_.poll(clock_())) {
    ticks_.push_back(ProgressTick{tick->elapsedSeconds, std::to_string(tick->elapsedSeconds), tick->shownPicture,
                                  tick->first});
  }
}

bool HeadlessEngineUi::percentWindowOpen(WindowRef owner, std::string_view caption, std::string_view label) {
  percentShown_ = true;
  // Replacing an open window records a second opening but no close, since percentCloses_ moves
  // only in percentWindowClose.
  percentOpenings_.push_back(PercentWindow{owner, std::string(caption), std::string(label)});
  return true;
}

void HeadlessEngineUi::percentWindowSetCaption(std::string_view caption) {
  if (percentShown_) percentCaptions_.emplace_back(caption);
}

void HeadlessEngineUi::percentWindowSetPercent(std::string_view text) {
  if (percentShown_) percentTexts_.emplace_back(text);
}

bool HeadlessEngineUi::percentWindowClose() {
  const bool wasShown = percentShown_;
  percentShown_ = false;
  if (wasShown) ++percentCloses_;
  return wasShown;
}

bool HeadlessEngineUi::stopWindowOpen(WindowRef owner) {
  // A refused opening leaves the owners list and the shown flag as they were.
  if (failOpen_) return false;
  stopShown_ = true;
  stopOwners_.push_back(owner);
  return true;
}

void HeadlessEngineUi::stopWindowSetMode(int iconId, std::string_view text) {
  if (stopShown_) stopModes_.push_back(StopMode{iconId, std::string(text)});
}

bool HeadlessEngineUi::stopWindowPoll() {
  // Returning before the count means a poll without a window uses up no number: a press planned
  // for poll 2 arrives at the second poll that finds a window open.
  if (!stopShown_) return false;
  ++stopPolls_;
  bool pressed = false;
  // Planned presses stay in the list after delivery; the rising counter keeps them from matching
  // again. Several planned for one poll are all recorded, yet the caller sees a single true.
  for (const PlannedPress& press : plannedPresses_) {
    if (press.poll != stopPolls_) continue;
    stopPressed_.push_back(press.key);
    pressed = true;
  }
  return pressed;
}

bool HeadlessEngineUi::stopWindowClose() {
  if (!stopShown_) return false;
  stopShown_ = false;
  ++stopCloses_;
  return true;
}

void HeadlessEngineUi::pressStopAt(int poll, StopKey key) { plannedPresses_.push_back(PlannedPress{poll, key}); }

ViewOffset HeadlessEngineUi::viewScrollOffset(WindowRef view) { return view ? scroll_ : ViewOffset{}; }

bool HeadlessEngineUi::invertViewRect(WindowRef view, const quvel::Rect& rect) {
  if (view == nullptr || quvel::rectIsEmpty(rect)) return false;
  viewMarks_.push_back(ViewMark{view, rect});
  return true;
}

bool HeadlessEngineUi::drawLines(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) {
  if (target == nullptr) return false;
  drawnLines_.push_back(DrawnLines{target, lines, color});
  return true;
}

bool HeadlessEngineUi::invalidateWindow(WindowRef window, bool erase) {
  if (window == nullptr) return false;
  invalidations_.push_back(Invalidation{window, erase});
  return true;
}

// Empties the records, counters and unused scripts, folder answers and planned presses. Poll
// numbers start again from 1. The set answer, the scroll offset, failOpen_, the shown flags and a
// running schedule carry over.
void HeadlessEngineUi::clear() {
  messages_.clear();
  ticks_.clear();
  progressTexts_ = {};
  progressOwner_ = nullptr;
  starts_ = ends_ = pumps_ = 0;
  plannedPresses_.clear();
  stopOwners_.clear();
  stopModes_.clear();
  stopPolls_ = stopCloses_ = 0;
  stopPressed_.clear();
  viewMarks_.clear();
  drawnLines_.clear();
  invalidations_.clear();
  dialogsRun_ = 0;
  folderAnswers_.clear();
  folderRequests_.clear();
  exportScripts_.clear();
  exportDialogsRun_ = 0;
  percentOpenings_.clear();
  percentCaptions_.clear();
  percentTexts_.clear();
  percentCloses_ = 0;
  templateScripts_.clear();
  templateDialogsRun_ = 0;
  postedCommands_.clear();
  xorDrawings_.clear();
}

void HeadlessEngineUi::runCharTableEditor(WindowRef, CharTableEditorModel& model) {
  ++dialogsRun_;
  model.pressCancel();
}

void HeadlessEngineUi::runAreaCharKindDialog(WindowRef, AreaCharKindModel& model) {
  ++dialogsRun_;
  model.pressCancel();
}

void HeadlessEngineUi::runCellCharKindDialog(WindowRef, CellCharKindModel& model) {
  ++dialogsRun_;
  model.pressCancel();
}

void HeadlessEngineUi::runTemplateDialog(WindowRef, TemplateDialogModel& model) {
  ++templateDialogsRun_;
  runNextScript(templateScripts_, model);
  // A script may already have finished the model, so cancel is pressed only on one still open.
  if (!model.finished()) model.press(kTplCancel);
}

bool HeadlessEngineUi::openTemplateDialog(WindowRef owner, TemplateDialogModel& model) {
  // The modeless form runs to its end before returning, so the caller must expect the model's
  // events during this call.
  runTemplateDialog(owner, model);
  return true;
}

bool HeadlessEngineUi::chooseFolder(WindowRef, std::string_view title, std::string_view start, std::string& path) {
  folderRequests_.push_back(FolderRequest{std::string(title), std::string(start)});
  if (folderAnswers_.empty()) return false;
  std::optional<std::string> answer = std::move(folderAnswers_.front());
  folderAnswers_.pop_front();
  // An empty queue and a queued nullopt both read as cancelled, but the latter uses up its entry;
  // either way path keeps its old value.
  if (!answer) return false;
  path = *answer;
  return true;
}

bool HeadlessEngineUi::postCommand(WindowRef owner, int command, int notification) {
  if (owner == nullptr) return false;
  postedCommands_.push_back(PostedCommand{owner, command, notification});
  return true;
}

bool HeadlessEngineUi::fillRectsXor(DrawTarget target, const std::vector<quvel::Rect>& rects, std::uint32_t color) {
  if (target == nullptr) return false;
  // Rectangles and lines share one list, which preserves the order between the two kinds of call;
  // the unused member stays empty.
  xorDrawings_.push_back(XorDrawing{target, rects, {}, color});
  return true;
}

bool HeadlessEngineUi::drawLinesXor(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) {
  if (target == nullptr) return false;
  xorDrawings_.push_back(XorDrawing{target, {}, lines, color});
  return true;
}

void HeadlessEngineUi::runTemplateExportDialog(WindowRef, TemplateExportModel& model) {
  ++exportDialogsRun_;
  runNextScript(exportScripts_, model);
  if (!model.finished()) model.pressCancel();
}

}  // namespace quvel::ui
