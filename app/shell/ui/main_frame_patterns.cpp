// The user-pattern manager, opened from the status bar's dictionary pane.

#include "app/recognition/recognize.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/main_frame.h"
#include "app/userpattern/ui/upat_man_dialog.h"
#include "app/userpattern/user_patterns.h"

namespace quvel::app::shell {

void CMainFrame::openPatternManager() {
  UserPatterns* driver = host_.UserPatternDriver();
  if (driver == nullptr) return;
  UpatManDialog dialog(*driver, systemPatterns_, 0, this);
  dialog.exec();
  // The manager may have switched files: the driver's path is the one in use.
  host_.Recognizer().SetUserPatternFile(driver->GetUserPatternFile());
  UpdateStatusDictionary();
}

}  // namespace quvel::app::shell
