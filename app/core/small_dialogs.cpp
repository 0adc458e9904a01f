// The small dialogs: IP address, message with labelled buttons, transfer
// pages (small_dialogs.h).

#include "app/core/small_dialogs.h"

#include <charconv>

#include "app/core/dialog_views.h"
#include "app/core/string_table.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The dialogs' own texts are written here in UTF-8.
std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// Makes one control of a dialog's face. The text is taken by value and moved in, so it must
// already be CP932. The checked mark keeps its default here, and callers with radio buttons or
// check boxes set it on the returned copy.
DialogControl control(int id, ControlRole role, std::string text, bool visible = true) {
  DialogControl c{id, role, std::move(text)};
  c.visible = visible;
  return c;
}

}  // namespace

// ---- CIpaddressDlg

void CIpaddressDlg::SetAddressList(std::uint32_t* addresses, int capacity) {
  addresses_ = addresses;
  // A null list or a capacity below 1 becomes capacity 0, and start and accept test capacity_ or
  // the texts made under it before they touch the pointer.
  capacity_ = addresses != nullptr && capacity > 0 ? capacity : 0;
}

std::string CIpaddressDlg::formatAddress(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::uint32_t CIpaddressDlg::parseAddress(std::string_view text) {
  std::uint32_t address = 0;
  int shift = 24;
  while (shift >= 0) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    unsigned value = 0;
    // The result is not checked: on a part without leading digits, or with a number too big for
    // unsigned, value keeps its 0. Reading stops at the first non-digit, so "12a" counts as 12.
    std::from_chars(part.data(), part.data() + part.size(), value);
    // The mask keeps a large number out of the neighbouring octets: 300 becomes 44.
    address |= (value & 0xFFu) << shift;
    shift -= 8;
    // This must come before remove_prefix: npos + 1 wraps to 0, nothing would be removed, and the
    // last number would be repeated in the remaining octets.
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return address;
}

void CIpaddressDlg::start() {
  recentTexts_.clear();
  // The capacity is tested before the entry is read, so a full list needs no closing 0. Text i
  // always belongs to addresses_[i] at this point.
  for (int i = 0; i < capacity_ && addresses_[i] != 0; ++i) recentTexts_.push_back(formatAddress(addresses_[i]));
  recentSelection_ = recentTexts_.empty() ? -1 : 0;
  address_ = recentTexts_.empty() ? 0 : addresses_[0];
  doNotShow_ = showFlag == 0;
}

void CIpaddressDlg::addressEdited(std::uint32_t address) { address_ = address; }

void CIpaddressDlg::recentChosen(int index) {
  // An index outside the list, such as -1 for no selection, leaves both the selection and the
  // address as they were.
  if (index < 0 || index >= static_cast<int>(recentTexts_.size())) return;
  recentSelection_ = index;
  address_ = parseAddress(recentTexts_[static_cast<std::size_t>(index)]);
}

bool CIpaddressDlg::accept() {
  // Refused before anything is written, so the caller's list and showFlag stay unchanged.
  if (address_ == 0) return false;
  if (capacity_ > 0) {
    // The chosen address first, then the recent entries in their order
    // without it, while there is room; places past the entries stay.
    int at = 0;
    // Overwriting the list while looping is possible because the old entries are read from the
    // texts made in start. With capacity 3 and A, B, C, choosing B gives B, A, C; a new D gives D,
    // A, B and C drops out.
    addresses_[at++] = address_;
    for (const std::string& text : recentTexts_) {
      if (at >= capacity_) break;
      const std::uint32_t entry = parseAddress(text);
      if (entry != address_) addresses_[at++] = entry;
    }
  }
  // Set even when there is no list to reorder.
  showFlag = doNotShow_ ? 0 : 1;
  return true;
}

// ---- COcrmessage

DialogFace COcrmessage::opening() const {
  DialogFace face;
  face.caption = caption;
  // Type 2, and a number outside 0 to 4, leaves all three flags false and so shows no button.
  const bool yes = type == 0 || type == 1 || type == 3 || type == 4;
  const bool no = type == 3 || type == 4;
  const bool cancel = type == 1 || type == 3 || type == 4;
  // Enter presses Yes while it is shown; the dialog has no OK button, so
  // without Yes Enter does nothing.
  face.defaultButton = yes ? kIdYes : kIdOk;
  face.controls.push_back(control(kIdLine1, ControlRole::Message, line1));
  face.controls.push_back(control(kIdLine2, ControlRole::Message, line2));
  // A button the type does not use is still added, only hidden, so the face has the same five
  // controls for every type.
  face.controls.push_back(control(kIdYes, ControlRole::Button, yesText.empty() ? "YES" : yesText, yes));
  face.controls.push_back(control(kIdNo, ControlRole::Button, noText.empty() ? "NO" : noText, no));
  face.controls.push_back(
      control(kIdCancel, ControlRole::Button, cancelText.empty() ? cp932("ｷｬﾝｾﾙ") : cancelText, cancel));
  return face;
}

// Only the three buttons give an answer. It is also stored in result, because OcrMessageBox reads
// it from there after doModal.
std::optional<int> COcrmessage::answer(int id) {
  switch (id) {
    case kIdYes: result = kIdYes; break;
    case kIdNo: result = kIdNo; break;
    case kIdCancel: result = kIdCancel; break;
    default: return std::nullopt;
  }
  return result;
}

int OcrMessageBox(DialogViews& views, ui::WindowRef parent, const std::string& line1, const std::string& line2,
                  const char* caption, int type, const std::string& yesText, const std::string& noText,
                  const std::string& cancelText) {
  COcrmessage box(views, parent);
  box.line1 = line1;
  box.line2 = line2;
  // Only a null caption is replaced by the title; an empty one is kept as it is.
  box.caption = caption != nullptr ? std::string(caption) : loadString(kIdsAppTitle).value_or("");
  box.type = type;
  box.yesText = yesText;
  box.noText = noText;
  box.cancelText = cancelText;
  (void)box.doModal();
  // result starts as kIdCancel, so a dialog that ends without one of its buttons counts as
  // cancelled.
  return box.result;
}

// ---- CSelectTrnPage

DialogFace CSelectTrnPage::opening() const {
  DialogFace face;
  face.caption = cp932("転送の選択");
  DialogControl current = control(kIdCurrentPage, ControlRole::Radio, cp932("現在のページのみを転送する(&C)"));
  // The two tests are opposites, so exactly one radio button starts checked, whatever number
  // choice holds.
  current.checked = choice != 1;
  DialogControl all = control(kIdAllPages, ControlRole::Radio, cp932("すべてのページを転送する(&A)"));
  all.checked = choice == 1;
  DialogControl box = control(kIdDoNotShow, ControlRole::CheckBox, cp932("今後、このダイアログは表示しない(&H)"));
  box.checked = doNotShow != 0;
  face.controls = {
      current,
      all,
      control(kIdNote, ControlRole::Notice,
              cp932("なお、画像リストで複数の画像が選択されている場合は、そのページを転送します。")),
      box,
      control(kIdOk, ControlRole::Button, "OK"),
      control(kIdCancel, ControlRole::Button, cp932("キャンセル")),
  };
  return face;
}

std::optional<int> CSelectTrnPage::answer(int id) {
  if (id == kIdOk) {
    // The members are written on OK alone; Cancel leaves them with their values from before the
    // dialog.
    choice = checked(kIdAllPages) ? 1 : 0;
    doNotShow = checked(kIdDoNotShow) ? 1 : 0;
    return kIdOk;
  }
  if (id == kIdCancel) return kIdCancel;
  return std::nullopt;
}

int AskTransferPagesDialog(DialogViews& views, ui::WindowRef parent, int& allPages, int& doNotAskAgain) {
  CSelectTrnPage dialog(views, parent);
  // Any nonzero value is brought to 1, since opening compares choice with 1. doNotAskAgain is not
  // passed in, so the check box starts unchecked.
  dialog.choice = allPages != 0 ? 1 : 0;
  if (dialog.doModal() != kIdOk) return kIdCancel;
  allPages = dialog.choice;
  doNotAskAgain = dialog.doNotShow;
  return kIdOk;
}

}  // namespace quvel::app
