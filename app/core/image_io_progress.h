#pragma once
// The progress callback handed to the image layer's loads and saves: it
// moves the bar of a progress dialog.

#include "platform/imageio/cpict_info.h"

namespace quvel::app {

// An ImageIoProgressProc. With phase 1 and a CProgShow as `context`, sets
// the dialog's bar to done x 100 / total (a total of 0 or less moves
// nothing) and pumps the waiting events (the dialog's cancel flag is not
// looked at). Always 1: go on.
int ImageIoProgressCallback(const CPICT_INFO* picture, int done, int total, int phase, void* context);

}  // namespace quvel::app
