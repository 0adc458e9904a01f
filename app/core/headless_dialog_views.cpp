// The program's dialogs without a screen (headless_dialog_views.h).

#include "app/core/headless_dialog_views.h"

#include <algorithm>

namespace quvel::app {

// What both headless progress views keep: the record of their dialog.
class HeadlessDialogViews::RecordedProgress {
 protected:
  // Holds the shared HeadlessDialogViews by reference, so that object must outlive each view it
  // hands out.
  explicit RecordedProgress(HeadlessDialogViews& views) : views_(views) {}
  // A view dropped without destroy() still takes its dialog off the list of open ones, so no later
  // poll can call a press handler whose view is gone.
  ~RecordedProgress() { close(); }

  // Opens the dialog's record; `pressCancel` is how the user's press reaches it.
  void open(ProgressRecord::Kind kind, ui::WindowRef owner, std::function<void()> pressCancel) {
    // openRecord() appends the new dialog to up_, so back() on the next line is this dialog's
    // entry. Nothing may open another dialog between the two lines.
    record_ = views_.openRecord(kind, owner);
    views_.up_.back().pressCancel = std::move(pressCancel);
  }
  void close() {
    // Clearing record_ makes a second close harmless: destroy() followed by the destructor closes
    // the record once.
    if (record_) views_.closeRecord(*record_);
    record_.reset();
  }
  void recordBar(const ProgressBar& bar) {
    rec().bar = bar;
    ++rec().barUpdates;
  }
  // Looks the record up by index each time, because progress_ may reallocate when another dialog
  // opens and a kept reference would dangle. Valid only between open() and close(), while record_
  // holds a value.
  ProgressRecord& rec() { return views_.progress_[*record_]; }
  const ProgressRecord& rec() const { return views_.progress_[*record_]; }

 private:
  HeadlessDialogViews& views_;
  std::optional<std::size_t> record_;
};

class HeadlessDialogViews::ProgShowHeadless : public ProgShowView, private RecordedProgress {
 public:
  explicit ProgShowHeadless(HeadlessDialogViews& views) : RecordedProgress(views) {}

  bool create(CProgShow& dialog) override {
    // The button's state is read when the press arrives, not when the dialog is created, so a
    // later showCancelButton(false) or enableCancelButton(false) makes the press do nothing.
    open(ProgressRecord::Kind::ProgShow, nullptr, [this, &dialog] {
      if (rec().cancelShown && rec().cancelEnabled) dialog.OnCancel();
    });
    return true;
  }
  void destroy() override { close(); }
  void setCaption(const std::string& caption) override { rec().caption = caption; }
  void setText(const std::string& text, TextFit fit) override {
    rec().texts.push_back(text);
    rec().fits.push_back(fit);
  }
  void showBar(const ProgressBar& bar) override { recordBar(bar); }
  void showCancelButton(bool show) override { rec().cancelShown = show; }
  void enableCancelButton(bool enable) override { rec().cancelEnabled = enable; }
  Rect frame() const override { return rec().frame; }
  void move(int x, int y) override {
    Rect& frame = rec().frame;
    // Keeps the size and shifts the corners: a frame of 0, 0, 320, 110 moved to (50, 20) becomes
    // 50, 20, 370, 130.
    frame = Rect{x, y, x + (frame.x2 - frame.x1), y + (frame.y2 - frame.y1)};
  }
  void centerOnScreen() override { rec().centredOnScreen = true; }
  void show() override { rec().shown = true; }
};

class HeadlessDialogViews::Progress2Headless : public Progress2View, private RecordedProgress {
 public:
  explicit Progress2Headless(HeadlessDialogViews& views) : RecordedProgress(views) {}

  bool create(CDlgProgress2& dialog, ui::WindowRef owner) override {
    // No button state is checked here, unlike ProgShowHeadless: this view has no calls that hide
    // or disable Cancel.
    open(ProgressRecord::Kind::Progress2, owner, [&dialog] { dialog.OnCancel(); });
    rec().shown = true;
    return true;
  }
  void destroy() override { close(); }
  void setCaption(const std::string& caption) override { rec().caption = caption; }
  void showBar(const ProgressBar& bar) override { recordBar(bar); }
  void setPercentText(const std::string& text) override { rec().texts.push_back(text); }
};

class HeadlessDialogViews::ModalHeadless : public ModalDialogView {
 public:
  explicit ModalHeadless(HeadlessDialogViews& views) : views_(views) {}

  // Plays the script against the dialog until it ends. One dialog may use up several answers, for
  // example when a press leaves it open; answers it doesn't need stay queued for the next dialog.
  // Once the queue is empty, every round presses Cancel, so the loop relies on Cancel ending the
  // dialog.
  void run(ModalDialog& dialog) override {
    ModalRecord record{dialog.face(), {}, 0};
    while (!dialog.ended()) {
      Answer next;  // Cancel once the script has run out
      if (!views_.answers_.empty()) {
        next = views_.answers_.front();
        // Taken off the queue before the press, so a modal dialog opened from within press()
        // continues with the following answer.
        views_.answers_.erase(views_.answers_.begin());
      }
      // Check boxes are set before the press, so the dialog's button handling already sees them.
      for (const auto& [id, checked] : next.checks) dialog.setChecked(id, checked);
      record.presses.push_back(next.button);
      dialog.press(next.button);
    }
    record.result = dialog.modalResult();
    // Stored only after the dialog has ended, so a dialog nested inside this one comes earlier in
    // modal_.
    views_.modal_.push_back(std::move(record));
  }
  void openHelpPage(const std::string& url) override { views_.helpPages_.push_back(url); }

 private:
  HeadlessDialogViews& views_;
};

HeadlessDialogViews::HeadlessDialogViews(ui::EngineUi& port)
    : port_(port), modalView_(std::make_unique<ModalHeadless>(*this)) {}

HeadlessDialogViews::~HeadlessDialogViews() = default;

std::unique_ptr<ProgShowView> HeadlessDialogViews::makeProgShowView() {
  return std::make_unique<ProgShowHeadless>(*this);
}

std::unique_ptr<Progress2View> HeadlessDialogViews::makeProgress2View() {
  return std::make_unique<Progress2Headless>(*this);
}

ModalDialogView& HeadlessDialogViews::modalDialogView() { return *modalView_; }

std::size_t HeadlessDialogViews::openRecord(ProgressRecord::Kind kind, ui::WindowRef owner) {
  ProgressRecord record;
  record.kind = kind;
  record.owner = owner;
  // The frame is copied at opening; a later setProgressFrame() leaves dialogs that are already up
  // alone.
  record.frame = progressFrame_;
  progress_.push_back(std::move(record));
  up_.push_back({progress_.size() - 1, {}});
  return progress_.size() - 1;
}

// The record itself stays in progress_, both for the test to read and because erasing it would
// shift the indexes held by other views. Only the entry in up_ goes, wherever it stands: with A
// and B up, closing A leaves B to receive the presses.
void HeadlessDialogViews::closeRecord(std::size_t record) {
  progress_[record].up = false;
  std::erase_if(up_, [record](const UpDialog& d) { return d.record == record; });
}

void HeadlessDialogViews::pumpMessages() {
  // Counted before the comparison, so the first call is poll 1; pressCancelAt(3) acts in the third
  // call.
  ++polls_;
  port_.pumpMessages();
  if (std::find(cancelPolls_.begin(), cancelPolls_.end(), polls_) == cancelPolls_.end()) return;
  // up_ is looked at after the port has been pumped, so the press goes to the dialog that is last
  // at that moment.
  if (!up_.empty() && up_.back().pressCancel) up_.back().pressCancel();
}

bool HeadlessDialogViews::windowEnabled(ui::WindowRef window) const {
  // Looked up with find(), so asking about a window adds no entry; one without an entry counts as
  // enabled, and so does null.
  const auto it = enabled_.find(window);
  return window == nullptr || it == enabled_.end() || it->second;
}

void HeadlessDialogViews::enableWindow(ui::WindowRef window, bool enable) {
  if (window != nullptr) enabled_[window] = enable;
}

ui::WindowRef HeadlessDialogViews::safeOwner(ui::WindowRef window) const {
  if (window == nullptr) return mainWindow_;
  const auto it = topLevels_.find(window);
  return it == topLevels_.end() ? window : it->second;
}

std::optional<Rect> HeadlessDialogViews::clientRectOnScreen(ui::WindowRef window) const {
  if (window == nullptr) return std::nullopt;
  const auto it = clientRects_.find(window);
  // A window without a set rectangle gives an empty Rect, which callers can tell from the nullopt
  // of a null window.
  return it == clientRects_.end() ? Rect{} : it->second;
}

}  // namespace quvel::app
