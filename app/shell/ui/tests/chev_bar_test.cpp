// The rebar and its chevron pop-up offscreen in a private home: band
// sizes, the lock across a restart, the stored layout, a band too short
// for its toolbar with the pop-up of its hidden buttons (keys, outside
// click, chosen button), and its picture (chevron-popup.png in
// $QUVEL_SCREENSHOT_DIR).

#include "app/shell/ui/chev_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>

#include "app/core/profile_access.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/shell/ui/frame_tool_bars.h"
#include "app/shell/ui/tool_bar_popup.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

constexpr int kBarId = 59399;

// A toolbar of six text buttons, the last one "表".
std::vector<ToolButton> textButtons() {
  std::vector<ToolButton> buttons;
  const char* texts[] = {"文字認識", "レイアウト", "保存する", "設定する", "終了する", "表"};
  for (int i = 0; i < 6; ++i) buttons.push_back({41000 + i, -1, ButtonStyle::kPlain, texts[i], 0});
  return buttons;
}

// A window with a rebar of one band and a button below it.
struct Window {
  QWidget window;
  CChevBar* rebar = nullptr;
  CAttrToolBar* bar = nullptr;
  QPushButton* below = nullptr;
  std::vector<int> ran;

  explicit Window(int width) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    rebar = new CChevBar("AttrToolBar");
    bar = new CAttrToolBar;
    bar->setButtons(textButtons());
    bar->setCommandHandler([this](int command) { ran.push_back(command); });
    rebar->AddBar(bar, QStringLiteral("認識属性"), true);
    rebar->SetBandSizeToBar(bar, 0);
    layout->addWidget(rebar);
    below = new QPushButton(QStringLiteral("下"));
    layout->addWidget(below);
    window.resize(width, 120);
    window.show();
    QTest::qWait(20);
  }
};

TEST(ChevBar, BandSizeAndLockAcrossARestart) {
  test::TestHome home;
  {
    Window w(900);
    const ReBarBand& band = w.rebar->bands().bands()[0];
    EXPECT_EQ(band.id, kBarId);
    EXPECT_EQ(band.width, w.bar->sizeHint().width() + 17);
    EXPECT_EQ(w.rebar->SetBandSize(kBarId, 200, 0, 28), 0);
    EXPECT_EQ(w.rebar->bands().bands()[0].width, 217);
    EXPECT_EQ(w.rebar->SetBandSize(1, 200, 0, 28), -1);
    EXPECT_FALSE(w.rebar->SetLocked(true));
  }
  EXPECT_EQ(programProfile().getInt("AttrToolBar", "Locked", -1), 1);
  Window again(900);
  EXPECT_TRUE(again.rebar->IsLocked());
  EXPECT_FALSE(again.rebar->bands().hasGripper(0));
  EXPECT_TRUE(again.rebar->SetLocked(false));
  EXPECT_TRUE(again.rebar->bands().hasGripper(0));
}

// The stored layout hides the band whose bar it stored hidden; another
// version is ignored.
TEST(ChevBar, StoredLayoutHidesAndShowsBars) {
  test::TestHome home;
  Window w(900);
  w.bar->hide();
  EXPECT_TRUE(w.rebar->bandRect(kBarId).isEmpty());
  ASSERT_TRUE(w.rebar->SaveLayout());
  w.bar->show();
  EXPECT_FALSE(w.rebar->bandRect(kBarId).isEmpty());
  ASSERT_TRUE(w.rebar->LoadLayout());
  EXPECT_TRUE(w.bar->isHidden());
  w.bar->show();
  ASSERT_TRUE(programProfile().writeInt("AttrToolBar", "Version", 0));
  EXPECT_FALSE(w.rebar->LoadLayout());
  EXPECT_FALSE(w.bar->isHidden());
}

// Dragging a gripper along the row moves the band's left edge (the band
// before it takes the difference); dragging it below the rows starts a
// new row; a locked band has no gripper to hold.
TEST(ChevBar, GrippersMoveAndSizeBands) {
  test::TestHome home;
  Window w(1200);
  auto* help = new CFaqToolBar;
  SetupHelpToolBar(*help);
  w.rebar->AddBar(help, QStringLiteral("ヘルプ"), false);
  w.rebar->SetBandSizeToBar(help, 0);
  QTest::qWait(10);
  const QRect first = w.rebar->bandRect(kBarId);
  const QRect second = w.rebar->bandRect(kFaqToolBarId);
  ASSERT_EQ(second.top(), first.top());
  const QPoint grip(second.left() + 3, second.center().y());
  QTest::mousePress(w.rebar, Qt::LeftButton, {}, grip);
  QTest::mouseMove(w.rebar, grip + QPoint(40, 0));
  QTest::mouseRelease(w.rebar, Qt::LeftButton, {}, grip + QPoint(40, 0));
  EXPECT_EQ(w.rebar->bandRect(kBarId).width(), first.width() + 40);
  EXPECT_EQ(w.rebar->bandRect(kFaqToolBarId).left(), second.left() + 40);

  const QPoint moved(w.rebar->bandRect(kFaqToolBarId).left() + 3, first.center().y());
  QTest::mousePress(w.rebar, Qt::LeftButton, {}, moved);
  QTest::mouseMove(w.rebar, QPoint(moved.x(), w.rebar->height() + 5));
  QTest::mouseRelease(w.rebar, Qt::LeftButton, {}, QPoint(moved.x(), w.rebar->height() + 5));
  EXPECT_EQ(w.rebar->bands().rows(), (std::vector<std::vector<int>>{{0}, {1}}));
  EXPECT_GT(w.rebar->bandRect(kFaqToolBarId).top(), first.top());

  w.rebar->SetLocked(true);
  const QRect locked = w.rebar->bandRect(kFaqToolBarId);
  QTest::mousePress(w.rebar, Qt::LeftButton, {}, locked.topLeft() + QPoint(2, 4));
  QTest::mouseMove(w.rebar, QPoint(2, 4));
  QTest::mouseRelease(w.rebar, Qt::LeftButton, {}, QPoint(2, 4));
  EXPECT_EQ(w.rebar->bands().rows(), (std::vector<std::vector<int>>{{0}, {1}}));
}

TEST(ChevBar, AWideBandHasNoChevronAndNoPopup) {
  test::TestHome home;
  Window w(1400);
  EXPECT_TRUE(w.rebar->chevron(kBarId)->isHidden());
  EXPECT_EQ(w.rebar->OpenChevronPopup(kBarId), nullptr);
}

// Narrowed: the buttons past the band's edge are listed; Up from no hot
// item takes the last, Down wraps, Enter runs the hot one after closing.
TEST(ChevBar, ChevronPopupListsTheHiddenButtonsAndFollowsTheKeys) {
  test::TestHome home;
  Window w(260);
  ASSERT_FALSE(w.rebar->chevron(kBarId)->isHidden());
  EXPECT_LT(w.rebar->visibleBarWidth(kBarId), w.bar->width());
  CToolBarPopup* popup = w.rebar->OpenChevronPopup(kBarId);
  ASSERT_NE(popup, nullptr);
  ASSERT_GE(popup->items().size(), 2u);
  const auto shown = std::find_if(popup->items().begin(), popup->items().end(),
                                  [](const PopupItem& item) { return item.command == 41005; });
  ASSERT_NE(shown, popup->items().end());
  EXPECT_EQ(shown->text, "　表　");
  // below the chevron, clear of it
  const QRect chevron(w.rebar->chevron(kBarId)->mapToGlobal(QPoint(0, 0)), w.rebar->chevron(kBarId)->size());
  EXPECT_GE(popup->geometry().top(), chevron.bottom());
  QTest::keyClick(w.below, Qt::Key_Up);
  EXPECT_EQ(popup->hotItem(), static_cast<int>(popup->items().size()) - 1);  // "表"
  QTest::keyClick(w.below, Qt::Key_Down);
  EXPECT_EQ(popup->hotItem(), 0);
  EXPECT_TRUE(w.ran.empty());  // keys went to the pop-up only
  const int chosen = popup->items()[0].command;
  QTest::keyClick(w.below, Qt::Key_Return);
  EXPECT_FALSE(popup->isVisible());
  QTest::qWait(10);
  EXPECT_EQ(w.ran, std::vector<int>{chosen});
}

TEST(ChevBar, EscapeAndAnOutsideClickCloseWithoutRunning) {
  test::TestHome home;
  Window w(260);
  // the chevron's click opens the pop-up
  QTest::mouseClick(w.rebar->chevron(kBarId), Qt::LeftButton);
  CToolBarPopup* popup = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* candidate = dynamic_cast<CToolBarPopup*>(top); candidate != nullptr && candidate->isVisible())
      popup = candidate;
  }
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(w.below, Qt::Key_Escape);
  EXPECT_FALSE(popup->isVisible());

  popup = w.rebar->OpenChevronPopup(kBarId);
  ASSERT_NE(popup, nullptr);
  int clicked = 0;
  QObject::connect(w.below, &QPushButton::clicked, [&clicked] { ++clicked; });
  QTest::mouseClick(w.below, Qt::LeftButton);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(clicked, 1);  // the click still reached the button
  QTest::qWait(10);
  EXPECT_TRUE(w.ran.empty());
}

TEST(ChevBar, ChevronPopupPicture) {
  test::TestHome home;
  Window w(300);
  CToolBarPopup* popup = w.rebar->OpenChevronPopup(kBarId);
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(w.below, Qt::Key_Down);
  QTest::qWait(20);
  // The window with the pop-up drawn where it stands.
  const QRect area = w.window.geometry().united(popup->geometry());
  QImage picture(area.size(), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawPixmap(w.window.geometry().topLeft() - area.topLeft(), w.window.grab());
  painter.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
  painter.end();
  test::savePictureIfAsked(picture, "chevron-popup.png");
}

}  // namespace
}  // namespace quvel::app::shell
