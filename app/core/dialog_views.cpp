// Where the program's dialogs meet the screen (dialog_views.h).

#include "app/core/dialog_views.h"

#include "app/core/dialog_results.h"

namespace quvel::app {

DialogViews::~DialogViews() = default;

int DialogViews::runIpAddressDialog(CIpaddressDlg&, ui::WindowRef) { return kIdCancel; }

}  // namespace quvel::app
