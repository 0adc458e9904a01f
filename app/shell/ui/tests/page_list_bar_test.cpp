// The page-list bar offscreen: its marks and selections over a page list,
// and its picture page-list.png (into $QUVEL_SCREENSHOT_DIR, else nowhere).

#include "app/shell/ui/page_list_bar.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMainWindow>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/core/ui/tests/window_pictures.h"
#include "app/document/page_list.h"
#include "app/shell/tests/page_list_fill.h"

namespace quvel::app::shell {
namespace {

// Pages 1 recognised, 2 processed, 3 held and 4 not processed; 2 current.
void fillList(CDrawListDlg& list) {
  // Pages 1 and 2 share the state kPageProcessed; the third field, 1 against 0, sets the
  // recognised page apart.
  test::fillPages(list,
                  {{1, kPageProcessed, 1, 300, "/in/a.png"},
                   {2, kPageProcessed, 0, 300, "/in/three.tif"},
                   {3, kPageHeld, 0, 300, "/in/three.tif"},
                   {4, kPageNotProcessed, 0, 300, "/in/three.tif"}},
                  2);
}

TEST(PageListBar, MarksAndSelections) {
  CDrawListDlg list;
  fillList(list);
  CSizingListBar bar;
  // The refresh alone selects the current page: no select call comes before the {2} expected
  // below.
  bar.Refresh(list);
  EXPECT_EQ(bar.Mark(1), PageItemMark::kRecognized);
  EXPECT_EQ(bar.Mark(2), PageItemMark::kProcessed);
  EXPECT_EQ(bar.Mark(3), PageItemMark::kHeld);
  EXPECT_EQ(bar.Mark(4), PageItemMark::kNone);
  EXPECT_EQ(bar.SelectedIds(), std::vector<int>{2});

  bar.SelectAll();
  EXPECT_EQ(bar.SelectedIds(), (std::vector<int>{1, 2, 3, 4}));
  // The new selection replaces the four pages, and SelectedIds gives it in list order: {4, 3}
  // comes back as {3, 4}.
  bar.SelectPages({4, 3});
  EXPECT_EQ(bar.SelectedIds(), (std::vector<int>{3, 4}));
  // Each page is flipped by itself: 3 was held and is released, 4 becomes held. The call gets only
  // the list, so RefreshItem has to bring each mark over to the bar.
  EXPECT_EQ(toggleHold(list, bar.UsableSelectedIds(list)), (std::vector<int>{3, 4}));
  bar.RefreshItem(list, 3);
  bar.RefreshItem(list, 4);
  EXPECT_EQ(bar.Mark(3), PageItemMark::kNone);
  EXPECT_EQ(bar.Mark(4), PageItemMark::kHeld);

  // No selection: the current page.
  bar.List().clearSelection();
  EXPECT_EQ(bar.UsableSelectedIds(list), std::vector<int>{2});
}

// A double-click on the title floats the bar only while it is enabled.
TEST(PageListBar, TitleClicksOnlyWhileEnabled) {
  QMainWindow window;
  auto* bar = new CSizingListBar(&window);
  window.addDockWidget(Qt::LeftDockWidgetArea, bar);
  window.resize(500, 400);
  window.show();
  // The dock needs its final width before the title point is worked out from it.
  QTest::qWait(20);
  const QPoint title(bar->width() / 2, 6);
  // The disabled case comes first, while the bar is still docked. The same click floats it
  // afterwards, which shows that the point does hit the title.
  bar->setEnabled(false);
  QTest::mouseDClick(bar, Qt::LeftButton, {}, title);
  EXPECT_FALSE(bar->isFloating());
  bar->setEnabled(true);
  QTest::mouseDClick(bar, Qt::LeftButton, {}, title);
  EXPECT_TRUE(bar->isFloating());
}

TEST(PageListBarScreenshots, Marks) {
  CDrawListDlg list;
  fillList(list);
  QMainWindow window;
  auto* bar = new CSizingListBar(&window);
  window.addDockWidget(Qt::LeftDockWidgetArea, bar);
  window.setCentralWidget(new QWidget(&window));
  bar->Refresh(list);
  window.resize(420, 260);
  window.show();
  QTest::qWait(50);
  const QImage picture = window.grab().toImage();
  // The grab is measured in device pixels, so a screen ratio of 2 gives 840; hence a lower bound.
  EXPECT_GE(picture.width(), 420);
  app::test::savePictureIfAsked(picture, "page-list.png");
}

}  // namespace
}  // namespace quvel::app::shell
