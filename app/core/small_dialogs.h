#pragma once
// Three small dialogs that several commands open:
//  - CIpaddressDlg "転送先のIPアドレス設定": the address of a transfer's
//    destination, with the recently used addresses; a model without a
//    window (its Qt dialog is in ui/small_dialogs.h), run through
//    DialogViews::runIpAddressDialog;
//  - COcrmessage and OcrMessageBox: a message of two lines with a caption
//    and Yes, No and Cancel buttons labelled by the caller;
//  - CSelectTrnPage "転送の選択": the current page only or all pages.
// The last two are modal dialogs (modal_dialog.h) shown through the
// program's dialog views. Texts are CP932.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/modal_dialog.h"

namespace quvel::app {

class CIpaddressDlg {
 public:
  static constexpr int kTemplateId = 657;
  static constexpr std::string_view kTitle = "転送先のIPアドレス設定";  // UTF-8
  enum : int { kIdAddress = 1943, kIdRecent = 1944, kIdDoNotShow = 1947 };
  // Shown when OK is pressed with the address 0 (UTF-8).
  static constexpr std::string_view kBadAddress = "IPアドレスが正しくありません。\n再度設定してください";

  // The caller's addresses (first octet in the most significant byte, 0
  // ends the list), borrowed for the dialog's life, and their capacity.
  // After OK the chosen address is first, then the others in their order.
  void SetAddressList(std::uint32_t* addresses, int capacity);
  // 1: ask again next time (the check box shows the inverse). Out after OK.
  std::int32_t showFlag = 1;

  // ---- The dialog's life
  // Start: the recent entries up to the first 0, the first one chosen and
  // shown in the address control; the check box from the show flag.
  void start();
  // The user changed the address control.
  void addressEdited(std::uint32_t address);
  // The user chose the recent entry `index`: its text fills the address.
  void recentChosen(int index);
  void setDoNotShow(bool checked) { doNotShow_ = checked; }
  // OK: false for the address 0 (the window shows kBadAddress and puts the
  // focus on the first field); otherwise the list is reordered, the show
  // flag set, and the dialog ends with OK.
  bool accept();

  // ---- What the window shows
  const std::vector<std::string>& recentTexts() const { return recentTexts_; }
  int recentSelection() const { return recentSelection_; }
  std::uint32_t address() const { return address_; }
  bool okEnabled() const { return address_ != 0; }
  bool doNotShow() const { return doNotShow_; }

  // "%d.%d.%d.%d", the most significant byte first.
  static std::string formatAddress(std::uint32_t address);
  // Up to four numbers split at "." fill the address from the most
  // significant byte down (each cut to 8 bits; missing ones stay 0).
  static std::uint32_t parseAddress(std::string_view text);

 private:
  std::uint32_t* addresses_ = nullptr;
  int capacity_ = 0;
  std::vector<std::string> recentTexts_;
  int recentSelection_ = -1;
  std::uint32_t address_ = 0;
  bool doNotShow_ = false;
};

class COcrmessage : public ModalDialog {
 public:
  static constexpr int kTemplateId = 413;
  enum : int { kIdLine1 = 1517, kIdLine2 = 1518 };
  // Buttons: kIdYes (6) "YES", kIdNo (7) "NO", kIdCancel (2) "ｷｬﾝｾﾙ".
  using ModalDialog::ModalDialog;

  std::string line1;
  std::string line2;
  std::string caption;
  // 0 Yes; 1 Yes and Cancel; 2 no button; 3 and 4 Yes, No and Cancel.
  int type = 0;
  // A button's caption; empty keeps its own.
  std::string yesText;
  std::string noText;
  std::string cancelText;
  int result = kIdCancel;

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;
};

// Shows a COcrmessage owned by `parent` (a null caption: the program's
// name): kIdYes, kIdNo or kIdCancel (also Escape and the close box).
int OcrMessageBox(DialogViews& views, ui::WindowRef parent, const std::string& line1, const std::string& line2,
                  const char* caption, int type, const std::string& yesText, const std::string& noText,
                  const std::string& cancelText);

class CSelectTrnPage : public ModalDialog {
 public:
  static constexpr int kTemplateId = 592;
  enum : int { kIdCurrentPage = 1857, kIdAllPages = 1858, kIdDoNotShow = 1856, kIdNote = 1859 };
  using ModalDialog::ModalDialog;

  // In and out (OK): 0 the current page only, 1 all pages.
  std::int32_t choice = 0;
  // Out (OK): the "do not show again" box.
  std::int32_t doNotShow = 0;

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;
};

// The transfer page question through CSelectTrnPage: kIdOk with `allPages`
// and `doNotAskAgain` set, or kIdCancel (both untouched).
int AskTransferPagesDialog(DialogViews& views, ui::WindowRef parent, int& allPages, int& doNotAskAgain);

}  // namespace quvel::app
