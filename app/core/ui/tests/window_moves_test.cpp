// Placing one window against another.

#include "app/core/ui/window_moves.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace quvel::app {
namespace {

// Placement is checked through geometry alone: no widget is shown, and QRect::right() is left +
// width - 1, hence the - 1 in the expectations.
TEST(MoveWindowToTopRight, FrameMeetsTheReferencesClientTopRight) {
  QWidget reference;
  reference.setGeometry(100, 80, 400, 300);
  QWidget child(&reference);  // a child placed in its parent's coordinates
  child.setGeometry(5, 5, 60, 40);
  QWidget window;
  window.setGeometry(700, 500, 120, 90);

  // Without a frame the window's left edge goes to 100 + 400 - 120 = 380, so its last column is
  // 499.
  MoveWindowToTopRight(&window, &reference);
  const QPoint clientTopLeft = reference.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(window.frameGeometry().top(), clientTopLeft.y());
  EXPECT_EQ(window.frameGeometry().right(), clientTopLeft.x() + reference.width() - 1);
  EXPECT_EQ(window.size(), QSize(120, 90));

  QWidget other;
  other.setGeometry(300, 200, 200, 100);
  // The target is screen x 300 + 200 - 60 = 440, which is 340 inside the parent at 100.
  MoveWindowToTopRight(&child, &other);
  const QRect childOnScreen(child.mapToGlobal(QPoint(0, 0)), child.size());
  EXPECT_EQ(childOnScreen.topRight(), other.mapToGlobal(QPoint(other.width() - 1, 0)));

  MoveWindowToTopRight(nullptr, &reference);  // nothing happens
  MoveWindowToTopRight(&window, nullptr);
  EXPECT_EQ(window.size(), QSize(120, 90));
}

}  // namespace
}  // namespace quvel::app
