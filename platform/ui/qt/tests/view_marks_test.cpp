/*
 * Checks the inverting marks that QtEngineUi lays over a view, the scroll offset it reports and
 * the lines it draws. Pictures grabbed before and after are compared by pixel. Marks toggle, so
 * giving the same rectangle twice restores the view.
 */
#include "platform/ui/qt/view_marks.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/ui/qt/qt_engine_ui.h"
#include "platform/ui/qt/tests/pattern_view.h"

using namespace quvel::ui;
using uitest::grabbed;
using uitest::invertedOnlyIn;

namespace {

TEST(QtViewMarks, InvertingTwiceRestoresTheView) {
  QtEngineUi ui;
  uitest::PatternView view;
  view.show();
  const QImage before = grabbed(view);

  ASSERT_TRUE(ui.invertViewRect(&view, {10, 20, 50, 40}));
  // The numbers are left, top, right and bottom, the last two lying outside: 50 - 10 = 40 wide, 40
  // - 20 = 20 high.
  EXPECT_TRUE(invertedOnlyIn(before, grabbed(view), QRect(10, 20, 40, 20)));
  ASSERT_TRUE(ui.invertViewRect(&view, {10, 20, 50, 40}));
  EXPECT_EQ(grabbed(view), before);

  // Overlapping marks cancel where they overlap, as with an exclusive-or pen.
  ui.invertViewRect(&view, {0, 0, 30, 30});
  ui.invertViewRect(&view, {20, 0, 50, 30});
  const QImage both = grabbed(view);
  // x = 25 lies in both marks (0 to 29 and 20 to 49) and is inverted twice; 5 and 45 lie in one
  // each.
  EXPECT_EQ(uitest::rgb(both, 25, 10), uitest::rgb(before, 25, 10));
  EXPECT_EQ(uitest::rgb(both, 5, 10), uitest::rgb(before, 5, 10) ^ 0xFFFFFF);
  EXPECT_EQ(uitest::rgb(both, 45, 10), uitest::rgb(before, 45, 10) ^ 0xFFFFFF);

  EXPECT_FALSE(ui.invertViewRect(nullptr, {0, 0, 5, 5}));
  // Left equals right, so the rectangle is empty and refused.
  EXPECT_FALSE(ui.invertViewRect(&view, {5, 0, 5, 5}));
}

TEST(QtViewMarks, ScrollingViewsAreMarkedOnTheirViewport) {
  QtEngineUi ui;
  QScrollArea area;
  area.resize(120, 80);
  auto* page = new uitest::PatternView;
  page->resize(600, 600);
  area.setWidget(page);
  area.show();
  area.horizontalScrollBar()->setValue(30);
  area.verticalScrollBar()->setValue(40);

  EXPECT_EQ(ui.viewScrollOffset(&area), (ViewOffset{30, 40}));
  EXPECT_EQ(ui.viewScrollOffset(page), ViewOffset{});
  ASSERT_TRUE(ui.invertViewRect(&area, {1, 2, 3, 4}));
  // The page is a child of the viewport too, so only direct children are searched: the overlay has
  // to lie on the viewport, not inside the page.
  auto* overlay = dynamic_cast<ViewMarkOverlay*>(area.viewport()->findChild<QWidget*>(
      QString::fromLatin1(ViewMarkOverlay::kObjectName), Qt::FindDirectChildrenOnly));
  ASSERT_NE(overlay, nullptr);
  // The mark stays in viewport coordinates; the scroll offset of 30, 40 is not added.
  EXPECT_EQ(overlay->marks(), QList<QRect>{QRect(1, 2, 2, 2)});
  EXPECT_EQ(overlay->geometry(), area.viewport()->rect());
}

}  // namespace

namespace {

TEST(QtDrawing, LinesAreDrawnInTheColourAndThePainterKeepsItsPen) {
  QtEngineUi ui;
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is read.
    QPainter painter(&image);
    const QPen own(Qt::green, 3);
    painter.setPen(own);
    // Colour 0x00BBGGRR: pure red.
    ASSERT_TRUE(ui.drawLines(&painter, {{2, 5, 30, 5}, {10, 0, 10, 20}}, 0x0000FF));
    EXPECT_EQ(painter.pen(), own);
  }
  // Red goes in as the low byte and is the high byte of a QImage pixel.
  EXPECT_EQ(image.pixel(20, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(10, 15) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(20, 7) & 0xFFFFFF, 0xFFFFFFu);  // one pixel wide
  EXPECT_FALSE(ui.drawLines(nullptr, {{0, 0, 5, 5}}, 0));
  EXPECT_FALSE(ui.invalidateWindow(nullptr, true));
}

}  // namespace
