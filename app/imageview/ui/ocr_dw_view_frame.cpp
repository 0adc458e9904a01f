// COcrDwView: printing the page, and the image window's place beside the
// text view.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "app/core/dib_blocks.h"
#include "app/core/ui/dib_painting.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/settings/settings_values.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// The bitmap header's pixels per metre across and down; 0 when the header
// says none.
void pelsPerMeterOf(GHandle dib, std::int32_t& x, std::int32_t& y) {
  // Cleared first, so that the early return below leaves both at 0.
  x = y = 0;
  GLockGuard lock(dib);
  const auto* data = lock.as<const std::uint8_t>();
  BitmapInfoHeader header;
  if (data == nullptr || !unpackDibHeader({data, ghSize(dib)}, header)) return;
  x = header.xPelsPerMeter;
  y = header.yPelsPerMeter;
}

QMdiSubWindow* frameOf(QWidget* view) {
  // Climbs the parents, as other widgets may stand between the view and its MDI window. Null when
  // the view is in none.
  for (QWidget* w = view->parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
  return nullptr;
}

}  // namespace

PrintPlacement COcrDwView::PrintPage(QPrinter& printer) {
  // A default placement means that nothing was printed, here or when the painter cannot start.
  if (page_ == nullptr) return {};
  const Settings& settings = host_.frameSettings();
  PrintPageInput in;
  in.imageWidth = state_.imageWidth();
  in.imageHeight = state_.imageHeight();
  pelsPerMeterOf(page_, in.xPelsPerMeter, in.yPelsPerMeter);
  in.fallbackDpi = resolution_;
  in.printerDpiX = in.printerDpiY = printer.resolution();
  const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
  // QRect's right and bottom are the last pixels inside, while Rect ends one past them: left 0 and
  // width 100 give right() 99, stored as 100.
  in.printable = {printable.left(), printable.top(), printable.right() + 1, printable.bottom() + 1};
  in.realSize = settings.intOf("Settings", "PrintPictRealSize") != 0;
  in.centre = settings.intOf("Settings", "PrintPictCenter") != 0;
  in.marginXMm = settings.intOf("Settings", "PrintPictSpaceX");
  in.marginYMm = settings.intOf("Settings", "PrintPictSpaceY");
  const PrintPlacement placement = placePrintedImage(in);
  // Tested before the painter begins, so an empty target starts no print job.
  if (rectIsEmpty(placement.target)) return placement;
  QPainter painter;
  if (!painter.begin(&printer)) return {};
  PaintDib(painter, placement.target, pageImage_, {0, 0, in.imageWidth, in.imageHeight});
  painter.end();
  return placement;
}

void COcrDwView::OnFilePrint() {
  if (page_ == nullptr) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  // One page to print.
  dialog.setMinMax(1, 1);
  dialog.setFromTo(1, 1);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintPage(printer);
}

void COcrDwView::ArrangeWithTextView(int layout, int half) {
  QMdiSubWindow* frame = frameOf(this);
  if (frame == nullptr || frame->mdiArea() == nullptr) return;
  // Saved on the first call only. Changing from one layout to another then keeps the place the
  // window had before the first.
  if (savedFrame_.isNull()) savedFrame_ = frame->geometry();
  // A maximised or minimised window goes back to normal first, so the geometry set below applies
  // to a plain window.
  frame->showNormal();
  const QSize client = frame->mdiArea()->viewport()->size();
  const Rect r = halfOfClientArea(layout, half, client.width(), client.height());
  // Back to QRect's inclusive corners: x2 = 400 makes 399 the last column, so two halves meet
  // without overlapping.
  frame->setGeometry(QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)));
}

void COcrDwView::RestoreArrangement() {
  // The highlight goes off even when the view has no frame to restore.
  state_.setHighlightOn(false);
  QMdiSubWindow* frame = frameOf(this);
  if (frame != nullptr) {
    if (frame->isMaximized() || frame->isMinimized()) frame->showNormal();
    if (!savedFrame_.isNull()) frame->setGeometry(savedFrame_);
  }
  viewport()->update();
  // Emptied so that the next ArrangeWithTextView saves the geometry afresh.
  savedFrame_ = QRect();
}

}  // namespace quvel::app
