#pragma once
// The program's dialogs without a screen, for tests of everything that shows
// them: every dialog is recorded as it was shown, modal dialogs answer the
// buttons a test scripted (Cancel when the script runs out), and the user
// presses Cancel of the progress dialog that is up at a chosen poll. The
// windows around the dialogs are references the test makes up; they start
// enabled, as their own top-level windows.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/dialog_views.h"
#include "app/core/dlg_progress2.h"
#include "app/core/modal_dialog.h"
#include "app/core/prog_show.h"
#include "app/core/progress_bar.h"

namespace quvel::app {

class HeadlessDialogViews : public DialogViews {
 public:
  // One progress dialog as it was shown.
  struct ProgressRecord {
    enum class Kind { ProgShow, Progress2 } kind = Kind::ProgShow;
    ui::WindowRef owner = nullptr;  // Progress2 only
    bool up = true;
    bool shown = false;             // ProgShow: show() called (Progress2 shows at once)
    bool centredOnScreen = false;
    std::string caption;
    // ProgShow: every text line set, with how it was fitted; Progress2:
    // every percent text shown.
    std::vector<std::string> texts;
    std::vector<TextFit> fits;
    ProgressBar bar;  // as last shown
    int barUpdates = 0;
    bool cancelShown = true;
    bool cancelEnabled = true;
    Rect frame{0, 0, 320, 110};
  };
  // One modal dialog as it opened, the buttons pressed and its result.
  struct ModalRecord {
    DialogFace face;
    std::vector<int> presses;
    int result = 0;
  };
  // A scripted answer: the check boxes to set, then the button to press.
  struct Answer {
    int button = kIdCancel;
    std::vector<std::pair<int, bool>> checks;
  };

  // Pumps through `port` (its headless default unless the test sets one).
  explicit HeadlessDialogViews(ui::EngineUi& port = ui::engineUi());
  ~HeadlessDialogViews() override;

  void setMainWindow(ui::WindowRef window) { mainWindow_ = window; }
  ui::WindowRef mainWindow() const override { return mainWindow_; }

  std::unique_ptr<ProgShowView> makeProgShowView() override;
  std::unique_ptr<Progress2View> makeProgress2View() override;
  ModalDialogView& modalDialogView() override;
  // Counts the poll, pumps the port and delivers a Cancel press set for it.
  void pumpMessages() override;

  bool windowEnabled(ui::WindowRef window) const override;
  void enableWindow(ui::WindowRef window, bool enable) override;
  ui::WindowRef safeOwner(ui::WindowRef window) const override;
  std::optional<Rect> clientRectOnScreen(ui::WindowRef window) const override;
  void activateWindow(ui::WindowRef window) override { activated_.push_back(window); }
  void postCloseWindow(ui::WindowRef window) override { closeRequests_.push_back(window); }

  // ---- Scripting
  // The user presses Cancel (button or Escape) during poll `poll`, counted
  // from 1 over the object's life. The press reaches the progress dialog up
  // last; it is lost when none is up or its Cancel button is hidden or
  // disabled.
  void pressCancelAt(int poll) { cancelPolls_.push_back(poll); }
  // Queues answers for the modal dialogs, in order.
  void answer(int button, std::vector<std::pair<int, bool>> checks = {}) {
    answers_.push_back({button, std::move(checks)});
  }
  void setClientRect(ui::WindowRef window, const Rect& client) { clientRects_[window] = client; }
  // `window` is a child of the top-level window `topLevel`.
  void setTopLevel(ui::WindowRef window, ui::WindowRef topLevel) { topLevels_[window] = topLevel; }
  // The frame of the progress dialogs made from now on.
  void setProgressFrame(const Rect& frame) { progressFrame_ = frame; }

  // ---- What was shown
  int polls() const { return polls_; }
  const std::vector<ProgressRecord>& progressDialogs() const { return progress_; }
  const std::vector<ModalRecord>& modalDialogs() const { return modal_; }
  const std::vector<std::string>& helpPages() const { return helpPages_; }
  // The windows activated and asked to close, in order.
  const std::vector<ui::WindowRef>& activatedWindows() const { return activated_; }
  const std::vector<ui::WindowRef>& closeRequests() const { return closeRequests_; }
  std::size_t answersLeft() const { return answers_.size(); }

 private:
  class RecordedProgress;
  class ProgShowHeadless;
  class Progress2Headless;
  class ModalHeadless;
  friend class RecordedProgress;
  friend class ProgShowHeadless;
  friend class Progress2Headless;
  friend class ModalHeadless;

  // A dialog that is up and how to press its Cancel button.
  struct UpDialog {
    std::size_t record;
    std::function<void()> pressCancel;
  };
  std::size_t openRecord(ProgressRecord::Kind kind, ui::WindowRef owner);
  void closeRecord(std::size_t record);

  ui::EngineUi& port_;
  ui::WindowRef mainWindow_ = nullptr;
  std::unique_ptr<ModalHeadless> modalView_;
  std::vector<ProgressRecord> progress_;
  std::vector<UpDialog> up_;
  std::vector<ModalRecord> modal_;
  std::vector<Answer> answers_;
  std::vector<std::string> helpPages_;
  std::vector<ui::WindowRef> activated_;
  std::vector<ui::WindowRef> closeRequests_;
  std::vector<int> cancelPolls_;
  int polls_ = 0;
  std::map<ui::WindowRef, bool> enabled_;
  std::map<ui::WindowRef, Rect> clientRects_;
  std::map<ui::WindowRef, ui::WindowRef> topLevels_;
  Rect progressFrame_{0, 0, 320, 110};
};

}  // namespace quvel::app
