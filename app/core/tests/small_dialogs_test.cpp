// The small dialogs without a screen: the IP address list and its
// reordering, the message box's buttons by type, the transfer page choice.

#include <gtest/gtest.h>

#include <array>

#include "app/core/headless_dialog_views.h"
#include "app/core/small_dialogs.h"
#include "app/core/string_table.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

// Tests the address list as a plain model, and the message box and page choice as modal dialogs
// run through HeadlessDialogViews. For the modal ones, answer queues the control changes and the
// button press before the call, because the dialog runs to its end inside that call. Afterwards
// the recorded face shows what the dialog displayed, and the return value and output arguments
// show what it gave back.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

constexpr std::uint32_t ip(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

constexpr std::uint32_t kA = ip(10, 0, 0, 1), kB = ip(192, 168, 1, 20), kC = ip(172, 16, 254, 3),
                        kD = ip(8, 8, 4, 4), kE = ip(1, 2, 3, 4), kF = ip(203, 0, 113, 9);

TEST(IpAddressDialog, FormatsAndParsesMostSignificantByteFirst) {
  EXPECT_EQ(CIpaddressDlg::formatAddress(kB), "192.168.1.20");
  EXPECT_EQ(CIpaddressDlg::parseAddress("192.168.1.20"), kB);
  EXPECT_EQ(CIpaddressDlg::parseAddress("10.1"), ip(10, 1, 0, 0)) << "missing numbers stay 0";
  EXPECT_EQ(CIpaddressDlg::parseAddress("1.2.3.4.5"), kE) << "past four numbers nothing is read";
}

TEST(IpAddressDialog, StartsFromTheListUpToTheFirstZero) {
  // The zero in third place ends the list, so kD behind it is not offered.
  std::array<std::uint32_t, 5> list{kA, kB, 0, kD, 0};
  CIpaddressDlg dialog;
  dialog.SetAddressList(list.data(), 5);
  dialog.showFlag = 0;
  dialog.start();
  EXPECT_EQ(dialog.recentTexts(), (std::vector<std::string>{"10.0.0.1", "192.168.1.20"}));
  EXPECT_EQ(dialog.recentSelection(), 0);
  EXPECT_EQ(dialog.address(), kA);
  EXPECT_TRUE(dialog.okEnabled());
  EXPECT_TRUE(dialog.doNotShow()) << "the box shows the inverse of the show flag";

  // An empty list: OK disabled, the address control empty.
  std::array<std::uint32_t, 5> empty{};
  CIpaddressDlg fresh;
  fresh.SetAddressList(empty.data(), 5);
  fresh.start();
  EXPECT_TRUE(fresh.recentTexts().empty());
  EXPECT_EQ(fresh.address(), 0u);
  EXPECT_FALSE(fresh.okEnabled());
  EXPECT_FALSE(fresh.doNotShow());
  EXPECT_FALSE(fresh.accept()) << "OK with the address 0 is refused";
  EXPECT_EQ(empty, (std::array<std::uint32_t, 5>{}));
}

TEST(IpAddressDialog, OkPutsTheChosenAddressFirst) {
  struct Case {
    const char* what;
    std::array<std::uint32_t, 5> before;
    int chosen;              // a recent entry, or -1: typed
    std::uint32_t typed;
    std::array<std::uint32_t, 5> after;
  };
  // The chosen address moves to the front and the entries before its old place shift down by one.
  // In the first row kA and kB move while kD and kE stay. An address already listed is moved, not
  // added twice. In the last row the three resulting entries fill places 0 to 2, overwriting the
  // zero, and kD and kE remain behind them.
  const Case cases[] = {
      {"third of five chosen", {kA, kB, kC, kD, kE}, 2, 0, {kC, kA, kB, kD, kE}},
      {"a new address pushes the last out", {kA, kB, kC, kD, kE}, -1, kF, {kF, kA, kB, kC, kD}},
      {"a typed address equal to an entry", {kA, kB, kC, 0, 0}, -1, kB, {kB, kA, kC, 0, 0}},
      {"places past the entries keep their values", {kA, kB, 0, kD, kE}, -1, kF, {kF, kA, kB, kD, kE}},
  };
  for (const Case& c : cases) {
    // OK writes through the pointer given to SetAddressList, so each case works on its own copy,
    // which must live as long as the dialog uses it.
    std::array<std::uint32_t, 5> list = c.before;
    CIpaddressDlg dialog;
    dialog.SetAddressList(list.data(), 5);
    dialog.start();
    if (c.chosen >= 0) {
      dialog.recentChosen(c.chosen);
    } else {
      dialog.addressEdited(c.typed);
    }
    dialog.setDoNotShow(true);
    ASSERT_TRUE(dialog.accept()) << c.what;
    EXPECT_EQ(list, c.after) << c.what;
    EXPECT_EQ(dialog.showFlag, 0) << c.what;
  }
}

class SmallDialogsTest : public ::testing::Test {
 protected:
  // Needs at least one dialog to have run, since back() on an empty list is undefined.
  const HeadlessDialogViews::ModalRecord& last() const { return views_.modalDialogs().back(); }
  std::vector<int> visibleButtons() const {
    std::vector<int> ids;
    // The ids come in the order of the face's controls, so the comparison also fixes the order of
    // the buttons.
    for (const DialogControl& c : last().face.controls) {
      if (c.role == ControlRole::Button && c.visible) ids.push_back(c.id);
    }
    return ids;
  }

  ui::HeadlessEngineUi port_;
  HeadlessDialogViews views_{port_};
};

TEST_F(SmallDialogsTest, MessageBoxShowsTheButtonsOfItsType) {
  struct Case {
    int type;
    std::vector<int> buttons;
    int press;
    int result;
  };
  // Types 3 and 4 show the same three buttons. Type 2 shows none, so both of its rows end in
  // Cancel whatever the script presses.
  const Case cases[] = {
      {0, {kIdYes}, kIdYes, kIdYes},
      {1, {kIdYes, kIdCancel}, kIdCancel, kIdCancel},
      {2, {}, kIdCancel, kIdCancel},  // Escape: no button to press
      {3, {kIdYes, kIdNo, kIdCancel}, kIdNo, kIdNo},
      {4, {kIdYes, kIdNo, kIdCancel}, kIdYes, kIdYes},
      {2, {}, kIdYes, kIdCancel},  // a hidden Yes cannot be pressed: the script runs out, Cancel
  };
  for (const Case& c : cases) {
    views_.answer(c.press);
    EXPECT_EQ(OcrMessageBox(views_, nullptr, "a", "b", "cap", c.type, "", "", ""), c.result) << c.type;
    EXPECT_EQ(visibleButtons(), c.buttons) << c.type;
  }
}

TEST_F(SmallDialogsTest, MessageBoxTextsAndCaption) {
  views_.answer(kIdYes);
  // Only the first button gets a text of its own. Type 3 is used so that all three buttons are
  // visible.
  EXPECT_EQ(OcrMessageBox(views_, nullptr, sjis("一行目"), sjis("二行目"), nullptr, 3, sjis("保存"), "", ""), kIdYes);
  const DialogFace& face = last().face;
  EXPECT_EQ(face.caption, loadString(kIdsAppTitle).value_or("?")) << "no caption: the program's name";
  EXPECT_EQ(face.control(COcrmessage::kIdLine1)->text, sjis("一行目"));
  EXPECT_EQ(face.control(COcrmessage::kIdLine2)->text, sjis("二行目"));
  EXPECT_EQ(face.control(kIdYes)->text, sjis("保存"));
  EXPECT_EQ(face.control(kIdNo)->text, "NO") << "an empty text keeps the button's own";
  EXPECT_EQ(face.control(kIdCancel)->text, sjis("ｷｬﾝｾﾙ"));
}

TEST_F(SmallDialogsTest, TransferPageChoice) {
  int all = 1;
  int doNotAsk = 0;
  // Opens on the caller's choice; OK reads the radio group and the box.
  views_.answer(kIdOk, {{CSelectTrnPage::kIdCurrentPage, true}, {CSelectTrnPage::kIdDoNotShow, true}});
  EXPECT_EQ(AskTransferPagesDialog(views_, nullptr, all, doNotAsk), kIdOk);
  // The face is recorded as the dialog opened, so it still shows the caller's choice although the
  // script then picked the current page.
  EXPECT_TRUE(last().face.control(CSelectTrnPage::kIdAllPages)->checked);
  EXPECT_EQ(last().face.caption, sjis("転送の選択"));
  EXPECT_EQ(all, 0);
  EXPECT_EQ(doNotAsk, 1);

  // Cancel leaves both as they were.
  views_.answer(kIdCancel, {{CSelectTrnPage::kIdAllPages, true}});
  EXPECT_EQ(AskTransferPagesDialog(views_, nullptr, all, doNotAsk), kIdCancel);
  EXPECT_EQ(all, 0);
  EXPECT_EQ(doNotAsk, 1);
}

}  // namespace
}  // namespace quvel::app
