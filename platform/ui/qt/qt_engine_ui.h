#pragma once
// The engine UI port on Qt 6 Widgets, installed by the program:
//   quvel::ui::QtEngineUi ui;
//   quvel::ui::setEngineUi(&ui);
// Window references handed to the engine are the program's QWidget pointers.
// A QApplication must exist for the port's whole life.

#include <memory>

#include "platform/ui/engine_ui.h"
#include "platform/ui/progress_schedule.h"

class QDialog;

namespace quvel::ui {

class QUVEL_EXPORT QtEngineUi : public EngineUi {
 public:
  // How often, at most, the progress timer looks at the clock, so that an
  // injected clock is followed without waiting out the real schedule.
  static constexpr int kClockPollMs = 250;

  explicit QtEngineUi(TickClock clock = steadyTickClock());
  ~QtEngineUi() override;
  QtEngineUi(const QtEngineUi&) = delete;
  QtEngineUi& operator=(const QtEngineUi&) = delete;

  MessageResult messageBox(WindowRef owner, std::string_view text, std::string_view caption, MessageIcon icon,
                           MessageButtons buttons = MessageButtons::Ok) override;
  void progressStart(WindowRef owner, const ProgressTexts& texts) override;
  void progressEnd() override;
  bool progressRunning() const override;
  void pumpMessages() override;

  // The percentage window: a QDialog child of the widget `owner`.
  bool percentWindowOpen(WindowRef owner, std::string_view caption, std::string_view label) override;
  void percentWindowSetCaption(std::string_view caption) override;
  void percentWindowSetPercent(std::string_view text) override;
  bool percentWindowClose() override;
  bool stopWindowOpen(WindowRef owner) override;
  void stopWindowSetMode(int iconId, std::string_view text) override;
  bool stopWindowPoll() override;
  bool stopWindowClose() override;
  // A view that is a QAbstractScrollArea reports its scroll bars' values and
  // is marked on its viewport; any other widget is marked on itself.
  ViewOffset viewScrollOffset(WindowRef view) override;
  bool invertViewRect(WindowRef view, const quvel::Rect& rect) override;
  // The target is an active QPainter*; lines are drawn with its pen
  // replaced for the call.
  bool drawLines(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) override;
  // update() on the widget.
  bool invalidateWindow(WindowRef window, bool erase) override;
  // The character-kind dialogs, modal, owned by the widget `owner`.
  void runCharTableEditor(WindowRef owner, CharTableEditorModel& model) override;
  void runAreaCharKindDialog(WindowRef owner, AreaCharKindModel& model) override;
  void runCellCharKindDialog(WindowRef owner, CellCharKindModel& model) override;
  // The template dialog, owned by the widget `owner`.
  void runTemplateDialog(WindowRef owner, TemplateDialogModel& model) override;
  bool openTemplateDialog(WindowRef owner, TemplateDialogModel& model) override;
  // QFileDialog's folder chooser.
  bool chooseFolder(WindowRef owner, std::string_view title, std::string_view start, std::string& path) override;
  // Posts a TemplateCommandEvent (template_command_event.h) to the widget.
  bool postCommand(WindowRef owner, int command, int notification) override;
  // The target is an active QPainter*, drawn with RasterOp_SourceXorDestination.
  bool fillRectsXor(DrawTarget target, const std::vector<quvel::Rect>& rects, std::uint32_t color) override;
  bool drawLinesXor(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) override;
  // The export dialog, modal, owned by the widget `owner`.
  void runTemplateExportDialog(WindowRef owner, TemplateExportModel& model) override;

  // The progress dialog while it exists (from the first tick to the end).
  QDialog* progressDialog() const;
  // The percentage window while it is open.
  QDialog* percentWindow() const;
  // The stop window while it is open.
  QDialog* stopWindow() const;

 private:
  struct State;
  void checkProgress();

  std::unique_ptr<State> state_;
};

}  // namespace quvel::ui
