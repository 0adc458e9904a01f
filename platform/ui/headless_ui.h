#pragma once
// The engine UI port without a screen: for tests, tools and the time before
// the program installs its own. It records every call so tests can assert
// what the engine "showed", answers message boxes with their default button
// (or a set answer), runs the progress schedule on an injectable clock, and
// lets a test press the stop window's button or cancel key at a chosen poll.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/engine_ui.h"
#include "platform/ui/progress_schedule.h"

namespace quvel::ui {

class QUVEL_EXPORT HeadlessEngineUi : public EngineUi {
 public:
  struct Message {
    WindowRef owner;
    std::string text;     // CP932
    std::string caption;  // CP932
    MessageIcon icon;
    MessageButtons buttons;
    MessageResult answer;
  };

  // One progress tick as the dialog would have shown it.
  struct ProgressTick {
    int elapsedSeconds;
    std::string elapsedText;  // "%d" of the seconds, CP932 (ASCII digits)
    int shownPicture;         // 0..3
    bool dialogCreated;       // the first tick: the dialog appeared
  };

  explicit HeadlessEngineUi(TickClock clock = steadyTickClock());

  MessageResult messageBox(WindowRef owner, std::string_view text, std::string_view caption, MessageIcon icon,
                           MessageButtons buttons = MessageButtons::Ok) override;
  void progressStart(WindowRef owner, const ProgressTexts& texts) override;
  void progressEnd() override;
  bool progressRunning() const override { return schedule_.running(); }
  // Delivers a due progress tick; there are no other events.
  void pumpMessages() override;

  bool percentWindowOpen(WindowRef owner, std::string_view caption, std::string_view label) override;
  void percentWindowSetCaption(std::string_view caption) override;
  void percentWindowSetPercent(std::string_view text) override;
  bool percentWindowClose() override;
  bool stopWindowOpen(WindowRef owner) override;
  void stopWindowSetMode(int iconId, std::string_view text) override;
  // Counts the poll; a press set with pressStopAt for this poll is delivered.
  bool stopWindowPoll() override;
  bool stopWindowClose() override;
  ViewOffset viewScrollOffset(WindowRef view) override;
  bool invertViewRect(WindowRef view, const quvel::Rect& rect) override;
  bool drawLines(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) override;
  bool invalidateWindow(WindowRef window, bool erase) override;
  // No screen, no user: each dialog is cancelled at once (and counted).
  void runCharTableEditor(WindowRef owner, CharTableEditorModel& model) override;
  void runAreaCharKindDialog(WindowRef owner, AreaCharKindModel& model) override;
  void runCellCharKindDialog(WindowRef owner, CellCharKindModel& model) override;
  int dialogsRun() const { return dialogsRun_; }

  // The template dialog: each run (modal or modeless, which runs at once)
  // takes the next script set with scriptTemplateDialog and hands it the
  // model; a dialog the script leaves open, or one without a script, is
  // cancelled. Counted by templateDialogsRun().
  using TemplateDialogScript = std::function<void(TemplateDialogModel&)>;
  void scriptTemplateDialog(TemplateDialogScript script) { templateScripts_.push_back(std::move(script)); }
  void runTemplateDialog(WindowRef owner, TemplateDialogModel& model) override;
  bool openTemplateDialog(WindowRef owner, TemplateDialogModel& model) override;
  int templateDialogsRun() const { return templateDialogsRun_; }
  // The folder browser answers with the next folder set here (nullopt:
  // cancelled), or is cancelled when none is left; each call is recorded.
  void answerChooseFolder(std::optional<std::string> folder) { folderAnswers_.push_back(std::move(folder)); }
  bool chooseFolder(WindowRef owner, std::string_view title, std::string_view start, std::string& path) override;
  struct FolderRequest {
    std::string title;
    std::string start;
  };
  const std::vector<FolderRequest>& folderRequests() const { return folderRequests_; }
  struct PostedCommand {
    WindowRef owner;
    int command;
    int notification;
  };
  bool postCommand(WindowRef owner, int command, int notification) override;
  const std::vector<PostedCommand>& postedCommands() const { return postedCommands_; }
  // Exclusive-or drawing, recorded.
  struct XorDrawing {
    DrawTarget target;
    std::vector<quvel::Rect> rects;
    std::vector<LineSegment> lines;
    std::uint32_t color;
  };
  bool fillRectsXor(DrawTarget target, const std::vector<quvel::Rect>& rects, std::uint32_t color) override;
  bool drawLinesXor(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) override;
  const std::vector<XorDrawing>& xorDrawings() const { return xorDrawings_; }

  // The export dialog: each run takes the next script set here and hands
  // it the model; a dialog the script leaves open, or one without a script,
  // is cancelled. Counted by exportDialogsRun().
  using TemplateExportScript = std::function<void(TemplateExportModel&)>;
  void scriptTemplateExportDialog(TemplateExportScript script) { exportScripts_.push_back(std::move(script)); }
  void runTemplateExportDialog(WindowRef owner, TemplateExportModel& model) override;
  int exportDialogsRun() const { return exportDialogsRun_; }

  // Answer every later box with `answer` instead of its default button;
  // nullopt returns to the default.
  void setAnswer(std::optional<MessageResult> answer) { answer_ = answer; }

  // ---- The stop window
  enum class StopKey { Button, Cancel };
  struct StopMode {
    int iconId;
    std::string text;  // CP932
  };
  struct ViewMark {
    WindowRef view;
    quvel::Rect rect;
  };
  // One drawLines call.
  struct DrawnLines {
    DrawTarget target;
    std::vector<LineSegment> lines;
    std::uint32_t color;
  };
  struct Invalidation {
    WindowRef window;
    bool erase;
  };

  // Test hook: the user presses `key` during poll number `poll` (counted
  // from 1 over the port's life, or since clear()). Several presses may be
  // set; a press meant for a poll that finds no window is lost.
  void pressStopAt(int poll, StopKey key = StopKey::Button);
  // Test hook: the next openings fail (the window cannot be made).
  void failStopWindowOpen(bool fail) { failOpen_ = fail; }
  // Test hook: the scroll position every view reports.
  void setViewScrollOffset(ViewOffset offset) { scroll_ = offset; }

  bool stopWindowShown() const { return stopShown_; }
  // Owners of the stop windows opened, in order (failed openings left out).
  const std::vector<WindowRef>& stopWindowOwners() const { return stopOwners_; }
  const std::vector<StopMode>& stopWindowModes() const { return stopModes_; }
  int stopWindowPolls() const { return stopPolls_; }
  int stopWindowCloses() const { return stopCloses_; }
  // The presses delivered, in order.
  const std::vector<StopKey>& stopPresses() const { return stopPressed_; }
  // Every inverted rectangle, in order.
  const std::vector<ViewMark>& viewMarks() const { return viewMarks_; }
  // Every drawLines call and every window invalidated, in order.
  const std::vector<DrawnLines>& drawnLines() const { return drawnLines_; }
  const std::vector<Invalidation>& invalidations() const { return invalidations_; }

  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<ProgressTick>& progressTicks() const { return ticks_; }
  // Texts and owner of the last progress started.
  const ProgressTexts& progressTexts() const { return progressTexts_; }
  WindowRef progressOwner() const { return progressOwner_; }
  int progressStarts() const { return starts_; }
  int progressEnds() const { return ends_; }
  int pumps() const { return pumps_; }

  // ---- The percentage window: its openings (owner, caption, label), the
  // captions and percentage texts set while one was open, in order, and the
  // closings of an open window.
  struct PercentWindow {
    WindowRef owner;
    std::string caption;  // CP932
    std::string label;    // CP932
  };
  bool percentWindowShown() const { return percentShown_; }
  const std::vector<PercentWindow>& percentWindowOpenings() const { return percentOpenings_; }
  const std::vector<std::string>& percentWindowCaptions() const { return percentCaptions_; }
  const std::vector<std::string>& percentWindowTexts() const { return percentTexts_; }
  int percentWindowCloses() const { return percentCloses_; }

  // Forgets everything recorded.
  void clear();

 private:
  TickClock clock_;
  ProgressSchedule schedule_;
  std::optional<MessageResult> answer_;
  std::vector<Message> messages_;
  std::vector<ProgressTick> ticks_;
  ProgressTexts progressTexts_;
  WindowRef progressOwner_ = nullptr;
  int starts_ = 0;
  int ends_ = 0;
  int pumps_ = 0;

  struct PlannedPress {
    int poll;
    StopKey key;
  };
  std::vector<PlannedPress> plannedPresses_;
  bool failOpen_ = false;
  bool stopShown_ = false;
  ViewOffset scroll_;
  std::vector<WindowRef> stopOwners_;
  std::vector<StopMode> stopModes_;
  int stopPolls_ = 0;
  int stopCloses_ = 0;
  std::vector<StopKey> stopPressed_;
  std::vector<ViewMark> viewMarks_;
  std::vector<DrawnLines> drawnLines_;
  std::vector<Invalidation> invalidations_;
  int dialogsRun_ = 0;
  std::deque<TemplateDialogScript> templateScripts_;
  int templateDialogsRun_ = 0;
  std::deque<std::optional<std::string>> folderAnswers_;
  std::vector<FolderRequest> folderRequests_;
  std::vector<PostedCommand> postedCommands_;
  std::vector<XorDrawing> xorDrawings_;
  std::deque<TemplateExportScript> exportScripts_;
  int exportDialogsRun_ = 0;
  bool percentShown_ = false;
  std::vector<PercentWindow> percentOpenings_;
  std::vector<std::string> percentCaptions_;
  std::vector<std::string> percentTexts_;
  int percentCloses_ = 0;
};

}  // namespace quvel::ui
