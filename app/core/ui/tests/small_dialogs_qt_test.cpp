// The small dialogs clicked through offscreen: the IP address dialog over
// its model, the message box and the transfer page choice through the
// program's Qt dialog views; their pictures (ip_address.png,
// ocr_message.png, select_transfer_page.png in $QUVEL_SCREENSHOT_DIR).

#include "app/core/ui/small_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>

#include "app/core/ui/message_dialog.h"
#include "app/core/ui/qt_dialog_views.h"
#include "app/core/ui/tests/dialog_picture.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

using test::saveDialogPicture;

// Runs the small dialogs modally through QtDialogViews and works them from a timer that fires
// inside the dialog's own event loop. whenShown() must come before the call that opens the dialog,
// because that call returns only once the dialog has closed. Results come back as the closing
// button's id and through the arguments passed in. Message texts are handed over as CP932, and
// sjis() throws if a text cannot be converted.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// Puts the first number in the top byte, so ip(10, 0, 0, 1) is 0x0A000001. Each part must be at
// most 255 or it spills into its neighbour.
constexpr std::uint32_t ip(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

void whenShown(std::function<void(QDialog&)> work) {
  // The zero timer waits for the next pass of an event loop, which is the modal dialog's. It fires
  // once, so each dialog needs its own call, and the work is copied because it runs after this
  // function has returned.
  QTimer::singleShot(0, [work] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    work(*dialog);
  });
}

TEST(SmallDialogsQt, IpAddressChosenFromTheRecentList) {
  // The zeros are empty places, so the recent list offers three entries out of five.
  std::array<std::uint32_t, 5> list{ip(10, 0, 0, 1), ip(10, 0, 0, 2), ip(10, 0, 0, 3), 0, 0};
  CIpaddressDlg model;
  model.SetAddressList(list.data(), 5);
  QtDialogViews views;
  whenShown([](QDialog& d) {
    auto* ok = d.findChild<QPushButton*>(QStringLiteral("ok"));
    auto* recent = d.findChild<QComboBox*>(QStringLiteral("1944"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(recent->count(), 3);
    EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("1943.3"))->value(), 1);
    // Choosing the third entry fills the fields; clearing them disables OK.
    recent->setCurrentIndex(2);
    // Setting the index from code does not count as a user's choice, so the signal that fills the
    // fields is emitted by hand.
    emit recent->activated(2);
    EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("1943.3"))->value(), 3);
    d.findChild<QSpinBox*>(QStringLiteral("1943.0"))->setValue(0);
    d.findChild<QSpinBox*>(QStringLiteral("1943.3"))->setValue(0);
    EXPECT_FALSE(ok->isEnabled());
    // The address is restored because a disabled OK ignores the click, and the modal call would
    // then not return.
    d.findChild<QSpinBox*>(QStringLiteral("1943.0"))->setValue(10);
    d.findChild<QSpinBox*>(QStringLiteral("1943.3"))->setValue(3);
    d.findChild<QCheckBox*>(QStringLiteral("1947"))->setChecked(true);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(views.runIpAddressDialog(model, nullptr), kIdOk);
  // The chosen address moves to the front without being duplicated and the others shift down: 1,
  // 2, 3 becomes 3, 1, 2, with the empty places still last.
  EXPECT_EQ(list, (std::array<std::uint32_t, 5>{ip(10, 0, 0, 3), ip(10, 0, 0, 1), ip(10, 0, 0, 2), 0, 0}));
  // Ticking box 1947 is what turns the flag to 0.
  EXPECT_EQ(model.showFlag, 0);
}

TEST(SmallDialogsQt, MessageBoxTypeTwoHasNoButtonAndEscapeCancels) {
  QtDialogViews views;
  whenShown([](QDialog& d) {
    for (int id : {kIdYes, kIdNo, kIdCancel}) {
      EXPECT_FALSE(d.findChild<QPushButton*>(QString::number(id))->isVisible()) << id;
    }
    // With all three buttons hidden, Escape is how the test closes the box, and it counts as
    // Cancel.
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(OcrMessageBox(views, nullptr, sjis("処理中です。"), sjis("しばらくお待ちください。"), nullptr, 2, "", "", ""),
            kIdCancel);
}

TEST(SmallDialogsQt, TransferPageChoiceByRadioButton) {
  QtDialogViews views;
  whenShown([](QDialog& d) {
    EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("1857"))->isChecked());
    d.findChild<QRadioButton*>(QStringLiteral("1858"))->click();
    QTest::mouseClick(d.findChild<QPushButton*>(QString::number(kIdOk)), Qt::LeftButton);
  });
  int all = 0;
  int doNotAsk = 0;
  EXPECT_EQ(AskTransferPagesDialog(views, nullptr, all, doNotAsk), kIdOk);
  // Button 1857, checked at first, stands for 0, and 1858 for 1.
  EXPECT_EQ(all, 1);
  EXPECT_EQ(doNotAsk, 0);
}

TEST(SmallDialogsQt, Screenshots) {
  std::array<std::uint32_t, 5> list{ip(192, 168, 10, 21), ip(192, 168, 10, 35), ip(10, 1, 2, 200), 0, 0};
  CIpaddressDlg model;
  model.SetAddressList(list.data(), 5);
  IpAddressDialog ipDialog(model);
  saveDialogPicture(ipDialog, "ip_address.png");

  QtDialogViews views;
  whenShown([](QDialog& d) { saveDialogPicture(d, "ocr_message.png"); });
  (void)OcrMessageBox(views, nullptr, sjis("認識結果が保存されていません。"), sjis("保存してから終了しますか？"),
                      nullptr, 3, sjis("保存する"), sjis("保存しない"), "");
  // Set only after the message box has returned, since the timer takes whichever modal dialog is
  // active when it fires.
  whenShown([](QDialog& d) { saveDialogPicture(d, "select_transfer_page.png"); });
  int all = 0;
  int doNotAsk = 0;
  (void)AskTransferPagesDialog(views, nullptr, all, doNotAsk);
}

}  // namespace
}  // namespace quvel::app
