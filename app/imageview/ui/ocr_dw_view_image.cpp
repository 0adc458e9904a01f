// COcrDwView: what the image commands add to the view: the reference line
// drawn with the mouse while its dialog is open, the table cells' frames
// and numbers, the switch of the text over the image.

#include <QFont>
#include <QPainter>

#include "app/imageview/image_commands.h"
#include "app/imageview/table_cell_marks.h"
#include "app/imageview/ui/ocr_dw_view.h"

namespace quvel::app {
namespace {

QColor frameColour(CellMarkKind kind) { return kind == CellMarkKind::Plain ? QColor(127, 127, 127) : QColor(Qt::red); }

QColor numberColour(CellMarkKind kind) {
  switch (kind) {
    case CellMarkKind::Merged: return QColor(Qt::red);
    case CellMarkKind::WithText: return QColor(Qt::blue);
    case CellMarkKind::Plain: break;
  }
  return QColor(127, 127, 127);
}

}  // namespace

bool COcrDwView::referenceLineMouse(QPoint client, bool press) {
  if (commands_ == nullptr || !commands_->ReferenceLineDialogOpen() || commands_->referenceLine() == nullptr) {
    return false;
  }
  // The line is kept in shown pixels, so that it stays on the page when
  // the view scrolls.
  const int x = client.x() + state_.scrollX();
  const int y = client.y() + state_.scrollY();
  if (press) {
    commands_->ReferenceLinePress(x, y);
  } else {
    commands_->ReferenceLineDrag(x, y);
  }
  viewport()->update();
  return true;
}

void COcrDwView::drawReferenceLine(QPainter& painter) {
  if (commands_ == nullptr || !commands_->ReferenceLineDialogOpen()) return;
  const ReferenceLine* line = commands_->referenceLine();
  if (line == nullptr || line->state != 2) return;
  const int sx = state_.scrollX();
  const int sy = state_.scrollY();
  painter.save();
  // Inverted pixels, as the line is visible on any page.
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(line->points[0] - sx, line->points[1] - sy, line->points[2] - sx, line->points[3] - sy);
  painter.restore();
}

void COcrDwView::ToggleCellNumbers() {
  cellNumbers_ = cellNumbers_ != 0 ? 0 : 1;
  viewport()->update();
}

void COcrDwView::DrawTableCells(QPainter& painter, bool withNumbers) {
  if (!resultFields_) return;
  const int divisor = state_.divisor();
  const std::vector<TableCellMark> marks = tableCellMarks(resultFields_(), divisor);
  if (marks.empty()) return;
  painter.save();
  painter.translate(-state_.scrollX(), -state_.scrollY());
  QFont font(QStringLiteral("New Times Roman"));
  font.setBold(true);
  font.setPixelSize(-tableCellLabelHeight(divisor));
  painter.setFont(font);
  for (const TableCellMark& m : marks) {
    painter.setPen(QPen(frameColour(m.kind), 1));
    painter.drawLine(m.x1, m.y1, m.x2, m.y1);
    painter.drawLine(m.x2, m.y1, m.x2, m.y2);
    painter.drawLine(m.x2, m.y2, m.x1, m.y2);
    painter.drawLine(m.x1, m.y2, m.x1, m.y1);
    if (!withNumbers) continue;
    const QString label = QString::fromStdString(m.label);
    // On an opaque white ground at the cell's top-left corner.
    const QFontMetrics metrics = painter.fontMetrics();
    painter.fillRect(QRect(m.x1, m.y1, metrics.horizontalAdvance(label), metrics.height()), Qt::white);
    painter.setPen(numberColour(m.kind));
    painter.drawText(QPoint(m.x1, m.y1 + metrics.ascent()), label);
  }
  painter.restore();
}

void COcrDwView::SetTextOverlay(bool on, void* textView) {
  overlay_ = on;
  overlayText_ = on ? textView : nullptr;
  viewport()->update();
}

}  // namespace quvel::app
