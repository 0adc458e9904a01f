// Message boxes by string id (message_boxes.h).

#include "app/core/message_boxes.h"

#include "app/core/sjis_text.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr std::size_t kCaptionBytes = 127;
constexpr std::size_t kWarningBytes = 127;
constexpr std::size_t kFormattedBytes = 159;
constexpr std::size_t kConfirmBytes = 387;

constexpr std::string_view kDialogCannotOpen = "ﾀﾞｲｱﾛｸﾞが開けません";  // UTF-8

// Holds the one window that mainWindow and setMainWindow share; the reference lets the setter
// write to it.
ui::WindowRef& mainWindowRef() {
  static ui::WindowRef window = nullptr;
  return window;
}

ui::MessageIcon iconOf(std::uint16_t boxType) {
  // The icon is one hex digit compared as a whole, not bit by bit: 0x30 is the warning, although
  // it contains the bits of 0x10 and 0x20.
  switch (boxType & 0x00F0) {
    case kMbIconError:
      return ui::MessageIcon::Error;
    case kMbIconQuestion:
      return ui::MessageIcon::Question;
    case kMbIconWarning:
      return ui::MessageIcon::Warning;
    case kMbIconInformation:
      return ui::MessageIcon::Information;
    default:
      return ui::MessageIcon::None;
  }
}

ui::MessageButtons buttonsOf(std::uint16_t boxType) {
  // The default-button digit matters only for OK/Cancel and Yes/No; the other button sets ignore
  // it.
  const bool secondIsDefault = (boxType & 0x0F00) == kMbDefButton2;
  switch (boxType & 0x000F) {
    case kMbOkCancel:
      return secondIsDefault ? ui::MessageButtons::OkCancelDefaultCancel : ui::MessageButtons::OkCancel;
    case kMbYesNoCancel:
      return ui::MessageButtons::YesNoCancel;
    case kMbYesNo:
      return secondIsDefault ? ui::MessageButtons::YesNoDefaultNo : ui::MessageButtons::YesNo;
    // Takes kMbOk as well as button values that have no case here.
    default:
      return ui::MessageButtons::Ok;
  }
}

// Looked up anew for each box; without a title string the caption is empty.
std::string caption() { return std::string(cutCp932(loadString(kIdsAppTitle).value_or(""), kCaptionBytes)); }

// The ranges include both ends; codes between them, such as 12 or 0x100C, are not listed and so
// stay silent.
bool listedDialogError(std::uint32_t code) {
  return (code >= 1 && code <= 11) || (code >= 0x1001 && code <= 0x100B) || code == 0x2001 ||
         (code >= 0x3001 && code <= 0x3003) || code == 0xFFFF;
}

}  // namespace

ui::WindowRef mainWindow() { return mainWindowRef(); }

void setMainWindow(ui::WindowRef window) { mainWindowRef() = window; }

int showMessageBox(ui::WindowRef owner, std::string_view text, std::uint16_t boxType) {
  // The one way to the user-interface port in these functions: the box type is split into icon and
  // buttons, and the text goes on uncut, so callers apply their own limits.
  return static_cast<int>(ui::engineUi().messageBox(owner, text, caption(), iconOf(boxType), buttonsOf(boxType)));
}

int ShowWarningByIdFor(StringId id, ui::WindowRef owner) {
  const std::optional<std::string> text = loadString(id);
  // Only a missing string leads here; one that exists but is empty still gets the warning icon.
  if (!text) return showMessageBox(owner, "", kMbIconError);
  return showMessageBox(owner, cutCp932(*text, kWarningBytes), kMbIconWarning);
}

void ShowWarningById(StringId id) { ShowWarningByIdFor(id, mainWindow()); }

int ShowFormattedMessage(ui::WindowRef owner, std::uint16_t boxType, StringId id,
                         std::initializer_list<MessageArg> values) {
  // Filled in before it is cut, so the inserted values count towards the 159 bytes. A missing
  // string acts as an empty format and the box still appears.
  const std::string message = formatMessage(loadString(id).value_or(""), values);
  return showMessageBox(owner, cutCp932(message, kFormattedBytes), boxType);
}

int ConfirmWithPrefixedText(ui::WindowRef owner, StringId id, std::string_view prefix) {
  const std::optional<std::string> text = loadString(id);
  // 0 is not a button result, so a caller must not take it for consent; the prefix alone is never
  // shown.
  if (!text) return 0;
  const std::string message = std::string(prefix) + *text;
  // The type adds up to 0x0131, which iconOf and buttonsOf split into 0x30, 0x01 and 0x0100. The
  // limit covers prefix and string together, so a long prefix cuts off the end of the question.
  return showMessageBox(owner, cutCp932(message, kConfirmBytes), kMbOkCancel | kMbIconWarning | kMbDefButton2);
}

void ShowCommonDialogError(ui::WindowRef owner, std::uint32_t errorCode) {
  (void)owner;  // the box has no owner, as the dialog that failed has none
  if (!listedDialogError(errorCode)) return;
  // The text is UTF-8 in the source while showMessageBox takes CP932, hence the conversion.
  showMessageBox(nullptr, utf8ToCp932(kDialogCannotOpen, Unconvertible::Replace).value_or(""), kMbOk);
}

}  // namespace quvel::app
