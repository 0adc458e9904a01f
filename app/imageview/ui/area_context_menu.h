#pragma once
// The area editor's context menu on a QMenu: the items of the menu's data,
// and the reorder sub-menu as a grid of buttons in columns (a
// QWidgetAction), since a QMenu does not break into columns itself.

#include <QMenu>
#include <functional>

#include "app/recognition/recg_area_commands.h"

namespace quvel::app {

// A pop-up menu (owned by `parent`, deleted when it closes) showing
// `menu`; a chosen item's command goes to `run`.
QMenu* makeAreaContextMenu(const AreaContextMenu& menu, QWidget* parent, std::function<void(int)> run);

}  // namespace quvel::app
