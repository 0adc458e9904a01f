// The engine's line marks drawn on a Qt page view.

#include <gtest/gtest.h>

#include "engine/linerecog/line_marks.h"
#include "platform/ui/qt/qt_engine_ui.h"
#include "platform/ui/qt/tests/pattern_view.h"

using uitest::grabbed;

namespace {

TEST(QtLineMarks, FillRectReverseTwiceLeavesTheViewAsItWas) {
  quvel::ui::QtEngineUi ui;
  quvel::ui::ScopedEngineUi scoped(ui);
  uitest::PatternView view;
  view.show();
  const QImage before = grabbed(view);

  beginRecgDrawing(&view, 2);
  ASSERT_EQ(FillRectReverse(20, 20, 99, 59), 1);
  // Page pixels halved, right and bottom edges included.
  EXPECT_TRUE(uitest::invertedOnlyIn(before, grabbed(view), QRect(QPoint(10, 10), QPoint(49, 29))));
  ASSERT_EQ(FillRectReverse(20, 20, 99, 59), 1);
  EXPECT_EQ(grabbed(view), before);
  endRecgDrawing();
}

}  // namespace
