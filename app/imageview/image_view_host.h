#pragma once
// What the image view needs from the program around it: the main frame's
// run mode, settings and commands, the application's zoom command and the
// text view that follows the image. The main window implements it; tests
// and a view shown on its own use a small stand-in.

#include <cstdint>

#include "app/imageview/image_view_state.h"

namespace quvel::app {

struct Settings;

// Run modes in which the view ignores mouse presses and releases, so that
// unattended work is not disturbed: continuous processing, busy, scanning,
// automatic processing.
constexpr bool runModeBlocksMouse(int runMode) {
  return runMode == 1 || runMode == 4 || runMode == 16 || runMode == 32;
}

// Main frame commands the view sends.
inline constexpr int kCmdPreviousPage = 33562;
inline constexpr int kCmdNextPage = 33563;

// Bits of SyncTextViewScroll.
inline constexpr int kSyncScrollHorizontal = 1;
inline constexpr int kSyncScrollVertical = 2;

class ImageViewHost {
 public:
  virtual ~ImageViewHost() = default;
  // The main frame's run mode (0 idle).
  virtual int runMode() const = 0;
  // The main frame's settings (the Settings section's keys are read here).
  virtual Settings& frameSettings() = 0;
  // A key of the profile's Settings section that the settings do not hold
  // (ShowTableCellNo), and its write.
  virtual int profileInt(const char* key, int defaultValue) = 0;
  virtual void writeProfileInt(const char* key, int value) = 0;
  // The application's zoom command (32855..32863): it stores the command
  // and has the view change to its divisor (ChangeZoom).
  virtual void onViewZoom(int command) = 0;
  // Sends the main frame a command (kCmdPreviousPage, kCmdNextPage).
  virtual void sendFrameCommand(int command) = 0;
  // The status bar's resolution pane.
  virtual void setStatusResolution(int dpi) = 0;
  // The main frame shows the text full screen.
  virtual bool fullScreenText() const = 0;
  // The text view, when it shows its page layout, scrolls to the view's
  // position in the directions of `bits`.
  virtual void scrollTextView(int bits, ImageViewPos position) = 0;
  // The main frame refills its area-number box.
  virtual void fillAreaNumberCombo() = 0;
};

}  // namespace quvel::app
