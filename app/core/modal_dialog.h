#pragma once
// A modal dialog of the program without a window: what it shows when it
// opens (its face: caption, controls by id, icon, sound) and what each
// answer does. A view (ModalDialogView) puts the face on the screen, hands
// the user's clicks back and returns once the dialog has ended; the caller
// then reads the modal result and the dialog's output members.

#include <optional>
#include <string>
#include <vector>

#include "app/core/dialog_results.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

class DialogViews;

// What a control is, for the view's layout.
enum class ControlRole {
  Icon,          // the dialog's icon
  Message,       // the message text
  MessageEdit,   // the message text in a read-only edit box
  Notice,        // a notice line below the message
  ChoiceButton,  // one of a column of choices, with its explanation beside it
  Explanation,   // the explanation beside the choice button before it
  CheckBox,
  Radio,         // one of the dialog's radio buttons (one group per dialog)
  Button,        // a button of the row at the bottom
};

enum class DialogIcon { None, Exclamation, Information };

struct DialogControl {
  int id = 0;
  ControlRole role = ControlRole::Button;
  std::string text;  // CP932; a mnemonic is written "&O"
  bool visible = true;
  bool enabled = true;
  bool bold = false;
  bool checked = false;  // check boxes and radio buttons
};

struct DialogFace {
  std::string caption;  // CP932
  DialogIcon icon = DialogIcon::None;
  bool beep = false;  // the exclamation sound plays on opening
  // The button Enter presses when no button has the focus (it may be hidden).
  int defaultButton = kIdOk;
  std::vector<DialogControl> controls;  // in the order of the dialog's tab stops

  const DialogControl* control(int id) const;
  DialogControl* control(int id);
};

class ModalDialog {
 public:
  // `parent` owns the dialog's window (null: the view's choice).
  explicit ModalDialog(DialogViews& views, ui::WindowRef parent = nullptr);
  virtual ~ModalDialog();
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Opens the dialog from the members the caller filled in, runs it and
  // returns the modal result.
  int doModal();

  // ---- For the view, while doModal runs
  const DialogFace& face() const { return face_; }
  ui::WindowRef parent() const { return parent_; }
  // The user ticked or cleared the check box `id`, or chose the radio
  // button `id` (choosing one clears the others; clearing one does nothing).
  void setChecked(int id, bool checked);
  // The user pressed the button `id` (kIdCancel for Escape and the close
  // box). Returns true when that ends the dialog; modalResult() holds the
  // result then.
  bool press(int id);
  bool ended() const { return result_.has_value(); }
  int modalResult() const { return result_.value_or(kIdCancel); }

 protected:
  // The face the dialog opens with.
  virtual DialogFace opening() const = 0;
  // What pressing `id` does: the modal result when it ends the dialog,
  // nullopt when the dialog stays open.
  virtual std::optional<int> answer(int id) = 0;

  bool checked(int id) const;
  DialogViews& views() { return views_; }

 private:
  DialogViews& views_;
  ui::WindowRef parent_;
  DialogFace face_;
  std::optional<int> result_;
};

// Shows modal dialogs.
class ModalDialogView {
 public:
  virtual ~ModalDialogView();
  // Shows `dialog`'s face modally, hands it the user's clicks and returns
  // once dialog.ended().
  virtual void run(ModalDialog& dialog) = 0;
  // Opens a page of the help (a file URL) for the user; the dialog stays.
  virtual void openHelpPage(const std::string& url) = 0;
};

}  // namespace quvel::app
