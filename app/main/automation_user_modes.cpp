// The automation object's user modes (automation.h): UserEditMode and
// UserRcgMode hand the program to the user. The call stays open without a
// loop of its own: its reply is delayed and sent when the main frame's
// hand-back command sets the state, so the program stays idle and serves
// other calls and the user meanwhile.

#include <QPointer>
#include <algorithm>

#include "app/main/automation.h"
#include "app/main/automation_frame.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {

short CApplication::UserEditMode() { return HandToUser(UserMode::kEdit); }

short CApplication::UserRcgMode() { return HandToUser(UserMode::kRecognize); }

short CApplication::HandToUser(UserMode mode) {
  if (!CallerAllowed() || !app_.IsAutomated() || !calledFromDBus()) return -1;
  AutomationFramePort* automation = FramePort();
  if (automation == nullptr) return -1;
  automation->WatchHandBack([self = QPointer<CApplication>(this)](int state) {
    if (self != nullptr) self->HandBackChanged(state);
  });
  automation->SetHandBackState(0);
  // The File menu shows the form of the latest call; the hand-back
  // command of either form answers every waiting call.
  const auto waits = [this](UserMode kind) {
    return std::any_of(waitingCalls_.begin(), waitingCalls_.end(),
                       [kind](const WaitingCall& waiting) { return waiting.mode == kind; });
  };
  if (mode == UserMode::kEdit) {
    if (waits(UserMode::kRecognize)) automation->BuildAcquireMenu(0);
    automation->ShowBackCommand(true);
  } else {
    automation->ShowBackCommand(false);
    automation->BuildAcquireMenu(1);
  }
  setDelayedReply(true);
  waitingCalls_.push_back({connection(), message(), mode});
  return 0;
}

void CApplication::HandBackChanged(int state) {
  if (state != 1 && state != -1) return;
  AutomationFramePort* automation = FramePort();
  std::vector<WaitingCall> answered;
  answered.swap(waitingCalls_);
  for (const WaitingCall& waiting : answered) {
    if (automation != nullptr && waiting.mode == UserMode::kEdit) automation->ShowBackCommand(false);
    if (automation != nullptr && waiting.mode == UserMode::kRecognize) automation->BuildAcquireMenu(0);
    // Which command ended the wait is not told; a caller that has gone,
    // or a bus that has closed, takes no reply.
    QDBusConnection connection = waiting.connection;
    if (connection.isConnected()) (void)connection.send(waiting.call.createReply(QVariant::fromValue(short{0})));
  }
}

}  // namespace quvel::app
