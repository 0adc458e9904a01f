#pragma once
// The stop window of recognition: a small modeless window, shown through the
// engine UI port while a page is recognised, that names the recogniser at
// work and has a stop button. Recognition polls it between fields and lines
// (CheckStopPress); a stop makes the recognition paths return 99.
//
// Process-wide: whether the window is shown, and the stop flag, cleared at
// every opening and kept until the next one.

#include "platform/base/export.h"
#include "platform/ui/engine_ui.h"

// Stop window modes: the recogniser at work.
enum : int {
  kStopModeJapanese = 0,
  kStopModeMixed = 1,  // Japanese with Western words (also any unlisted mode)
  kStopModeEnglish = 2,
  kStopModeChineseSimplified = 100,
  kStopModeChineseTraditional = 200,
  kStopModeHangul = 300,
};

// Clears the stop flag and, when the output state's show-stop-window flag is
// not 0, shows the window owned by `owner`. Returns 1 (also when the window
// could not be made: then nothing is polled and nothing stops).
int openStopWindow(quvel::ui::WindowRef owner);
// Destroys the window; 1 when one was shown, else 0.
int closeStopWindow();
// Shows the mode's icon and text; nothing when no window is shown. The
// mixed mode names the multi-language engine while it is loaded
// (multiLangLoaded; the one-argument form asks the engine).
void setStopWindowMode(int mode);
void setStopWindowMode(int mode, bool multiLangLoaded);
bool stopWindowShown();

// CheckStopPress: while the window is shown, handles the waiting events
// (user input reaches only the stop window) and notes a press of its stop
// button or cancel key. Returns the stop flag: 1 after a stop, else 0.
// Without a window nothing is handled and the flag is returned as it is.
QUVEL_C_EXPORT short CheckStopPress();
