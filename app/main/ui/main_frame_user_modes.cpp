// The main frame's part in the automation object's user modes and in the
// program's end: the hand-back state told to its watcher, and the
// session's end whatever runs.

#include "app/main/ui/main_frame.h"
#include "app/main/ui/session_end.h"
#include "app/shell/ui/paste_back_signal.h"

namespace quvel::app {

void AppMainFrame::WatchHandBack(std::function<void(int)> changed) {
  handBackWatcher_ = std::move(changed);
  if (handBackConnected_) return;
  handBackConnected_ = true;
  connect(PasteBackNotifier(), &shell::PasteBackSignal::resultChanged, this, [this](int state) {
    if (handBackWatcher_) handBackWatcher_(state);
  });
}

void AppMainFrame::EndSession() {
  if (sessionEnd_ == nullptr) sessionEnd_ = new SessionEnd([this] { return CloseForSessionEnd(); }, this);
  sessionEnd_->Request();
}

}  // namespace quvel::app
