// Command routing and the paste-back mode (command_routing.h).

#include "app/shell/command_routing.h"

namespace quvel::app::shell {

bool preFilterCommand(PageStatePort& port, int command) {
  if (command == kCmdCommitImageEdits) {
    // Area-order mode ends before the document is looked at, so it is over on both paths below.
    if (port.AreaOrderMode()) port.EndAreaOrderMode();
    if (!port.HasImageDocument()) {
      port.OpenImageDocument();
      return true;
    }
    port.StoreFieldState();
    if (port.ImageEdited()) port.CommitEditedImage();
    return true;
  }
  if (command == kCmdStorePageState) {
    port.StorePageImage();
    return true;
  }
  return false;
}

void CommandRouter::Register(CommandLevel level, int command, Handler handler) {
  handlers_[{static_cast<int>(level), command}] = std::move(handler);
}

void CommandRouter::SetTarget(CommandLevel level, CommandTarget* target) {
  targets_[static_cast<std::size_t>(level)] = target;
}

bool CommandRouter::Route(int command) {
  // A handler registered for 17002 or 17008 is never reached. Within a level the registered
  // handler comes before the target, and both are tried before the next level.
  if (preFilterCommand(pageState_, command)) return true;
  for (int level = 0; level < kCommandLevelCount; ++level) {
    if (auto found = handlers_.find({level, command}); found != handlers_.end()) {
      found->second(command);
      return true;
    }
    CommandTarget* target = targets_[static_cast<std::size_t>(level)];
    if (target != nullptr && target->OnCommand(command)) return true;
  }
  return false;
}

void PasteBack::SetResult(int result) {
  // Setting the same value again does not notify.
  if (result == result_) return;
  // Stored before the callback runs, so a callback that calls Result() sees the new value.
  result_ = result;
  if (changed_) changed_(result_);
}

void cancelPasteBack(PasteBack& pasteBack, PasteBackCancelPort& port) {
  if (port.HasActiveTextView() && !port.ConfirmDiscard()) return;
  // The pages go first, so DiscardPages has already run when the -1 reaches the callback.
  port.DiscardPages();
  pasteBack.SetResult(-1);
}

}  // namespace quvel::app::shell
