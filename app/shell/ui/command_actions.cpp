/*
 * Puts computed command states onto Qt menus and toolbars. The id in an action's data is the key:
 * applying a state list walks the actions, reads each id and looks up its state. Bars are driven
 * by one call that takes the whole set of states, while a menu has its states computed afresh from
 * a snapshot whenever it is about to show.
 */
#include "app/shell/ui/command_actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVariant>

namespace quvel::app::shell {

void setCommandId(QAction* action, int command) { action->setData(command); }

int commandId(const QAction* action) {
  bool ok = false;
  // An action that was never given data holds an invalid QVariant, whose toInt fails, so it reads
  // as 0, the id the callers skip.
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
    // A state without a text leaves the label as it is, so an earlier relabelling stays until a
    // state brings another text.
    if (state->text) {
      action->setText(QString::fromStdString(*state->text));
    }
  }
}

void applyToVisibleButtons(bool enabled, const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    // A hidden button keeps its old state and does not catch up when it is shown later; that takes
    // another call.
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

void applyToFrameBars(const CommandStates& states, const FrameBarTargets& targets) {
  // Comes before the toolbar test below, so the menu bar follows the run mode even while toolbars
  // are missing.
  if (states.menuBarEnabled && targets.menuBar != nullptr) {
    applyMenuBarEnabled(*states.menuBarEnabled, *targets.menuBar);
  }
  if (targets.mainBar == nullptr || targets.attrBar == nullptr || targets.transferBar == nullptr) {
    return;
  }
  for (QToolBar* bar : {targets.attrBar, targets.mainBar, targets.helpBar}) {
    // The help bar is not part of the test above and may still be null here.
    if (bar != nullptr) applyCommandStates(states.toolbarButtons, bar->actions());
  }
  if (states.transferButtonsEnabled) {
    applyToVisibleButtons(*states.transferButtonsEnabled, targets.transferBar->actions());
  }
  if (states.barControlsEnabled) {
    for (QWidget* control : targets.barControls) {
      if (control == nullptr) continue;
      control->setEnabled(*states.barControlsEnabled);
      control->update();
    }
  }
}

void applyMenuRules(const CommandStates& states, QMenu& menu) {
  applyCommandStates(states.menuItems, menu.actions());
  for (QAction* action : menu.actions()) {
    // Recursing now brings the nested menus up to date together with their parent, before they can
    // be opened.
    if (QMenu* sub = action->menu()) applyMenuRules(states, *sub);
  }
}

void updateMenuOnShow(QMenu& menu, std::function<CommandSnapshot()> snapshot) {
  // With the menu as context object the connection ends when the menu is destroyed, which keeps
  // the captured reference valid. Whatever `snapshot` itself refers to must live as long as the
  // menu. A second call for the same menu adds a second connection.
  QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                   [&menu, snapshot = std::move(snapshot)] { applyMenuRules(commandStates(snapshot()), menu); });
}

}  // namespace quvel::app::shell
