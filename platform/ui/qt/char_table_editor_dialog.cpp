/*
 * Shows a table of double-byte codes as a scrolling grid and lets the user mark codes as targets
 * or not. Clicks, wheel turns, scrolling, title edits and buttons all change the model first;
 * refresh() then copies its state to the widgets and repaints the grid and the row labels. Both of
 * these painted widgets start from the model's first visible row, which keeps them in step. The
 * widgets must be built before their signals are connected, and both must be done before the first
 * refresh.
 */
#include "platform/ui/qt/char_table_editor_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/base/cp932.h"


namespace quvel::ui {

namespace {

constexpr int kCell = CharTableEditorDialog::kCellSize;
const QColor kShade(191, 191, 191);

// Codes run on without gaps from row to row, including those that have no character. With 16
// columns and a first code of 0x8140, row 3 starts at 0x8170.
std::uint16_t firstCodeOfRow(int row) {
  return static_cast<std::uint16_t>(kEditorFirstCode + kEditorGridColumns * row);
}

// The glyph of a double-byte code; nothing for a code without a character.
QString glyphOf(std::uint16_t code) {
  const char32_t ch = sjisCodeToUnicode(code);
  return ch == 0 ? QString() : QString::fromUcs4(&ch, 1);
}

}  // namespace

// ---- The grid

CodeGrid::CodeGrid(CharTableEditorModel& model, CharTableEditorDialog& dialog) : model_(model), dialog_(dialog) {
  // The extra pixel holds the closing line at the right and lower edges: 12 rows of 24 pixels make
  // a height of 289.
  setFixedSize(kEditorGridColumns * kCell + 1, CharTableEditorDialog::kVisibleRows * kCell + 1);
  setCursor(Qt::ArrowCursor);
}

std::uint16_t CodeGrid::codeAt(const QPoint& point) const {
  if (point.x() < 0 || point.y() < 0 || point.x() >= kEditorGridColumns * kCell) return 0;
  const int row = model_.firstVisibleRow() + point.y() / kCell;
  // Computed in long, so that a cell past the last code is caught by the comparison below instead
  // of wrapping in 16 bits. With 16 columns and first visible row 2, point (50, 30) is column 2 of
  // row 3, which is the first code + 50.
  const long code = long(kEditorFirstCode) + long(kEditorGridColumns) * row + point.x() / kCell;
  return code > kEditorLastCode ? 0 : static_cast<std::uint16_t>(code);
}

// The inverse of codeAt(). With 16 columns, the first code + 50 is column 2 of row 3; when row 2
// is the first visible one, its centre is (60, 36). A code out of view gives a point outside the
// widget.
QPoint CodeGrid::cellCentre(std::uint16_t code) const {
  const int offset = code - kEditorFirstCode;
  const int row = offset / kEditorGridColumns - model_.firstVisibleRow();
  return QPoint((offset % kEditorGridColumns) * kCell + kCell / 2, row * kCell + kCell / 2);
}

void CodeGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  QFont glyphFont = dialogGothicFont(9);
  glyphFont.setBold(true);
  // The pixel size replaces the 9 points given above, so glyphs fit the cell at any screen
  // resolution: 24 * 4 / 5 is 19 pixels.
  glyphFont.setPixelSize(kCell * 4 / 5);
  p.setFont(glyphFont);
  for (int r = 0; r < CharTableEditorDialog::kVisibleRows; ++r) {
    const int row = model_.firstVisibleRow() + r;
    if (row >= kEditorGridRows) break;
    for (int c = 0; c < kEditorGridColumns; ++c) {
      const auto code = static_cast<std::uint16_t>(firstCodeOfRow(row) + c);
      if (code > kEditorLastCode) break;
      const QRect cell(c * kCell, r * kCell, kCell, kCell);
      // Excluded codes are shaded; the ideographic space is always
      // excluded and crossed out.
      if (!model_.isTarget(code)) p.fillRect(cell, kShade);
      if (code == kEditorFirstCode) {
        p.drawLine(cell.topLeft(), cell.bottomRight());
        p.drawLine(cell.topRight(), cell.bottomLeft());
      }
      // Asked apart from isTarget(), so shading and glyph do not depend on each other here. The
      // glyph comes after the shade, which would otherwise cover it.
      if (model_.codeShown(code)) {
        p.drawText(cell.adjusted(kCell / 10, kCell / 10, 0, 0), Qt::AlignLeft | Qt::AlignTop, glyphOf(code));
      }
    }
  }
  p.setPen(Qt::black);
  // The lines come last so that the shading does not cover them.
  for (int k = 0; k <= kEditorGridColumns; ++k) p.drawLine(k * kCell, 0, k * kCell, height());
  for (int k = 0; k <= CharTableEditorDialog::kVisibleRows; ++k) p.drawLine(0, k * kCell, width(), k * kCell);
}

void CodeGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::uint16_t code = codeAt(event->position().toPoint());
  if (code == 0) return;
  model_.clickCode(code, (event->modifiers() & Qt::ShiftModifier) != 0);
  dialog_.refresh();
}

void CodeGrid::wheelEvent(QWheelEvent* event) {
  // One notch of a usual wheel is 120, so 240 gives 2 steps; a smaller delta than 120 divides to 0
  // and is ignored.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) return;
  // Turning the wheel up gives a positive delta but must lead to lower rows, hence the minus sign.
  model_.scrollLines(-steps);
  dialog_.refresh();
}

RowLabels::RowLabels(CharTableEditorModel& model) : model_(model) {
  // As high as the grid, so that each label stands beside its row.
  setFixedSize(kCell * 2, CharTableEditorDialog::kVisibleRows * kCell + 1);
}

void RowLabels::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  QFont small = dialogGothicFont(9);
  // The integer divisions run from left to right: 24 * 4 / 5 is 19, and 19 * 2 / 3 is 12 pixels.
  small.setPixelSize(kCell * 4 / 5 * 2 / 3);
  p.setFont(small);
  for (int r = 0; r < CharTableEditorDialog::kVisibleRows; ++r) {
    const int row = model_.firstVisibleRow() + r;
    if (row >= kEditorGridRows) break;
    p.drawText(QRect(0, r * kCell, width() - 2, kCell), Qt::AlignRight | Qt::AlignVCenter,
               QString::asprintf("%.4x", firstCodeOfRow(row)));
  }
}

// ---- The dialog

CharTableEditorDialog::CharTableEditorDialog(QWidget* parent, CharTableEditorModel& model)
    : ModelDialog(parent, model) {
  buildLayout();
  connectEvents();
  // The model must know how many rows are shown before the first refresh reads its scroll
  // position.
  model_.setVisibleRows(kVisibleRows);
  refresh();
}

void CharTableEditorDialog::buildLayout() {
  grid_ = new CodeGrid(model_, *this);
  labels_ = new RowLabels(model_);
  scroll_ = new QScrollBar(Qt::Vertical);
  scroll_->setRange(0, kEditorLastFirstRow);
  scroll_->setPageStep(kVisibleRows);
  // The grid fixed its size in its constructor, so its height is already valid here and the grid
  // has to be created first.
  scroll_->setFixedHeight(grid_->height());
  list_ = new QComboBox;
  title_ = new QLineEdit;
  title_->setMaxLength(127);
  noTargets_ = new QPushButton(QStringLiteral("すべて対象外"));
  allTargets_ = new QPushButton(QStringLiteral("すべて対象"));
  defaults_ = new QPushButton(QStringLiteral("既定値に戻す"));
  ok_ = new QPushButton(textFromCp932(model_.okText()));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));

  auto* gridRow = new QHBoxLayout;
  gridRow->setSpacing(2);
  gridRow->addWidget(labels_);
  gridRow->addWidget(grid_);
  gridRow->addWidget(scroll_);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("名称")));
  titleRow->addWidget(list_, 1);
  titleRow->addWidget(title_, 1);
  auto* tableButtons = new QHBoxLayout;
  tableButtons->addWidget(noTargets_);
  tableButtons->addWidget(allTargets_);
  tableButtons->addWidget(defaults_);
  auto* endButtons = new QHBoxLayout;
  endButtons->addStretch();
  endButtons->addWidget(ok_);
  endButtons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(titleRow);
  layout->addLayout(gridRow);
  layout->addLayout(tableButtons);
  layout->addLayout(endButtons);

  // Done after the layouts have given the widgets a parent; a widget shown without one would open
  // as a window of its own. refresh() does not touch visibility, so it is settled here for the
  // dialog's life.
  list_->setVisible(model_.listVisible());
  title_->setVisible(model_.titleBoxVisible());
  for (QPushButton* b : {noTargets_, allTargets_, defaults_}) b->setVisible(model_.tableButtonsVisible());
  if (model_.titleBoxVisible()) {
    title_->setText(textFromCp932(model_.titleText()));
    title_->selectAll();
    title_->setFocus();
  }
}

void CharTableEditorDialog::connectEvents() {
  // Unlike the other signals used here, valueChanged also fires when code sets the value, which is
  // why refresh() blocks it.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int row) {
    model_.scrollToRow(row);
    refresh();
  });
  connect(list_, &QComboBox::activated, this, [this](int entry) {
    model_.selectEntry(entry);
    refresh();
  });
  // textEdited comes only from the user's typing, not from setText(). refresh() does not write the
  // title back, so the cursor stays where it is.
  connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.setTitleText(textToCp932(text));
    refresh();
  });
  connectPress(noTargets_, &CharTableEditorModel::pressNoTargets);
  connectPress(allTargets_, &CharTableEditorModel::pressAllTargets);
  connectPress(defaults_, &CharTableEditorModel::pressDefaults);
  connectPress(ok_, &CharTableEditorModel::pressOk);
  connect(cancel_, &QPushButton::clicked, this, &CharTableEditorDialog::reject);
}

void CharTableEditorDialog::refresh() {
  if (!stillOpen()) return;
  {
    const QSignalBlocker blockList(list_);
    if (list_->count() != model_.entryCount()) {
      list_->clear();
      for (int k = 0; k < model_.entryCount(); ++k) list_->addItem(textFromCp932(model_.entryText(k)));
    }
    list_->setCurrentIndex(model_.selectedEntry());
    // The model may have scrolled by wheel; without the blocker, setValue would call scrollToRow()
    // and refresh() again from inside this refresh.
    const QSignalBlocker blockScroll(scroll_);
    scroll_->setValue(model_.firstVisibleRow());
  }
  ok_->setEnabled(model_.okEnabled());
  noTargets_->setEnabled(model_.noTargetsEnabled());
  allTargets_->setEnabled(model_.allTargetsEnabled());
  defaults_->setEnabled(model_.defaultsEnabled());
  grid_->update();
  labels_->update();
}

}  // namespace quvel::ui
