#pragma once
// Command states applied to Qt actions. Every action of a menu or toolbar
// carries its command id in its data (setCommandId). The menu rules go to
// the menus' items (when a menu is about to show, and in the idle pass);
// the toolbar states go to the toolbars' buttons after each change of the
// run mode. The menu rules are not for toolbar buttons: in automatic
// processing they grey 1280, which the toolbar keeps usable.

#include <QList>
#include <functional>
#include <vector>

#include "app/shell/command_enabling.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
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

// The frame's bars that the run mode greys.
struct FrameBarTargets {
  QMenuBar* menuBar = nullptr;
  QToolBar* mainBar = nullptr;
  QToolBar* attrBar = nullptr;
  QToolBar* transferBar = nullptr;
  QToolBar* helpBar = nullptr;
  std::vector<QWidget*> barControls;  // the area-number combo, the page list
};
// The bar part of `states` (menu bar, toolbars, transfer buttons, bar
// controls): what the frame's relayout does after a run-mode change. The
// toolbars and bar controls are left alone until the main, attribute and
// transfer toolbars all exist. What `states` leaves unset stays as it is.
void applyToFrameBars(const CommandStates& states, const FrameBarTargets& targets);

// The menu rules of `states` on `menu` and its submenus.
void applyMenuRules(const CommandStates& states, QMenu& menu);
// Applies the menu rules of the snapshot `snapshot` gives each time `menu`
// is about to show.
void updateMenuOnShow(QMenu& menu, std::function<CommandSnapshot()> snapshot);

}  // namespace quvel::app::shell
