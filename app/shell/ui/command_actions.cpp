#include "app/shell/ui/command_actions.h"

#include <QAction>
#include <QMenuBar>
#include <QVariant>

namespace quvel::app::shell {

void setCommandId(QAction* action, int command) { action->setData(command); }

int commandId(const QAction* action) {
  bool ok = false;
  const int command = action->data().toInt(&ok);
  return ok ? command : 0;
}

void applyCommandStates(const std::vector<CommandUi>& states, const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    const int command = commandId(action);
    if (command == 0 || action->isSeparator()) {
      continue;
    }
    const std::optional<CommandUi> state = findCommand(states, command);
    if (!state) {
      continue;
    }
    action->setEnabled(state->enabled);
    if (state->text) {
      action->setText(QString::fromStdString(*state->text));
    }
  }
}

void applyToVisibleButtons(bool enabled, const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    if (commandId(action) != 0 && !action->isSeparator() && action->isVisible()) {
      action->setEnabled(enabled);
    }
  }
}

void applyMenuBarEnabled(bool enabled, QMenuBar& menuBar) {
  for (QAction* action : menuBar.actions()) {
    action->setEnabled(enabled);
  }
  menuBar.update();
}

}  // namespace quvel::app::shell
