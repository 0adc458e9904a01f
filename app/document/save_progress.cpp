// The progress dialog of one save (save_progress.h).

#include "app/document/save_progress.h"

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Shows the progress of one save in an optional dialog, turning UTF-8 captions and paths to CP932
// for display. The constructor decides whether a dialog exists; every later call tests that
// pointer, so callers need no case of their own for a save without one.
std::string toCp932(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string()); }

}  // namespace

SaveProgress::SaveProgress(DialogViews* views, bool show, std::string_view caption, const std::string& path,
                           int range) {
  if (!show || views == nullptr) return;
  dialog_ = std::make_unique<CProgShow>(*views);
  // A dialog that cannot be created is dropped, and the save runs on as if none had been asked
  // for.
  if (!dialog_->Create()) {
    dialog_->DestroyWindow();
    dialog_.reset();
    return;
  }
  dialog_->bar.setRange(0, range);
  dialog_->bar.setStep(1);
  dialog_->setCaption(toCp932(caption));
  dialog_->SetPathText(toCp932(path));
  dialog_->centerOnScreen();
  dialog_->show();
}

SaveProgress::~SaveProgress() {
  if (dialog_) dialog_->DestroyWindow();
}

void SaveProgress::advance(int steps) {
  if (dialog_) dialog_->bar.deltaPos(steps);
}

void SaveProgress::showPath(const std::string& path) {
  if (dialog_) dialog_->SetPathText(toCp932(path));
}

// Without a dialog the test stops at the pointer and gives false. With one, this call also pumps
// the events, so a long save must call it regularly for a press of Cancel to be noticed.
bool SaveProgress::cancelled() { return dialog_ && dialog_->PumpAndCheckCancel() != 0; }

}  // namespace quvel::app
