#pragma once
// The program's message and confirmation dialogs, where a question needs
// more than OK and Cancel: re-recognition (overwrite, add, skip), a message
// with help, the duplicate and overwrite questions with an "all" answer, a
// message that need not be shown again and the choice of a transfer mode.
//
// Each is constructed with the program's dialog views and an optional
// parent window, has its public members filled in by the caller and is run
// with doModal(); the modal result and the output members are read after.
// Texts are CP932. Plain messages stay the UI port's messageBox.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/modal_dialog.h"

namespace quvel::app {

// The id of a control nobody addresses (a fixed icon).
inline constexpr int kIdStatic = -1;

// Asks before recognising a page that already has a result again.
class CAlertDlg : public ModalDialog {
 public:
  enum : int { kIdIcon = 1639, kIdMessage = 1378, kIdOverwrite = kIdOk, kIdAdd = 1376, kIdSkip = 1377 };
  using ModalDialog::ModalDialog;

  std::int16_t result = -1;      // out: 1 overwrite, 2 add, 3 skip, -1 cancelled
  std::string message;           // empty: the dialog's own question stays
  std::int32_t skipAllowed = 1;  // 0 greys Skip

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;
};

// A message with a Help button that opens a page of the program's help.
class CAlertWithHelp : public ModalDialog {
 public:
  enum : int { kIdMessage = 1901, kIdHelp = 1902, kIdIcon = 1903 };
  using ModalDialog::ModalDialog;

  std::string message;
  // The help's folder, "::/" and the page's path inside it:
  // "/usr/share/quvel/help::/エラーメッセージ/msg_07.htm".
  std::string helpTopic;

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;
};

// The file URL of the help page `helpTopic` (CP932, "<help folder>::/<page>";
// without "::/" the whole text names the page), with a relative folder taken
// from the working folder; empty for an empty topic.
std::string helpTopicUrl(std::string_view helpTopic);

// A duplicate found while reading: OK skips it (1), ignore all (5) skips it
// and every later one, Cancel (2) stops.
class CJudge2Dlg : public ModalDialog {
 public:
  enum : int { kIdMessage = 1619, kIdIcon = 1624, kIdIgnoreAll = 1631 };
  using ModalDialog::ModalDialog;

  std::string message;

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;
};

// An existing file: yes overwrites it (6), overwrite all (10) it and every
// later one, no skips it (7), Cancel (2) stops.
class CJudgeDlg : public ModalDialog {
 public:
  enum : int { kIdMessage = 1619, kIdIcon = 1624, kIdYesButton = 1615, kIdAllButton = 1616, kIdNoButton = 1617,
               kIdCancelButton = 1618 };
  static constexpr int kResultOverwriteAll = 10;
  using ModalDialog::ModalDialog;

  std::string message;

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;
};

// A message with a "do not show again" check box.
class COnceMessage : public ModalDialog {
 public:
  enum : int { kIdMessage = 1904, kIdDoNotShow = 1856 };
  using ModalDialog::ModalDialog;

  std::string title;
  std::string message;
  std::int32_t doNotShowAgain = 0;  // in: the box's first state; out (OK): the box

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;
};

// The choice between up to four transfer modes, with a "do not show again"
// check box. Pressing mode button k ends it with OK, the value of button k
// in `result` and the box in `doNotShowAgain`; the hidden OK (Enter away
// from the buttons) ends it with OK and sets neither; Cancel sets neither.
class CPopCommandDlg : public ModalDialog {
 public:
  static constexpr int kMaxButtons = 4;
  enum : int { kIdFirstButton = 1907, kIdMessage = 1911, kIdDoNotShow = 1912, kIdFirstExplanation = 1913,
               kIdNotice = 1917 };
  using ModalDialog::ModalDialog;

  std::int32_t buttonCount = 0;  // 1 to 4; more shows four
  std::array<std::int32_t, kMaxButtons> buttonValues{};
  std::string caption;
  std::array<std::string, kMaxButtons> buttonTexts;
  std::array<std::string, kMaxButtons> explanations;  // empty: none beside the button
  std::string message;
  std::string notice;  // shown bold
  std::int32_t result = 0;
  std::array<std::int32_t, kMaxButtons> buttonDisabled{};
  std::int32_t doNotShowAgain = 0;

 protected:
  DialogFace opening() const override;
  std::optional<int> answer(int id) override;

 private:
  int shownButtons() const;
};

}  // namespace quvel::app
