// Placing one window against another (window_moves.h).

#include "app/core/ui/window_moves.h"

#include <QPoint>
#include <QWidget>

namespace quvel::app {

void MoveWindowToTopRight(QWidget* window, const QWidget* reference) {
  if (window == nullptr || reference == nullptr) return;
  const QPoint clientTopLeft = reference->mapToGlobal(QPoint(0, 0));
  // The frame's right edge lands on the last pixel column of the client area.
  const QPoint frameTopLeft(clientTopLeft.x() + reference->width() - window->frameGeometry().width(),
                            clientTopLeft.y());
  // A top-level window is placed by its frame in screen coordinates; a
  // child by its geometry in its parent's.
  if (window->isWindow() || window->parentWidget() == nullptr) {
    window->move(frameTopLeft);
  } else {
    window->move(window->parentWidget()->mapFromGlobal(frameTopLeft));
  }
  window->update();
}

}  // namespace quvel::app
