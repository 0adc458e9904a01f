#pragma once
// What the work-state file and the recovery need of the application object,
// the main window, the documents and their views, in one interface: the
// application object implements it, tests fake it.
//
// Texts are CP932, paths UTF-8.

#include <cstdint>
#include <string>

#include "app/main/work_state_file.h"

namespace quvel::app {

class CDrawListDlg;
class COcrTxDoc;

class WorkStateHost {
 public:
  virtual ~WorkStateHost();

  // ---- Application object and main window
  // Started for automation (no question, no wait message, no backup).
  virtual bool Automated() = 0;
  // The main window's recovery mode ("EnableRecoveryMode").
  virtual bool RecoveryModeEnabled() = 0;
  // Saves every group of the main window's settings to the profile.
  virtual void SaveAllSettings() = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // Hands every waiting event of the thread to its window.
  virtual void PumpMessages() = 0;
  // The wait box with `title` (CP932): shown at once, closed by
  // CloseWaitMessage; nothing when none is open.
  virtual void OpenWaitMessage(const std::string& title) = 0;
  virtual void CloseWaitMessage() = 0;
  // A monotonic clock in milliseconds, for the delayed wait box.
  virtual std::int64_t NowMs() = 0;

  // ---- The state written
  virtual CDrawListDlg& PageList() = 0;
  // The text pages' count and current page and the text document's
  // modified flag; all 0 without a text view.
  virtual WorkTextState CaptureTextState() = 0;
  // Synchronised display, text on image, text colour, the windows' places
  // (during synchronised display the remembered ones, otherwise their
  // normal places; all 0 for a window that does not exist) and the image
  // view's zoom divisor (1 without).
  virtual WorkDisplayState CaptureDisplayState() = 0;

  // ---- Restoring
  virtual void RefreshPageListBar() = 0;
  // The main window's chosen Asian recognition language (its command id).
  virtual int SelectedAsianLanguageCommand() = 0;
  virtual void SetEngineKind(int kind) = 0;
  // A new text document with its view; null when none can be made.
  virtual COcrTxDoc* OpenNewTextDocument() = 0;
  // A new image document with its view; false when none can be made.
  virtual bool OpenNewImageDocument() = 0;
  // Makes the page current in the main window; false on failure.
  virtual bool ActivatePage(int id) = 0;
  // Hands the image document's page image to the engine as a restored page:
  // SetLayoutImage with type 3, the page's layout-image mode, 1, 0, the
  // page's two layout-image values and 0.
  virtual void SetRestoredLayoutImage(int imageMode, int paramA, int paramB) = 0;
  virtual void SetTextDisplayColour(std::uint32_t colour) = 0;
  virtual bool HasTextView() = 0;
  virtual bool HasImageView() = 0;
  // Moves the window's frame to the rectangle (repainted), tells its view
  // the new client size and shows or hides the frame.
  virtual void PlaceTextWindow(const WorkWindowState& window) = 0;
  virtual void PlaceImageWindow(const WorkWindowState& window) = 0;
  virtual void RaiseImageWindow() = 0;
  // Zooms the image view to 1/divisor, scrolled to its origin.
  virtual void ZoomImageView(int divisor) = 0;
  // The text view in the layout display when the main window shows text
  // that way, its candidate bar refreshed.
  virtual void PrepareRestoredTextView() = 0;
  // The application object's display commands.
  virtual void OnTileSideBySide() = 0;
  virtual void OnTileStacked() = 0;
  virtual bool TextOnImage() = 0;
  virtual void OnShowTextOnImage() = 0;
};

}  // namespace quvel::app
