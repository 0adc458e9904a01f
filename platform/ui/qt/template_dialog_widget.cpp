/*
 * Shows a TemplateDialogModel as Qt controls and an image view, and passes what the user does back
 * to it. The model holds the state: a control's handler reports the action, then after() either
 * ends the dialog or calls refresh(), which rewrites the widgets from the model. refreshing_ marks
 * such a rewrite, so that callbacks it sets off are not taken for user input. Widgets are found by
 * model id in widgets_, while labels_ gives the cell to show or hide for a control that has its
 * own label. The model must outlive the dialog.
 */
#include "platform/ui/qt/template_dialog_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <vector>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::ui {

int templateCommandEventType() {
  // Registered on the first call and kept, so the sender and the receiver of the event compare the
  // same number.
  static const int type = QEvent::registerEventType();
  return type;
}

namespace {

// The lowest byte is red, so 0x00FF0000 is pure blue.
QColor colour(std::uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

ScrollAction actionOf(int sliderAction) {
  switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollAction::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollAction::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollAction::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollAction::PageDown;
    case QAbstractSlider::SliderToMinimum: return ScrollAction::Top;
    case QAbstractSlider::SliderToMaximum: return ScrollAction::Bottom;
    // Dragging the slider, like any action not listed, is reported as tracking with the position
    // it has reached.
    default: return ScrollAction::ThumbTrack;
  }
}

// The upper part's controls, then the conditions panel's, in layout order.
constexpr int kUpperIds[] = {kTplFolder, kTplChangeFolder, kTplInUse,     kTplNames,  kTplLevelLabel, kTplLevelEdit,
                             kTplLevelScroll, kTplShow,    kTplShrink,    kTplPrevious, kTplNext,     kTplScale};
constexpr int kLowerIds[] = {kTplName, kTplSlot, kTplExcluded, kTplUseRules, kTplNoAdjust};

bool isUpper(int id) {
  for (const int u : kUpperIds) {
    if (u == id) return true;
  }
  return false;
}
bool isLower(int id) {
  for (const int u : kLowerIds) {
    if (u == id) return true;
  }
  return false;
}

}  // namespace

TemplateImageWindow::TemplateImageWindow(QWidget* parent, TemplateDialogModel& model)
    : QAbstractScrollArea(parent), model_(model) {
  setObjectName(QString::number(kTplImage));
  setMinimumSize(360, 260);
  viewport()->setAutoFillBackground(true);
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(p);
  // Bars that came and went would change the viewport's size and so call resizeEvent(), and with
  // it refresh(), again.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setPageStep(200);
  verticalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setPageStep(200);
}

void TemplateImageWindow::refresh() {
  // setRange() and setValue() can call scrollContentsBy() at once. Without the flag, the new
  // horizontal position would be sent back to the model together with the old vertical one.
  refreshing_ = true;
  const TemplateScrollBar h = model_.imageScroll(false), v = model_.imageScroll(true);
  horizontalScrollBar()->setRange(0, h.maximum);
  horizontalScrollBar()->setValue(h.position);
  verticalScrollBar()->setRange(0, v.maximum);
  verticalScrollBar()->setValue(v.position);
  refreshing_ = false;
  viewport()->update();
}

void TemplateImageWindow::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // "ＭＳ　ゴシック" 8 pt: the fixed-pitch IPA Gothic.
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPointSize(8);
  painter.setFont(font);
  for (const TemplateDrawing& d : model_.imageDrawing()) {
    const QColor c = colour(d.color);
    switch (d.kind) {
      case TemplateDrawing::Kind::FilledRect:
        // x2 and y2 are exclusive here: 10 to 20 fills columns 10 to 19.
        painter.fillRect(QRect(QPoint(d.x1, d.y1), QPoint(d.x2 - 1, d.y2 - 1)), c);
        break;
      case TemplateDrawing::Kind::Outline:
      case TemplateDrawing::Kind::DottedOutline:
        painter.setPen(QPen(c, d.width, d.kind == TemplateDrawing::Kind::Outline ? Qt::SolidLine : Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(d.x1, d.y1), QPoint(d.x2 - 1, d.y2 - 1)));
        break;
      case TemplateDrawing::Kind::Line:
      case TemplateDrawing::Kind::DottedLine:
        painter.setPen(QPen(c, 1, d.kind == TemplateDrawing::Kind::Line ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(d.x1, d.y1, d.x2, d.y2);
        break;
      case TemplateDrawing::Kind::Text: {
        painter.setPen(c);
        const QString text = textFromCp932(d.text);
        // A width of -1 marks text that ends at x1 and has its baseline at y1. Other text starts
        // at x1 with its top at y1, so the ascent is added: y1 = 20 and an ascent of 9 put the
        // baseline at 29.
        if (d.width == -1) {
          const int w = painter.fontMetrics().horizontalAdvance(text);
          painter.drawText(d.x1 - w, d.y1, text);
        } else {
          painter.drawText(d.x1, d.y1 + painter.fontMetrics().ascent(), text);
        }
        break;
      }
    }
  }
}

void TemplateImageWindow::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The model gets the new size before refresh() reads the scroll ranges and positions back from
  // it.
  model_.setImageClientSize(viewport()->width(), viewport()->height());
  refresh();
}

void TemplateImageWindow::scrollContentsBy(int, int) {
  if (refreshing_) return;
  // Both positions are sent, whichever bar moved. refresh() then sets the bars to the positions
  // the model holds, which may differ from those asked for.
  model_.scrollImage(false, ScrollAction::ThumbPosition, horizontalScrollBar()->value());
  model_.scrollImage(true, ScrollAction::ThumbPosition, verticalScrollBar()->value());
  refresh();
}

void TemplateImageWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  model_.clickImage(event->position().toPoint().x(), event->position().toPoint().y());
  // A click can change controls outside the image, so the whole dialog is refreshed, this view
  // included.
  if (auto* dialog = dynamic_cast<TemplateDialogWidget*>(window())) dialog->refresh();
  setFocus();
}

TemplateDialogWidget::TemplateDialogWidget(QWidget* parent, TemplateDialogModel& model)
    : QDialog(parent), model_(model) {
  setFont(dialogGothicFont(9));
  auto* top = new QVBoxLayout(this);
  auto* upper = new QGridLayout;
  auto* lower = new QGridLayout;
  panel_ = new QGroupBox(textFromCp932(std::string("\x8f\xf0\x8c\x8f")), this);  // 条件
  auto* panelGrid = new QGridLayout(panel_);
  auto* buttons = new QHBoxLayout;
  int upperCell = 0, lowerCell = 0, panelCell = 0;
  for (const TemplateControl& c : model_.controls()) {
    QWidget* w = makeControl(c);
    // These two go to the bottom row wherever they stand in the model's list.
    if (c.id == kTplOk || c.id == kTplCancel) {
      buttons->addWidget(w);
      continue;
    }
    QWidget* cell = w;
    if (!c.label.empty()) {
      // A control with a label shares a cell widget with it. labels_ ends up holding the cell, so
      // hiding that one widget hides both.
      cell = new QWidget(this);
      auto* row = new QHBoxLayout(cell);
      row->setContentsMargins(0, 0, 0, 0);
      auto* label = new QLabel(textFromCp932(c.label), cell);
      labels_[c.id] = label;
      row->addWidget(label);
      w->setParent(cell);
      row->addWidget(w, 1);
      labels_[c.id] = cell;
    }
    // The id picks the part, and an id in neither list goes to the conditions panel. Within a
    // part, cells fill in the order of controls(): the sixth upper cell has index 5 and lands in
    // row 1, column 1, counted from 0.
    if (isUpper(c.id)) {
      upper->addWidget(cell, upperCell / 4, upperCell % 4);
      ++upperCell;
    } else if (isLower(c.id)) {
      lower->addWidget(cell, lowerCell / 3, lowerCell % 3);
      ++lowerCell;
    } else {
      panelGrid->addWidget(cell, panelCell / 3, panelCell % 3);
      ++panelCell;
    }
  }
  image_ = new TemplateImageWindow(this, model_);
  // The stretch stands in front of the buttons and pushes them to the right.
  buttons->insertStretch(0);
  top->addLayout(upper);
  top->addLayout(lower);
  top->addWidget(image_, 1);
  top->addWidget(panel_);
  top->addLayout(buttons);
  // makeControl() leaves the widgets without texts or values; this first refresh fills them in.
  refresh();
}

// Creates the widget for one model control and connects it. Apart from editingFinished, the
// signals used come from user actions and not from the setters refresh() calls, so they need no
// guard. The id is captured by value, since the control description need not last as long as the
// widget.
QWidget* TemplateDialogWidget::makeControl(const TemplateControl& c) {
  QWidget* w = nullptr;
  const int id = c.id;
  switch (c.kind) {
    case TemplateControlKind::Button: {
      auto* b = new QPushButton(this);
      connect(b, &QPushButton::clicked, this, [this, id] {
        model_.press(id);
        after();
      });
      if (id == kTplOk) b->setDefault(true);
      w = b;
      break;
    }
    case TemplateControlKind::CheckBox: {
      auto* b = new QCheckBox(this);
      connect(b, &QCheckBox::clicked, this, [this, id](bool on) {
        model_.setChecked(id, on);
        after();
      });
      w = b;
      break;
    }
    case TemplateControlKind::Edit: {
      auto* e = new QLineEdit(this);
      connect(e, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        model_.editText(id, textToCp932(text));
        after();
      });
      connect(e, &QLineEdit::editingFinished, this, [this, id] {
        // A field also reports this when it loses focus, which refresh() can cause by moving the
        // focus or hiding the field. The guard keeps that from reaching the model and starting
        // another refresh.
        if (refreshing_) return;
        model_.leaveEdit(id);
        after();
      });
      w = e;
      break;
    }
    case TemplateControlKind::ComboBox: {
      auto* b = new QComboBox(this);
      connect(b, &QComboBox::activated, this, [this, id](int entry) {
        model_.select(id, entry);
        after();
      });
      w = b;
      break;
    }
    case TemplateControlKind::ScrollBar: {
      auto* s = new QScrollBar(Qt::Horizontal, this);
      s->setPageStep(10);
      connect(s, &QScrollBar::actionTriggered, this, [this, id, s](int action) {
        // When this signal arrives, sliderPosition() already includes the action, but value() is
        // still the old one.
        model_.scroll(id, actionOf(action), s->sliderPosition());
        after();
      });
      w = s;
      break;
    }
    case TemplateControlKind::Label: w = new QLabel(this); break;
  }
  w->setObjectName(QString::number(id));
  widgets_[id] = w;
  return w;
}

QWidget* TemplateDialogWidget::controlWidget(int id) const {
  const auto found = widgets_.find(id);
  // An id without a widget gives null, which callers have to test for.
  return found != widgets_.end() ? found->second : nullptr;
}

void TemplateDialogWidget::refresh() {
  refreshing_ = true;
  setWindowTitle(textFromCp932(model_.caption()));
  for (const TemplateControl& c : model_.controls()) {
    QWidget* w = controlWidget(c.id);
    if (w == nullptr) continue;
    const QString text = textFromCp932(c.text);
    if (auto* b = qobject_cast<QCheckBox*>(w)) {
      b->setText(text);
      b->setChecked(c.checked);
    } else if (auto* p = qobject_cast<QPushButton*>(w)) {
      p->setText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // setText() moves the cursor to the end, so a field is left alone while it already shows the
      // model's text. Otherwise typing in the middle of a word would throw the cursor out.
      if (e->text() != text) e->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      QStringList entries;
      for (const std::string& entry : c.entries) entries << textFromCp932(entry);
      QStringList shown;
      for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
      // The list is rebuilt only when its entries differ. The selection is set either way, because
      // clear() loses it.
      if (shown != entries) {
        box->clear();
        box->addItems(entries);
      }
      box->setCurrentIndex(c.selection);
    } else if (auto* s = qobject_cast<QScrollBar*>(w)) {
      s->setRange(c.minimum, c.maximum);
      s->setValue(c.selection);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      l->setText(text);
    }
    w->setEnabled(c.enabled);
    const auto label = labels_.find(c.id);
    (label != labels_.end() ? label->second : w)->setVisible(c.visible);
  }
  const bool shrunk = model_.shrunk();
  image_->setVisible(!shrunk);
  panel_->setVisible(!shrunk);
  // Runs after the loop above because it overrides the visibility set there: a lower control shows
  // only if the model wants it visible and the dialog is not shrunk.
  for (const int id : kLowerIds) {
    const auto label = labels_.find(id);
    if (QWidget* w = label != labels_.end() ? label->second : controlWidget(id)) {
      w->setVisible(!shrunk && model_.control(id).visible);
    }
  }
  image_->refresh();
  // Done after visibility is settled, as a hidden widget is passed over; this is also why the
  // constructor's refresh sets no focus. refreshing_ is still set, so a field that loses focus
  // here does not call leaveEdit().
  if (QWidget* focus = controlWidget(model_.focusControl()); focus != nullptr && focus->isVisible()) {
    focus->setFocus();
  }
  refreshing_ = false;
}

void TemplateDialogWidget::after() {
  // A finished model ends the dialog through done(), which does not go through reject(), so the
  // model is not asked to close again.
  if (model_.finished()) {
    done(0);
    return;
  }
  refresh();
}

// Escape and the close button of the frame both arrive here. The model decides: if it is still
// unfinished after closeBox(), the dialog stays open and is refreshed to show what changed.
void TemplateDialogWidget::reject() {
  if (!model_.finished()) model_.closeBox();
  if (!model_.finished()) {
    refresh();
    return;
  }
  QDialog::reject();
}

}  // namespace quvel::ui
