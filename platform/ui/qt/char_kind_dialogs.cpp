/*
 * Puts two modal dialogs for character kinds on the screen and paints their cell grid and range
 * pictures. A control hands the user's action to the model, then a refresh reads the model's state
 * back into the widgets, so the model and not a check box decides what is shown. The kind panel
 * serves both dialogs and reaches its dialog through a callback, while the grid holds a reference
 * to its dialog. Both constructors refresh last, when the widgets that a refresh touches exist.
 */
#include "platform/ui/qt/char_kind_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::ui {

namespace {

constexpr int kPictureSize = 26;

// Bold 10-point Arial: its metric twin where installed.
QFont gridFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  font.setPointSize(10);
  font.setBold(true);
  return font;
}

// An arrow from `from` to `to` with its head at `to`.
void drawArrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
  const double head = 5.0;
  // The head is a filled triangle: from the tip, two corners lie 5 pixels back, 0.5 radian to
  // either side of the shaft. An arrow down to (13, 22) gets its corners near (10.6, 17.6) and
  // (15.4, 17.6).
  QPainterPath path(to);
  path.lineTo(to.x() - head * std::cos(angle - 0.5), to.y() - head * std::sin(angle - 0.5));
  path.lineTo(to.x() - head * std::cos(angle + 0.5), to.y() - head * std::sin(angle + 0.5));
  path.closeSubpath();
  p.fillPath(path, p.pen().color());
}

}  // namespace

QPixmap rangePicture(CellRange range) {
  QPixmap pixmap(kPictureSize, kPictureSize);
  // A new pixmap holds undefined pixels, so it has to be cleared before painting; transparent lets
  // the button show through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 128), 2));
  // With 26 pixels c is 13, lo is 4 and hi is 22, so the down arrow runs from (13, 4) to (13, 22).
  const double c = kPictureSize / 2.0;
  const double lo = 4;
  const double hi = kPictureSize - 4;
  switch (range) {
    case CellRange::Column:
      // The bars at y 3 and y 23 stand just beyond the arrow tips at y 5 and y 21.
      p.drawLine(QPointF(c - 6, lo - 1), QPointF(c + 6, lo - 1));
      p.drawLine(QPointF(c - 6, hi + 1), QPointF(c + 6, hi + 1));
      drawArrow(p, {c, c}, {c, lo + 1});
      drawArrow(p, {c, c}, {c, hi - 1});
      break;
    case CellRange::ColumnDown:
      drawArrow(p, {c, lo}, {c, hi});
      break;
    case CellRange::ColumnUp:
      drawArrow(p, {c, hi}, {c, lo});
      break;
    case CellRange::Table:
      p.drawRect(QRectF(2, 2, kPictureSize - 4, kPictureSize - 4));
      drawArrow(p, {c, c}, {c, lo + 1});
      drawArrow(p, {c, c}, {c, hi - 1});
      drawArrow(p, {c, c}, {lo + 1, c});
      drawArrow(p, {c, c}, {hi - 1, c});
      break;
    case CellRange::Row:
      drawArrow(p, {c, c}, {lo, c});
      drawArrow(p, {c, c}, {hi, c});
      break;
    case CellRange::RowRight:
      drawArrow(p, {lo, c}, {hi, c});
      break;
    case CellRange::RowLeft:
      drawArrow(p, {hi, c}, {lo, c});
      break;
  }
  return pixmap;
}

// ---- The shared panel

KindSettingPanel::KindSettingPanel(CharKindSettingModel& model, std::function<void()> changed)
    : model_(model), changed_(std::move(changed)) {
  auto* group = new QGroupBox(QStringLiteral("認識字種"));
  auto* boxes = new QGridLayout(group);
  for (std::size_t k = 0; k < kinds_.size(); ++k) {
    const KindBox& kind = kKindBoxes[k];
    kinds_[k] = new QCheckBox(QString::fromUtf8(kind.utf8Label));
    // Three boxes to a row: k = 4 lands in row 1, column 1.
    boxes->addWidget(kinds_[k], static_cast<int>(k / 3), static_cast<int>(k % 3));
    // clicked comes from a click and not from setChecked, so refresh() can set the boxes without
    // calling the model again. The box has already flipped itself here; the refresh behind
    // changed_ then sets it to what the model's mask says.
    connect(kinds_[k], &QCheckBox::clicked, this, [this, bit = kind.bit](bool on) {
      model_.setKind(bit, on);
      changed_();
    });
  }
  individual_ = new QCheckBox(QStringLiteral("個別字種"));
  connect(individual_, &QCheckBox::clicked, this, [this](bool on) {
    model_.setKind(kIndividualTableBit, on);
    changed_();
  });
  list_ = new QComboBox;
  // activated reports the user's choice and stays silent when refresh() sets the index.
  connect(list_, &QComboBox::activated, this, [this](int entry) {
    model_.selectEntry(entry);
    changed_();
  });
  reference_ = new QPushButton(QStringLiteral("参照..."));
  connect(reference_, &QPushButton::clicked, this, [this] {
    model_.pressReference();
    changed_();
  });
  auto* tableRow = new QHBoxLayout;
  tableRow->addWidget(individual_);
  tableRow->addWidget(list_, 1);
  tableRow->addWidget(reference_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(group);
  layout->addLayout(tableRow);
}

// The individual box is tested apart because it is not in kinds_. A bit that belongs to no box
// gives null.
QCheckBox* KindSettingPanel::kindBox(std::uint16_t bit) const {
  if (bit == kIndividualTableBit) return individual_;
  for (std::size_t k = 0; k < kinds_.size(); ++k) {
    if (kKindBoxes[k].bit == bit) return kinds_[k];
  }
  return nullptr;
}

void KindSettingPanel::refresh() {
  const std::uint16_t mask = model_.mask();
  for (std::size_t k = 0; k < kinds_.size(); ++k) {
    kinds_[k]->setChecked((mask & kKindBoxes[k].bit) != 0);
    kinds_[k]->setEnabled(model_.kindsEnabled());
  }
  individual_->setChecked((mask & kIndividualTableBit) != 0);
  individual_->setEnabled(model_.individualEnabled());
  // Refilling the list moves its current index, so its signals are held back until the function
  // ends.
  const QSignalBlocker block(list_);
  // The texts are fetched again only when the number of entries differs; otherwise the items stay
  // and just the selection is set.
  if (list_->count() != model_.entryCount()) {
    list_->clear();
    for (int k = 0; k < model_.entryCount(); ++k) list_->addItem(textFromCp932(model_.entryText(k)));
  }
  list_->setCurrentIndex(model_.selectedEntry());
  list_->setEnabled(model_.listEnabled());
  reference_->setEnabled(model_.listEnabled());
}

// ---- Dialog 107

AreaCharKindDialog::AreaCharKindDialog(QWidget* parent, AreaCharKindModel& model) : ModelDialog(parent, model) {
  // The callback goes through the dialog's refresh() and not straight to the panel's, because an
  // event may have finished the model and the dialog must then end.
  panel_ = new KindSettingPanel(model_, [this] { refresh(); });
  ok_ = new QPushButton(QStringLiteral("OK"));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
  connectPress(ok_, &AreaCharKindModel::pressOk);
  // Cancel leaves the same way as Escape: reject() hands the model pressCancel before the dialog
  // closes.
  connect(cancel, &QPushButton::clicked, this, &AreaCharKindDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_);
  layout->addLayout(buttons);
  refresh();
}

void AreaCharKindDialog::refresh() {
  if (stillOpen()) panel_->refresh();
}

// ---- The cell grid

AttrGrid::AttrGrid(CellCharKindModel& model, CellCharKindDialog& dialog)
    : model_(model), dialog_(dialog), font_(gridFont()) {
  viewport()->setCursor(Qt::ArrowCursor);
  viewport()->setBackgroundRole(QPalette::Button);
  // Scroll bar values are pixel offsets into the content, so these steps are pixels too.
  horizontalScrollBar()->setSingleStep(CellGridGeometry::kLineStep);
  horizontalScrollBar()->setPageStep(CellGridGeometry::kPageStep);
  verticalScrollBar()->setSingleStep(CellGridGeometry::kLineStep);
  verticalScrollBar()->setPageStep(CellGridGeometry::kPageStep);
  setMinimumSize(320, 200);
}

// Measured with the font the numbers are painted in, so painting, clicks and scroll ranges work
// from the same layout.
CellGridGeometry AttrGrid::geometry() const {
  const QFontMetrics metrics(font_);
  return model_.geometry(metrics.maxWidth(), metrics.height());
}

// The scroll offsets are taken off, so a cell scrolled out of sight gives a point outside the
// viewport. With cells of 30 x 20, cell (2, 1) lies at leftMargin + 45, topMargin + 50 while
// nothing is scrolled.
QPoint AttrGrid::cellCentre(int row, int column) const {
  const CellGridGeometry g = geometry();
  return QPoint(g.leftMargin + column * CellGridGeometry::kCellWidth + CellGridGeometry::kCellWidth / 2 -
                    horizontalScrollBar()->value(),
                g.topMargin + row * CellGridGeometry::kCellHeight + CellGridGeometry::kCellHeight / 2 -
                    verticalScrollBar()->value());
}

void AttrGrid::updateScrollRanges() {
  const CellGridGeometry g = geometry();
  // Content 700 pixels wide in a viewport of 320 gives the range 0 to 380. Content that fits would
  // give a negative end, so it is held at 0 and cannot scroll.
  horizontalScrollBar()->setRange(0, std::max(0, g.contentWidth() - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, g.contentHeight() - viewport()->height()));
}

void AttrGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRanges();
}

void AttrGrid::paintEvent(QPaintEvent*) {
  using G = CellGridGeometry;
  const G g = geometry();
  QPainter p(viewport());
  // From here on coordinates count from the content's corner, so the row and column numbers scroll
  // along with the cells.
  p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  p.setFont(font_);
  const QFontMetrics metrics(font_);
  // Selected cells first, so that the lines stay on top.
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.columns; ++c) {
      if (model_.cellSelected(r, c)) {
        p.fillRect(g.leftMargin + c * G::kCellWidth, g.topMargin + r * G::kCellHeight, G::kCellWidth,
                   G::kCellHeight, Qt::yellow);
      }
    }
  }
  p.setPen(Qt::black);
  const int right = g.leftMargin + G::kCellWidth * g.columns;
  const int bottom = g.topMargin + G::kCellHeight * g.rows;
  // One line more than there are rows, to close the lower edge; the columns do the same for the
  // right edge.
  for (int k = 0; k <= g.rows; ++k) p.drawLine(g.leftMargin, g.topMargin + G::kCellHeight * k, right, g.topMargin + G::kCellHeight * k);
  for (int k = 0; k <= g.columns; ++k) p.drawLine(g.leftMargin + G::kCellWidth * k, g.topMargin, g.leftMargin + G::kCellWidth * k, bottom);
  for (int r = 0; r < g.rows; ++r) {
    const QString label = QString::asprintf("%3d", r + 1);
    p.drawText(QRect(0, g.topMargin + G::kCellHeight * r, g.leftMargin - 2, G::kCellHeight),
               Qt::AlignRight | Qt::AlignTop, label);
  }
  // Column numbers end 2 pixels left of their column's right edge, on a
  // baseline 2 pixels above the table.
  for (int c = 0; c < g.columns; ++c) {
    const QString label = QString::number(c + 1);
    const int x = g.leftMargin + G::kCellWidth * (c + 1) - 2;
    // This drawText takes the left end of the baseline, so the number's width is subtracted to
    // make it end at x.
    p.drawText(x - metrics.horizontalAdvance(label), g.topMargin - 2 - metrics.descent(), label);
  }
}

void AttrGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // The point goes over in viewport pixels with the scroll offsets beside it, so they must not be
  // added here as well. Qt sends the release to the widget that took the press, so the point can
  // lie outside the viewport.
  model_.releaseAt(geometry(), at.x(), at.y(), horizontalScrollBar()->value(), verticalScrollBar()->value());
  setFocus();
  dialog_.refresh();
}

// ---- Dialog 106

CellCharKindDialog::CellCharKindDialog(QWidget* parent, CellCharKindModel& model) : ModelDialog(parent, model) {
  // The grid only stores the reference to this half-built dialog; it calls refresh() later, on a
  // mouse release.
  grid_ = new AttrGrid(model_, *this);
  panel_ = new KindSettingPanel(model_, [this] { refresh(); });
  row_ = new QLabel;
  column_ = new QLabel;
  allKinds_ = new QPushButton(QStringLiteral("全属性"));
  noKinds_ = new QPushButton(QStringLiteral("全解除"));
  end_ = new QPushButton(QStringLiteral("終了"));
  connectPress(allKinds_, &CellCharKindModel::pressAllKinds);
  connectPress(noKinds_, &CellCharKindModel::pressNoKinds);
  connectPress(end_, &CellCharKindModel::pressEnd);

  auto* place = new QHBoxLayout;
  place->addWidget(new QLabel(QStringLiteral("行")));
  place->addWidget(row_);
  place->addWidget(new QLabel(QStringLiteral("列")));
  place->addWidget(column_);
  place->addStretch();
  auto* maskButtons = new QHBoxLayout;
  maskButtons->addWidget(allKinds_);
  maskButtons->addWidget(noKinds_);
  auto* side = new QVBoxLayout;
  side->addLayout(place);
  side->addWidget(panel_);
  side->addLayout(maskButtons);
  side->addWidget(makeRangeGroup());
  side->addStretch();
  side->addWidget(end_);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(side);
  refresh();
}

QWidget* CellCharKindDialog::makeRangeGroup() {
  auto* group = new QGroupBox(QStringLiteral("設定範囲"));
  // The first row starts 14/8 of the font's height below the group's top;
  // rows are 26 pixels apart, at 2, 28 and 54 pixels from the left.
  const int h = 14 * fontMetrics().height() / 8;
  // The buttons are placed by hand, so the size must hold them. With a font height of 16, h is 28
  // and the rows start at 28, 54 and 80; the last ends at 106 of 108. Across, the last button ends
  // at 80 of 82.
  group->setFixedSize(82, h + 80);
  struct Place {
    CellRange range;
    const char* utf8Tip;
    int x, row;
  } places[] = {{CellRange::Column, "列", 2, 0},     {CellRange::ColumnDown, "列下", 28, 0},
                {CellRange::ColumnUp, "列上", 54, 0}, {CellRange::Table, "全領域", 28, 1},
                {CellRange::Row, "行", 2, 2},        {CellRange::RowRight, "行右", 28, 2},
                {CellRange::RowLeft, "行左", 54, 2}};
  for (const Place& pl : places) {
    auto* button = new QToolButton(group);
    button->setGeometry(pl.x, h + 26 * pl.row, kPictureSize, kPictureSize);
    button->setIcon(QIcon(rangePicture(pl.range)));
    button->setIconSize(QSize(kPictureSize - 4, kPictureSize - 4));
    button->setToolTip(QString::fromUtf8(pl.utf8Tip));
    // range is captured by value because places is gone once this function returns.
    connect(button, &QToolButton::clicked, this, [this, range = pl.range] {
      model_.pressRange(range);
      refresh();
    });
    // The enumerator's value is the index, the same as in rangeButton(), so the seven ranges must
    // be numbered within 0 to 6.
    ranges_[static_cast<std::size_t>(pl.range)] = button;
  }
  return group;
}

void CellCharKindDialog::refresh() {
  if (!stillOpen()) return;
  panel_->refresh();
  // The model counts rows and columns from 0, the labels from 1.
  row_->setText(QString::number(model_.currentRow() + 1));
  column_->setText(QString::number(model_.currentColumn() + 1));
  grid_->updateScrollRanges();
  // The grid paints on its viewport, so the viewport has to be updated and not the scroll area
  // around it.
  grid_->viewport()->update();
}

}  // namespace quvel::ui
