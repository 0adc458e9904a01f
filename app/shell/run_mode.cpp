/*
 * Stores the new run mode first, so the relayouts it then triggers can already read that mode.
 */
#include "app/shell/run_mode.h"

#include "app/shell/command_enabling.h"

namespace quvel::app::shell {

void RunMode::SetRunMode(int mode) {
  mode_ = mode;
  host_.recalcLayout();
  host_.relayoutImageFrame();
  host_.relayoutTextFrames();
  scannerFlag_ = scannerFlagFor(mode);
  host_.setScannerEnabled(scannerFlag_);
}

}  // namespace quvel::app::shell
