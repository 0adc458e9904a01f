#pragma once
// Drives the modal dialogs of a test: acts on a dialog once it shows.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace quvel::app::test {

// Calls `act` with the first modal window of type `Dialog` that shows within
// about two seconds (the call that shows it is made after this one).
template <typename Dialog>
void whenModalShows(std::function<void(Dialog*)> act, int tries = 200) {
  QTimer::singleShot(10, [act = std::move(act), tries]() mutable {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->isVisible()) {
      act(dialog);
    } else if (tries > 0) {
      whenModalShows<Dialog>(std::move(act), tries - 1);
    }
  });
}

inline void whenFileDialogShows(std::function<void(QFileDialog*)> act) { whenModalShows<QFileDialog>(std::move(act)); }

// Chooses `path` in the dialog as the user would: its name typed (or, for
// an empty path, the folder shown), then OK. The dialog's own check of the
// choice runs; while its folder is still being read it may refuse, so OK
// is pressed again a few times before the dialog is cancelled, which the
// test then sees as no choice rather than waiting for ever.
inline void chooseInFileDialog(QFileDialog* dialog, const QString& path, int tries = 40) {
  // selectFile leaves the name box alone while it has the focus: type.
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); name != nullptr) {
    name->setText(path);
  } else if (!path.isEmpty()) {
    dialog->selectFile(path);
  }
  static_cast<QDialog*>(dialog)->accept();
  if (!dialog->isVisible()) return;
  QPointer<QFileDialog> guarded(dialog);
  QTimer::singleShot(50, [guarded, path, tries] {
    if (guarded.isNull() || !guarded->isVisible()) return;
    if (tries > 0) {
      chooseInFileDialog(guarded, path, tries - 1);
    } else {
      guarded->reject();
    }
  });
}

}  // namespace quvel::app::test
