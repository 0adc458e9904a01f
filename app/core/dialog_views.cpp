// Where the program's dialogs meet the screen (dialog_views.h).

#include "app/core/dialog_views.h"

namespace quvel::app {

DialogViews::~DialogViews() = default;

}  // namespace quvel::app
