// The program's message and confirmation dialogs (message_dialogs.h).

#include "app/core/message_dialogs.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "app/core/dialog_views.h"
#include "app/core/string_table.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The dialogs' own texts are written here in UTF-8.
std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

std::string programName() { return loadString(kIdsAppTitle).value_or(""); }

DialogControl icon(int id) { return {id, ControlRole::Icon, {}}; }

// Takes its value as CP932 already, unlike button and checkBox, which convert UTF-8 labels;
// passing a UTF-8 literal here needs cp932() first.
DialogControl text(int id, ControlRole role, std::string value, bool visible = true) {
  DialogControl c{id, role, std::move(value)};
  c.visible = visible;
  return c;
}

// A disabled button stays in the list of controls, so the dialog keeps its layout.
DialogControl button(int id, std::string_view utf8, bool enabled = true) {
  DialogControl c{id, ControlRole::Button, cp932(utf8)};
  c.enabled = enabled;
  return c;
}

DialogControl checkBox(int id, std::string_view utf8, bool checked) {
  DialogControl c{id, ControlRole::CheckBox, cp932(utf8)};
  c.checked = checked;
  return c;
}

// The opening both duplicate and overwrite questions share: the message,
// the exclamation icon and sound, the program's name as the caption.
DialogFace judgeFace(const std::string& message, ControlRole messageRole, int defaultButton) {
  DialogFace face;
  face.caption = programName();
  face.icon = DialogIcon::Exclamation;
  face.beep = true;
  face.defaultButton = defaultButton;
  face.controls.push_back(icon(CJudgeDlg::kIdIcon));
  // The ids are those of CJudgeDlg, yet they serve CJudge2Dlg too, because both declare 1619 for
  // the message and 1624 for the icon. If one enum changes, this shared opening no longer fits
  // both.
  face.controls.push_back(text(CJudgeDlg::kIdMessage, messageRole, message));
  return face;
}

}  // namespace

// ---- CAlertDlg

DialogFace CAlertDlg::opening() const {
  DialogFace face;
  face.caption = cp932("再認識の確認");
  face.icon = DialogIcon::Exclamation;
  face.beep = true;
  // kIdOverwrite is the same id as kIdOk, so the default button is the one that overwrites the
  // existing result.
  face.defaultButton = kIdOverwrite;
  // An empty message is replaced by the built-in question; one from the caller is shown as it is.
  // Skip is greyed rather than removed when skipAllowed is 0.
  face.controls = {
      icon(kIdIcon),
      text(kIdMessage, ControlRole::Message,
           message.empty() ? cp932("すでに認識結果が存在しています。\n上書き／追加しますか？") : message),
      button(kIdOverwrite, "上書き(&O)"),
      button(kIdAdd, "追加(&A)"),
      button(kIdSkip, "スキップ(&S)", skipAllowed != 0),
      button(kIdCancel, "キャンセル"),
  };
  return face;
}

// Overwrite, add and skip all end with kIdOk, so the modal result alone cannot tell them apart:
// `result` carries the choice and is set before the return. Other ids leave it unchanged.
std::optional<int> CAlertDlg::answer(int id) {
  switch (id) {
    case kIdOverwrite: result = 1; return kIdOk;
    case kIdAdd: result = 2; return kIdOk;
    case kIdSkip: result = 3; return kIdOk;
    case kIdCancel: result = -1; return kIdCancel;
    default: return std::nullopt;
  }
}

// ---- CAlertWithHelp

std::string helpTopicUrl(std::string_view helpTopic) {
  // The empty result lets the Help button do nothing when the caller gave no topic.
  if (helpTopic.empty()) return {};
  const std::string utf8 = cp932ToUtf8(helpTopic, Unconvertible::Replace).value_or("");
  std::filesystem::path page;
  const std::size_t split = utf8.find("::/");
  if (split == std::string::npos) {
    page = std::filesystem::path(utf8);
  } else {
    // The separator's three characters are dropped and the parts joined as a path:
    // "/help::/a/b.htm" becomes "/help/a/b.htm".
    page = std::filesystem::path(utf8.substr(0, split)) / utf8.substr(split + 3);
  }
  // Passing an error code keeps absolute() from throwing, for instance when the working folder is
  // gone; the path is then used as given.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(page, error);
  // Normalising works on the text alone, so "." and ".." are folded without looking at the disk or
  // following links.
  const std::string local = (error ? page : absolute).lexically_normal().string();
  // Full encoding turns Japanese file names into plain ASCII: "エ" becomes %E3%82%A8.
  return QUrl::fromLocalFile(QString::fromStdString(local)).toString(QUrl::FullyEncoded).toStdString();
}

DialogFace CAlertWithHelp::opening() const {
  DialogFace face;
  face.caption = programName();
  face.icon = DialogIcon::Exclamation;
  face.controls = {
      text(kIdMessage, ControlRole::Message, message),
      button(kIdOk, "OK"),
      button(kIdHelp, "ヘルプ"),
      icon(kIdIcon),
  };
  return face;
}

std::optional<int> CAlertWithHelp::answer(int id) {
  // Opening the page returns no modal result, since asking for help does not answer the message;
  // only OK and Cancel do.
  if (id == kIdHelp) {
    const std::string url = helpTopicUrl(helpTopic);
    if (!url.empty()) views().modalDialogView().openHelpPage(url);
    return std::nullopt;
  }
  if (id == kIdOk || id == kIdCancel) return id;
  return std::nullopt;
}

// ---- CJudge2Dlg, CJudgeDlg

DialogFace CJudge2Dlg::opening() const {
  // Uses the MessageEdit role for the text, where CJudgeDlg uses the plain Message role.
  DialogFace face = judgeFace(message, ControlRole::MessageEdit, kIdOk);
  face.controls.push_back(button(kIdOk, "OK"));
  face.controls.push_back(button(kIdIgnoreAll, "すべて無視(&A)"));
  face.controls.push_back(button(kIdCancel, "キャンセル"));
  return face;
}

std::optional<int> CJudge2Dlg::answer(int id) {
  switch (id) {
    case kIdOk: return kIdOk;
    // The control's id, 1631, is turned into the general result kIdIgnore, so callers never see
    // control numbers.
    case kIdIgnoreAll: return kIdIgnore;
    case kIdCancel: return kIdCancel;
    default: return std::nullopt;
  }
}

DialogFace CJudgeDlg::opening() const {
  DialogFace face = judgeFace(message, ControlRole::Message, kIdYesButton);
  face.controls.push_back(button(kIdYesButton, "はい(&Y)"));
  face.controls.push_back(button(kIdAllButton, "すべて上書き(&A)"));
  face.controls.push_back(button(kIdNoButton, "いいえ(&N)"));
  face.controls.push_back(button(kIdCancelButton, "キャンセル"));
  return face;
}

// The four buttons have ids of their own, 1615 to 1618, which are mapped here to results the
// caller can test.
std::optional<int> CJudgeDlg::answer(int id) {
  switch (id) {
    case kIdYesButton: return kIdYes;
    case kIdAllButton: return kResultOverwriteAll;
    case kIdNoButton: return kIdNo;
    // Two ids give one result: the dialog's own Cancel button, 1618, and the general kIdCancel,
    // which no button of this dialog carries.
    case kIdCancelButton:
    case kIdCancel: return kIdCancel;
    default: return std::nullopt;
  }
}

// ---- COnceMessage

DialogFace COnceMessage::opening() const {
  DialogFace face;
  face.caption = title;
  face.icon = DialogIcon::Information;
  // Any nonzero doNotShowAgain opens with the box ticked. The title and message are the caller's
  // CP932 texts and are not converted.
  face.controls = {
      icon(kIdStatic),
      text(kIdMessage, ControlRole::Message, message),
      checkBox(kIdDoNotShow, "今後、このダイアログは表示しない(&H)", doNotShowAgain != 0),
      button(kIdOk, "OK"),
  };
  return face;
}

std::optional<int> COnceMessage::answer(int id) {
  if (id == kIdOk) {
    // Written as exactly 1 or 0, so a caller's other nonzero value does not survive OK; on Cancel
    // the member keeps what it held.
    doNotShowAgain = checked(kIdDoNotShow) ? 1 : 0;
    return kIdOk;
  }
  if (id == kIdCancel) return kIdCancel;  // Escape and the close box: the box is not read
  return std::nullopt;
}

// ---- CPopCommandDlg

int CPopCommandDlg::shownButtons() const { return std::clamp<int>(buttonCount, 0, kMaxButtons); }

// Builds a fixed set of controls and hides what is not needed. shownButtons limits the caller's
// count, so -1 acts as 0 and 7 as 4, which keeps the array accesses below in range.
DialogFace CPopCommandDlg::opening() const {
  DialogFace face;
  face.caption = caption;
  face.icon = DialogIcon::Information;
  face.defaultButton = kIdOk;
  face.controls.push_back(icon(kIdStatic));
  face.controls.push_back(text(kIdMessage, ControlRole::Message, message, !message.empty()));
  DialogControl noticeText = text(kIdNotice, ControlRole::Notice, notice, !notice.empty());
  noticeText.bold = true;
  face.controls.push_back(noticeText);
  // Runs over all four slots, not just those in use. Slot k has ids 1907 + k and 1913 + k, so slot
  // 2 has 1909 and 1915. A fifth slot would collide with kIdMessage (1911) and kIdNotice (1917).
  for (int k = 0; k < kMaxButtons; ++k) {
    const bool shown = k < shownButtons();
    DialogControl choice{kIdFirstButton + k, ControlRole::ChoiceButton, shown ? buttonTexts[k] : std::string()};
    choice.visible = shown;
    // A disabled choice remains visible, as does its explanation; an unused slot is both hidden
    // and disabled.
    choice.enabled = shown && buttonDisabled[k] == 0;
    face.controls.push_back(choice);
    face.controls.push_back(text(kIdFirstExplanation + k, ControlRole::Explanation,
                                 shown ? explanations[k] : std::string(), shown && !explanations[k].empty()));
  }
  // Starts unticked whatever doNotShowAgain holds, unlike the box in COnceMessage.
  face.controls.push_back(checkBox(kIdDoNotShow, "今後、このダイアログは表示しない", false));
  // Hidden but still listed, because defaultButton names it: Enter then has a target that chooses
  // no mode.
  DialogControl ok = button(kIdOk, "OK");
  ok.visible = false;
  face.controls.push_back(ok);
  face.controls.push_back(button(kIdCancel, "キャンセル"));
  return face;
}

std::optional<int> CPopCommandDlg::answer(int id) {
  // The upper bound follows the buttons shown: with two, only 1907 and 1908 are accepted. This
  // also keeps the index into buttonValues below four.
  if (id >= kIdFirstButton && id < kIdFirstButton + shownButtons()) {
    // The caller's value is returned, not the button's position: with values {5, 9}, id 1908 gives
    // index 1 and so 9.
    result = buttonValues[id - kIdFirstButton];
    doNotShowAgain = checked(kIdDoNotShow) ? 1 : 0;
    return kIdOk;
  }
  // `result` keeps the caller's earlier value here, and OK returns the same kIdOk as a mode
  // button. To tell them apart, preset `result` to a number not among buttonValues.
  if (id == kIdOk || id == kIdCancel) return id;
  return std::nullopt;
}

}  // namespace quvel::app
