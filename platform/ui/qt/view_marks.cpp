/*
 * Lays one see-through child widget over a host and inverts the host's pixels under a stored list
 * of rectangles. Toggling edits the list and schedules a repaint, while an event filter on the
 * host keeps the overlay at the host's size.
 */
#include "platform/ui/qt/view_marks.h"

#include <QEvent>
#include <QPainter>

namespace quvel::ui {

const char* const ViewMarkOverlay::kObjectName = "viewMarks";

ViewMarkOverlay* ViewMarkOverlay::of(QWidget* host) {
  // Looked up by name: the class has no meta-object of its own to search by.
  auto* child = host->findChild<QWidget*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
  // The cast gives null both when no child has the name and when the named child is of another
  // type.
  if (auto* overlay = dynamic_cast<ViewMarkOverlay*>(child)) return overlay;
  return new ViewMarkOverlay(host);
}

ViewMarkOverlay::ViewMarkOverlay(QWidget* host) : QWidget(host) {
  setObjectName(QString::fromLatin1(kObjectName));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(host->rect());
  host->installEventFilter(this);
  raise();
  show();
}

void ViewMarkOverlay::toggle(const QRect& rect) {
  if (!marks_.removeOne(rect)) marks_.append(rect);
  raise();
  update(rect);
}

void ViewMarkOverlay::paintEvent(QPaintEvent*) {
  if (marks_.isEmpty()) return;
  QPainter p(this);
  // This mode inverts the destination whatever the source is, so the black brush has no effect on
  // the result.
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  for (const QRect& r : marks_) p.fillRect(r, Qt::black);
}

bool ViewMarkOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // False lets the host still handle its own resize.
  return false;
}

}  // namespace quvel::ui
