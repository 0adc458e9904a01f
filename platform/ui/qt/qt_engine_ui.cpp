/*
 * Carries out the engine's user interface calls with Qt widgets, turning opaque references into
 * QWidget or QPainter pointers and CP932 text into QString. The progress, stop and percentage
 * windows sit in one State behind guarded pointers, because Qt deletes them together with their
 * owner. Progress advances in checkProgress(), reached from a timer that is armed again after each
 * check and from pumpMessages(), so it also moves while a long call holds up the event loop.
 * Dialogs with a model run until that model is finished, and the drawing calls give the painter
 * back with its state restored.
 */
#include "platform/ui/qt/qt_engine_ui.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QScrollBar>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/ui/qt/char_kind_dialogs.h"
#include "platform/ui/qt/char_table_editor_dialog.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/input_gate.h"
#include "platform/ui/qt/percent_window.h"
#include "platform/ui/qt/progress_dialog.h"
#include "platform/ui/qt/stop_window.h"
#include "platform/ui/qt/template_command_event.h"
#include "platform/ui/qt/template_dialog_widget.h"
#include "platform/ui/qt/template_export_dialog.h"
#include "platform/ui/qt/view_marks.h"

namespace quvel::ui {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::OkCancelDefaultCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// Takes the preselected button from defaultAnswer(); an answer other than Yes, Cancel or No falls
// to Ok.
QMessageBox::StandardButton boxDefault(MessageButtons buttons) {
  switch (defaultAnswer(buttons)) {
    case MessageResult::Yes:
      return QMessageBox::Yes;
    case MessageResult::Cancel:
      return QMessageBox::Cancel;
    case MessageResult::No:
      return QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

// The answer of a box closed without a button of its own (Escape, or closed
// by the program): what its escape button would have answered.
MessageResult closedAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::OkCancelDefaultCancel:
      return MessageResult::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
      return MessageResult::No;
    case MessageButtons::Ok:
      break;
  }
  return MessageResult::Ok;
}

MessageResult resultOf(QMessageBox::StandardButton button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok:
      return MessageResult::Ok;
    case QMessageBox::Cancel:
      return MessageResult::Cancel;
    case QMessageBox::Yes:
      return MessageResult::Yes;
    case QMessageBox::No:
      return MessageResult::No;
    default:
      return closedAnswer(buttons);
  }
}

}  // namespace

struct QtEngineUi::State {
  TickClock clock;
  ProgressSchedule schedule;
  ProgressTexts texts;
  QPointer<QWidget> owner;
  // Tells a start without an owner from one whose owner has since been deleted: `owner` is null in
  // both cases.
  bool hadOwner = false;
  QTimer timer;
  // Guarded: the dialog is a child of the owner and dies with it.
  QPointer<ProgressDialog> dialog;
  QPointer<StopWindow> stopWindow;  // likewise
  QPointer<PercentWindow> percentWindow;  // likewise
};

QtEngineUi::QtEngineUi(TickClock clock) : state_(std::make_unique<State>()) {
  Q_ASSERT(QApplication::instance());
  state_->clock = std::move(clock);
  // Single shot, because checkProgress() works out a new wait each time it runs.
  state_->timer.setSingleShot(true);
  QObject::connect(&state_->timer, &QTimer::timeout, [this] { checkProgress(); });
}

// Deletes the windows still open, since one without an owner has no parent to delete it. This has
// to happen while state_ still exists.
QtEngineUi::~QtEngineUi() {
  progressEnd();
  stopWindowClose();
  percentWindowClose();
}

MessageResult QtEngineUi::messageBox(WindowRef owner, std::string_view text, std::string_view caption,
                                     MessageIcon icon, MessageButtons buttons) {
  QMessageBox box(boxIcon(icon), textFromCp932(caption), textFromCp932(text), boxButtons(buttons),
                  static_cast<QWidget*>(owner));
  box.setDefaultButton(boxDefault(buttons));
  box.exec();
  // A box closed from code has no clicked button. standardButton() then gives NoButton, and
  // resultOf() falls back on closedAnswer(): Cancel for YesNoCancel, No for YesNo.
  return resultOf(box.standardButton(box.clickedButton()), buttons);
}

void QtEngineUi::progressStart(WindowRef owner, const ProgressTexts& texts) {
  // One progress run at a time: a run still going is ended, its dialog included, before the new
  // texts and owner are stored.
  progressEnd();
  State& s = *state_;
  s.texts = texts;
  s.owner = static_cast<QWidget*>(owner);
  s.hadOwner = owner != nullptr;
  s.schedule.start(s.clock());
  checkProgress();  // arms the timer
}

void QtEngineUi::progressEnd() {
  State& s = *state_;
  // The dialog is only made while the schedule runs, so a stopped schedule means there is nothing
  // to delete and a repeated call does nothing.
  if (!s.schedule.running()) return;
  s.schedule.stop();
  s.timer.stop();
  // The pointer is null if no tick came or the owner took the dialog with it; deleting null is
  // harmless.
  delete s.dialog.data();
  s.dialog = nullptr;
  s.owner = nullptr;
}

bool QtEngineUi::progressRunning() const { return state_->schedule.running(); }

void QtEngineUi::pumpMessages() {
  // Checked directly and before the events, so that a dialog made or changed here can be painted
  // in the same pass.
  checkProgress();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QDialog* QtEngineUi::progressDialog() const { return state_->dialog.data(); }

QDialog* QtEngineUi::stopWindow() const { return state_->stopWindow.data(); }

QDialog* QtEngineUi::percentWindow() const { return state_->percentWindow.data(); }

bool QtEngineUi::percentWindowOpen(WindowRef owner, std::string_view caption, std::string_view label) {
  // Replaces a window that is still open; otherwise the stored pointer would be overwritten and
  // the old window left on screen.
  percentWindowClose();
  auto* window = new PercentWindow(static_cast<QWidget*>(owner), textFromCp932(caption), textFromCp932(label));
  window->show();
  state_->percentWindow = window;
  return true;
}

void QtEngineUi::percentWindowSetCaption(std::string_view caption) {
  // Without a window, because it was closed or went with its owner, the caption is dropped
  // silently.
  if (PercentWindow* window = state_->percentWindow.data()) window->setWindowTitle(textFromCp932(caption));
}

void QtEngineUi::percentWindowSetPercent(std::string_view text) {
  if (PercentWindow* window = state_->percentWindow.data()) window->setPercentText(textFromCp932(text));
}

bool QtEngineUi::percentWindowClose() {
  PercentWindow* window = state_->percentWindow.data();
  state_->percentWindow = nullptr;
  delete window;
  // False when there was nothing to close, also when the owner's deletion had already removed the
  // window.
  return window != nullptr;
}

bool QtEngineUi::stopWindowOpen(WindowRef owner) {
  stopWindowClose();
  auto* window = new StopWindow(static_cast<QWidget*>(owner));
  window->show();
  state_->stopWindow = window;
  return true;
}

void QtEngineUi::stopWindowSetMode(int iconId, std::string_view text) {
  if (StopWindow* window = state_->stopWindow.data()) window->setMode(iconId, textFromCp932(text));
}

bool QtEngineUi::stopWindowPoll() {
  if (!state_->stopWindow) return false;
  {
    // The gate lasts for this one event pass. The inner block ends it before the window is looked
    // up again.
    const InputGate gate(state_->stopWindow.data());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  // The window may have gone with its owner while events were handled.
  StopWindow* window = state_->stopWindow.data();
  // takeStopRequest() clears the request, so one press is reported by one poll.
  return window != nullptr && window->takeStopRequest();
}

bool QtEngineUi::stopWindowClose() {
  StopWindow* window = state_->stopWindow.data();
  state_->stopWindow = nullptr;
  delete window;
  return window != nullptr;
}

ViewOffset QtEngineUi::viewScrollOffset(WindowRef view) {
  auto* area = qobject_cast<QAbstractScrollArea*>(static_cast<QWidget*>(view));
  // A null view and a widget that does not scroll both end here, with a default offset.
  if (area == nullptr) return {};
  return ViewOffset{area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

bool QtEngineUi::invertViewRect(WindowRef view, const quvel::Rect& rect) {
  auto* widget = static_cast<QWidget*>(view);
  if (widget == nullptr || quvel::rectIsEmpty(rect)) return false;
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  QWidget* host = area ? area->viewport() : widget;
  // The rectangle's right and bottom are exclusive, while a QRect made from two points includes
  // both. With x1 = 10 and x2 = 20 the mark covers columns 10 to 19.
  ViewMarkOverlay::of(host)->toggle(QRect(QPoint(rect.x1, rect.y1), QPoint(rect.x2 - 1, rect.y2 - 1)));
  return true;
}

bool QtEngineUi::drawLines(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) {
  auto* painter = static_cast<QPainter*>(target);
  if (painter == nullptr) return false;
  const QPen previous = painter->pen();
  // The lowest byte is red, the next green and the third blue: 0x00FF8040 gives red 0x40, green
  // 0x80 and blue 0xFF.
  painter->setPen(QPen(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)), 1,
                       Qt::SolidLine));
  for (const LineSegment& line : lines) painter->drawLine(line.x1, line.y1, line.x2, line.y2);
  painter->setPen(previous);
  return true;
}

bool QtEngineUi::invalidateWindow(WindowRef window, bool) {
  // Qt paints the background of every repainted widget that asks for it.
  auto* widget = static_cast<QWidget*>(window);
  if (widget == nullptr) return false;
  widget->update();
  return true;
}

void QtEngineUi::checkProgress() {
  State& s = *state_;
  if (!s.schedule.running()) return;
  // One reading serves both poll() and msUntilDue(), so the tick and the next wait are worked out
  // for the same moment.
  const std::uint32_t now = s.clock();
  if (auto tick = s.schedule.poll(now)) {
    // A dialog whose owner has gone is not brought back ownerless.
    const bool ownerGone = s.hadOwner && !s.owner;
    // The dialog is made at a tick and not in progressStart(), so work that ends before a tick
    // shows none. A dialog that has gone while its owner lives, or that never had an owner, is
    // made again here.
    if (!s.dialog && !ownerGone) {
      s.dialog =
          new ProgressDialog(s.owner.data(), textFromCp932(s.texts.caption), textFromCp932(s.texts.elapsedSuffix));
      s.dialog->show();
    }
    if (s.dialog) s.dialog->showTick(tick->elapsedSeconds, tick->hiddenPicture, tick->shownPicture);
  }
  // The wait is the time to the next tick but at most kClockPollMs: a tick due in 1000 ms is
  // checked for after 250 ms, one due in 40 ms after 40 ms.
  const auto wait = std::min<std::uint32_t>(s.schedule.msUntilDue(now), kClockPollMs);
  s.timer.start(static_cast<int>(wait));
}

// Runs a dialog until its model is finished.
template <typename Dialog, typename Model>
void runModelDialog(WindowRef owner, Model& model) {
  Dialog dialog(static_cast<QWidget*>(owner), model);
  // The model may be finished before the dialog opens; exec() would then show a dialog with
  // nothing left to decide.
  if (!model.finished()) dialog.exec();
  // exec() can return with the model still undecided, for example when the dialog is closed from
  // code. That counts as a cancel.
  if (!model.finished()) model.pressCancel();
}

void QtEngineUi::runCharTableEditor(WindowRef owner, CharTableEditorModel& model) {
  runModelDialog<CharTableEditorDialog>(owner, model);
}

void QtEngineUi::runAreaCharKindDialog(WindowRef owner, AreaCharKindModel& model) {
  runModelDialog<AreaCharKindDialog>(owner, model);
}

void QtEngineUi::runCellCharKindDialog(WindowRef owner, CellCharKindModel& model) {
  runModelDialog<CellCharKindDialog>(owner, model);
}

// The same sequence as runModelDialog(), written out because this model takes its cancel as a
// press of kTplCancel.
void QtEngineUi::runTemplateDialog(WindowRef owner, TemplateDialogModel& model) {
  TemplateDialogWidget dialog(static_cast<QWidget*>(owner), model);
  if (!model.finished()) dialog.exec();
  if (!model.finished()) model.press(kTplCancel);
}

bool QtEngineUi::openTemplateDialog(WindowRef owner, TemplateDialogModel& model) {
  auto* dialog = new TemplateDialogWidget(static_cast<QWidget*>(owner), model);
  // The call returns while the dialog is still open, so the dialog deletes itself on closing. The
  // model is used until then and must live that long.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(false);
  QObject::connect(dialog, &QDialog::finished, dialog, &QWidget::close);
  dialog->show();
  return true;
}

bool QtEngineUi::chooseFolder(WindowRef owner, std::string_view title, std::string_view start, std::string& path) {
  // The title arrives in CP932, but the start folder is read as UTF-8 and the chosen path is
  // returned as UTF-8.
  const QString chosen = QFileDialog::getExistingDirectory(
      static_cast<QWidget*>(owner), textFromCp932(title), QString::fromUtf8(start.data(), qsizetype(start.size())),
      QFileDialog::ShowDirsOnly);
  // A cancelled chooser gives an empty string; `path` then keeps its old value.
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  return true;
}

bool QtEngineUi::postCommand(WindowRef owner, int command, int notification) {
  auto* widget = static_cast<QWidget*>(owner);
  if (widget == nullptr) return false;
  // postEvent() takes ownership of the event and returns at once. The widget gets it later from
  // the event loop, so the owner does not act inside this call.
  QCoreApplication::postEvent(widget, new TemplateCommandEvent(command, notification));
  return true;
}

namespace {

// Unpacks the colour in the byte order drawLines() uses, with red lowest.
QColor xorColour(std::uint32_t color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

}  // namespace

bool QtEngineUi::fillRectsXor(DrawTarget target, const std::vector<quvel::Rect>& rects, std::uint32_t color) {
  auto* painter = static_cast<QPainter*>(target);
  if (painter == nullptr) return false;
  const QPainter::CompositionMode previous = painter->compositionMode();
  // XOR with the same colour twice restores a pixel, so repeating the call with the same
  // rectangles erases them. Where two rectangles of one call overlap, the pixels return to what
  // they were.
  painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const quvel::Rect& r : rects) {
    // Built from a size, so x2 and y2 stay exclusive: x1 = 10 and x2 = 14 fill four columns.
    painter->fillRect(QRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1), xorColour(color));
  }
  painter->setCompositionMode(previous);
  return true;
}

bool QtEngineUi::drawLinesXor(DrawTarget target, const std::vector<LineSegment>& lines, std::uint32_t color) {
  auto* painter = static_cast<QPainter*>(target);
  if (painter == nullptr) return false;
  const QPainter::CompositionMode previous = painter->compositionMode();
  const QPen pen = painter->pen();
  painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter->setPen(QPen(xorColour(color), 1, Qt::SolidLine));
  for (const LineSegment& line : lines) painter->drawLine(line.x1, line.y1, line.x2, line.y2);
  // The painter belongs to the caller, who would otherwise go on drawing with this pen and in XOR
  // mode.
  painter->setPen(pen);
  painter->setCompositionMode(previous);
  return true;
}

void QtEngineUi::runTemplateExportDialog(WindowRef owner, TemplateExportModel& model) {
  runModelDialog<TemplateExportDialog>(owner, model);
}

}  // namespace quvel::ui
