// The area editor's commands through the image view offscreen: the
// context menu on a right release (items, the reorder grid in columns, its
// choice), order-mode clicks and the numbers switch; drawing, band
// selection and Delete with the mouse and keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ui/dib_painting.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/area_list.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/tests/area_list_fixture.h"
#include "app/settings/settings_values.h"
#include "engine/frame/dorvane.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// Commands sent to the frame are recorded and combo refills counted; the profile answers with the
// caller's default, so no stored switch affects a test.
class MenuViewHost : public ImageViewHost {
 public:
  int runMode() const override { return mode; }
  Settings& frameSettings() override { return settings; }
  int profileInt(const char*, int defaultValue) override { return defaultValue; }
  void writeProfileInt(const char*, int) override {}
  void onViewZoom(int) override {}
  void sendFrameCommand(int command) override { frameCommands.push_back(command); }
  void setStatusResolution(int) override {}
  bool fullScreenText() const override { return false; }
  void scrollTextView(int, ImageViewPos) override {}
  void fillAreaNumberCombo() override { ++comboFills; }

  Settings settings;
  int mode = 0;
  std::vector<int> frameCommands;
  int comboFills = 0;
};

class NoFrameHost : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return {}; }
  void AreaAttributesReset(const AreaAttributes&) override {}
  void DeleteLaidOutField(int, std::uint8_t) override {}
};

// `count` areas of 40 × 40 in rows of 10 on an 800 × 1400 page, at 1/1.
class AreaMenuView : public ::testing::Test {
 protected:
  // Areas stand 80 pixels apart and are 40 wide, leaving gaps of 40: i = 12 gives x = 160, y = 80.
  // A fatal assertion in here ends only this helper, not the test that called it.
  void show(int count) {
    QImage image(800, 1400, QImage::Format_RGB32);
    image.fill(Qt::white);
    dib.reset(BitmapToDib(image, kDibCompressionNone, 24));
    for (int i = 0; i < count; ++i) {
      const int x = (i % 10) * 80, y = (i / 10) * 80;
      testing::addArea(&head, Rect{x, y, x + 40, y + 40}, kRecgAreaText);
    }
    editor = std::make_unique<CRecgArea>(shared, areaHost, 1, false);
    view = std::make_unique<COcrDwView>(host, 1);
    // Wide enough for all ten columns, the last of which ends at 760. With 160 areas the lower
    // rows fall below the window, so the tests click in the first row.
    view->resize(820, 700);
    view->SetPageImage(dib.get(), 800, 1400);
    view->AttachAreaEditor(editor.get());
    view->SetAreaList(head);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  ~AreaMenuView() override {
    if (view != nullptr) {
      // An open menu is deleted first, while the view and editor it works on still exist.
      if (view->AreaContextMenu() != nullptr) delete view->AreaContextMenu();
      view->AttachAreaEditor(nullptr);
    }
    // Reordering, drawing or deleting can change which area comes first, so the head is read back
    // from the editor before the list is freed. The editor itself goes later, with the members.
    head = editor != nullptr ? editor->GetAreaList() : head;
    free_userfld_all(&head);
  }
  void click(Qt::MouseButton button, QPoint at) {
    QWidget* port = view->viewport();
    // The event goes straight to the viewport and is handled before sendEvent returns, so a test
    // can check the result at once.
    QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &release);
  }
  // A left drag from `from` to `to` in two moves with the button held.
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWidget* port = view->viewport();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, at, port->mapToGlobal(at), button, held, keys);
      QApplication::sendEvent(port, &e);
    };
    // The first move has no button held, as a pointer arrives before it presses. The later one
    // passes the midpoint: (100, 100) to (200, 160) goes through (150, 130).
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  // The middle of area n (from 1).
  static QPoint centre(int n) { return QPoint(((n - 1) % 10) * 80 + 20, ((n - 1) / 10) * 80 + 20); }

  // Members are destroyed from the last to the first, so the view goes before the editor, and both
  // before the page block and the hosts they refer to.
  MenuViewHost host;
  NoFrameHost areaHost;
  RecgAreaShared shared;
  UniqueGHandle dib;
  Fld* head = nullptr;
  std::unique_ptr<CRecgArea> editor;
  std::unique_ptr<COcrDwView> view;
};

TEST_F(AreaMenuView, RightReleaseOpensTheMenuAndTheGridReorders) {
  show(160);
  // The numbers start switched off, and the reorder sub-menu is enabled only while they are shown.
  view->ToggleAreaNumbers();
  Fld* third = editor->GetArea(3);
  click(Qt::RightButton, centre(3));
  QMenu* menu = view->AreaContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(editor->GetSelectedArea(), third);
  QStringList texts;
  // Separators are written as "-" so that their positions are compared along with the texts.
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QString("-") : a->text());
  EXPECT_EQ(texts, (QStringList{"全領域の認識(&M)", "選択領域の認識(&S)", "-", "全領域の削除(&C)", "選択領域の削除(&D)",
                                "-", "領域の順番変更(&O)"}));
  auto* sub = menu->findChild<QMenu*>("areaReorderMenu");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isEnabled());
  auto* grid = menu->findChild<QWidget*>("areaReorderGrid");
  ASSERT_NE(grid, nullptr);
  auto* layout = qobject_cast<QGridLayout*>(grid->layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->count(), 160);
  // 160 areas: columns of 20, item 21 heads the second.
  int row = -1, column = -1, span = 0;
  // Items are named from 19000 for position 1, so position 21 is 19020. With 20 to a column, its
  // index 20 falls in row 0 of column 1.
  auto* item21 = grid->findChild<QToolButton*>("reorder19020");
  ASSERT_NE(item21, nullptr);
  layout->getItemPosition(layout->indexOf(item21), &row, &column, &span, &span);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 1);
  // The check mark shows the present position of the clicked area: the third is 19000 + 2.
  EXPECT_TRUE(grid->findChild<QToolButton*>("reorder19002")->isChecked());
  EXPECT_FALSE(grid->findChild<QToolButton*>("reorder19000")->isChecked());
  // Choosing position 1 moves the area in the editor directly, so order mode stays off and the
  // main window receives no command.
  grid->findChild<QToolButton*>("reorder19000")->click();
  EXPECT_EQ(editor->GetArea(1), third);
  EXPECT_FALSE(editor->IsOrderMode());
  EXPECT_TRUE(host.frameCommands.empty());
}

TEST_F(AreaMenuView, MenuCommandsGoToTheMainWindowAndHiddenNumbersGreyTheSubMenu) {
  show(3);
  click(Qt::RightButton, centre(2));
  QMenu* menu = view->AreaContextMenu();
  ASSERT_NE(menu, nullptr);
  // The click hit an area, so the sub-menu exists, but it is disabled because the numbers were
  // never switched on.
  EXPECT_FALSE(menu->findChild<QMenu*>("areaReorderMenu")->isEnabled());
  menu->actions().first()->trigger();
  EXPECT_EQ(host.frameCommands, std::vector<int>{kAreaMenuRecognizeAll});
  // With the first menu gone, the one looked up after the next click must come from that click.
  delete menu;
  // Beside every area: no reorder sub-menu.
  click(Qt::RightButton, QPoint(60, 60));
  // The point (60, 60) is past area 1, which ends at 40, and before area 2, which starts at 80.
  ASSERT_NE(view->AreaContextMenu(), nullptr);
  EXPECT_EQ(view->AreaContextMenu()->findChild<QMenu*>("areaReorderMenu"), nullptr);
}

TEST_F(AreaMenuView, OrderModeClicksPutAreasInOrder) {
  show(3);
  Fld* second = editor->GetArea(2);
  Fld* third = editor->GetArea(3);
  // Each left click from here gives the clicked area the next position, starting with 1.
  view->StartAreaOrderMode();
  EXPECT_TRUE(view->IsAreaOrderMode());
  click(Qt::LeftButton, centre(3));
  click(Qt::LeftButton, centre(2));
  EXPECT_EQ(editor->GetArea(1), third);
  EXPECT_EQ(editor->GetArea(2), second);
  // Positions 1 and 2 have been given out, so 3 is the next one.
  EXPECT_EQ(editor->OrderPosition(), 3);
  view->EndAreaOrderMode();
  EXPECT_FALSE(view->IsAreaOrderMode());
}

TEST_F(AreaMenuView, DrawingBandSelectingAndDeletingWithTheMouseAndKeys) {
  show(0);
  drag(QPoint(100, 100), QPoint(200, 160));
  drag(QPoint(300, 100), QPoint(420, 200));
  ASSERT_EQ(editor->GetAreaCount(), 2);
  EXPECT_EQ(areaRect(*editor->GetArea(1)), (Rect{100, 100, 200, 160}));
  // A newly drawn area becomes the selected one.
  EXPECT_EQ(editor->GetSelectedArea(), editor->GetArea(2));
  // The cursor follows the hover code: the bottom-right handle.
  QTest::mouseMove(view->viewport(), QPoint(420, 200));
  EXPECT_EQ(editor->HoverCode(), kHoverBottomRight);
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
  // Dragging the corner handle by (40, 40) moves only the right and bottom edges; the left and top
  // stay at 300 and 100.
  drag(QPoint(420, 200), QPoint(460, 240));
  EXPECT_EQ(areaRect(*editor->GetArea(2)), (Rect{300, 100, 460, 240}));
  // A Shift band round both marks them; Delete takes both.
  drag(QPoint(50, 50), QPoint(500, 300), Qt::ShiftModifier);
  // The band from (50, 50) to (500, 300) encloses both (100, 100)-(200, 160) and (300, 100)-(460,
  // 240).
  EXPECT_EQ(editor->CountSelected(), 2);
  QTest::keyClick(view.get(), Qt::Key_Delete);
  EXPECT_EQ(editor->GetAreaCount(), 0);
  // Two drawing drags, one resize and one band make four releases, and Delete adds the fifth
  // refill.
  EXPECT_EQ(host.comboFills, 5);  // after every release and the Delete
}

TEST_F(AreaMenuView, BusyRunModesPassNoMouseToTheEditor) {
  show(0);
  for (int mode : {1, 4, 16, 32}) {
    host.mode = mode;
    drag(QPoint(100, 100), QPoint(200, 160));
    EXPECT_EQ(editor->GetAreaCount(), 0) << mode;
    EXPECT_FALSE(editor->Tracking()) << mode;
  }
  // The same drag succeeds in mode 2, which shows that the mode, not the coordinates, stopped it
  // above.
  host.mode = 2;
  drag(QPoint(100, 100), QPoint(200, 160));
  EXPECT_EQ(editor->GetAreaCount(), 1);
}

TEST_F(AreaMenuView, ProgrammaticAreasStayOnThePage) {
  show(0);
  // No area exists yet, so there is no current one to change, and the answer is -1.
  EXPECT_EQ(view->SetCurrentAreaRect(Rect{10, 10, 50, 50}), -1);
  // The page is 800 wide, so a right edge of 801 is refused, as is a left edge of -1 below;
  // neither call adds an area.
  EXPECT_EQ(view->CreateAreaFromRect(Rect{700, 10, 801, 50}), -2);
  EXPECT_EQ(view->CreateAreaFromRect(Rect{-1, 10, 50, 50}), -2);
  EXPECT_EQ(editor->GetAreaCount(), 0);
  // On success the new area's number is returned, counted from 1.
  EXPECT_EQ(view->CreateAreaFromRect(Rect{10, 10, 50, 50}), 1);
  EXPECT_EQ(view->CreateAreaFromRect(Rect{100, 10, 150, 50}), 2);
  EXPECT_EQ(editor->GetSelectedIndex(), 2);
  // Area 2 was created last and is the current one. A bottom edge of 1401 is one past the page
  // height of 1400.
  EXPECT_EQ(view->SetCurrentAreaRect(Rect{100, 10, 150, 1401}), -2);
  // Success is 0 here, unlike creation, which returns a number.
  EXPECT_EQ(view->SetCurrentAreaRect(Rect{100, 20, 160, 60}), 0);
  EXPECT_EQ(areaRect(*editor->GetArea(2)), (Rect{100, 20, 160, 60}));
  EXPECT_EQ(view->SelectArea(editor->GetArea(1)), 1);
  // Selecting area 1 replaces the selection of area 2 instead of adding to it.
  EXPECT_EQ(editor->CountSelected(), 1);
  EXPECT_TRUE(editor->IsMarked(editor->GetArea(1)));
}

}  // namespace
}  // namespace quvel::app
