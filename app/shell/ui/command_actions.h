#pragma once
// Command states applied to Qt actions. Every action of a menu or toolbar
// carries its command id in its data (setCommandId); the frame applies the
// menu rules to a menu's actions when it is about to show and the toolbar
// states in its idle pass.

#include <QList>

#include "app/shell/command_enabling.h"

class QAction;
class QMenuBar;
class QWidget;

namespace quvel::app::shell {

// The command id an action stands for; 0 for none.
void setCommandId(QAction* action, int command);
int commandId(const QAction* action);

// Each action whose command is in `states` is enabled or greyed and, where
// the state has a text, relabelled. Actions of other commands, separators
// and actions without a command are left alone.
void applyCommandStates(const std::vector<CommandUi>& states, const QList<QAction*>& actions);

// Every action of `actions` with a command that is neither a separator
// nor hidden is enabled or greyed (the one-touch transfer toolbar).
void applyToVisibleButtons(bool enabled, const QList<QAction*>& actions);

// Every top-level item of `menuBar` enabled or greyed.
void applyMenuBarEnabled(bool enabled, QMenuBar& menuBar);

}  // namespace quvel::app::shell
