// A modal dialog of the program without a window (modal_dialog.h).

#include "app/core/modal_dialog.h"

#include <algorithm>

#include "app/core/dialog_views.h"

namespace quvel::app {

const DialogControl* DialogFace::control(int id) const {
  const auto it = std::find_if(controls.begin(), controls.end(), [id](const DialogControl& c) { return c.id == id; });
  return it == controls.end() ? nullptr : &*it;
}

DialogControl* DialogFace::control(int id) {
  return const_cast<DialogControl*>(static_cast<const DialogFace&>(*this).control(id));
}

ModalDialog::ModalDialog(DialogViews& views, ui::WindowRef parent) : views_(views), parent_(parent) {}

ModalDialog::~ModalDialog() = default;

ModalDialogView::~ModalDialogView() = default;

int ModalDialog::doModal() {
  face_ = opening();
  result_.reset();
  views_.modalDialogView().run(*this);
  // A view that returns without an answer has been closed.
  if (!result_) press(kIdCancel);
  return modalResult();
}

void ModalDialog::setChecked(int id, bool checked) {
  DialogControl* box = face_.control(id);
  if (box == nullptr || !box->enabled) return;
  if (box->role == ControlRole::CheckBox) box->checked = checked;
  if (box->role == ControlRole::Radio && checked) {
    for (DialogControl& c : face_.controls) {
      if (c.role == ControlRole::Radio) c.checked = c.id == id;
    }
  }
}

bool ModalDialog::checked(int id) const {
  const DialogControl* box = face_.control(id);
  return box != nullptr && box->checked;
}

bool ModalDialog::press(int id) {
  if (result_) return true;
  // Escape and the close box always reach the dialog, and Enter reaches its
  // default button even when that is hidden; any other button only while
  // the user can see and press it.
  const DialogControl* button = face_.control(id);
  const bool reachable = id == kIdCancel || (button != nullptr && button->enabled &&
                                             (button->visible || id == face_.defaultButton));
  if (!reachable) return false;
  result_ = answer(id);
  return result_.has_value();
}

}  // namespace quvel::app
