#pragma once
// What the image commands (image_commands.h) need of the image window and
// the main frame around them: messages, the view's area attributes and
// touch-up selection, the spread dialog, the run mode, the page-list bar
// and the repaints. The main window implements it; tests fake it. Texts
// are CP932.

#include <cstdint>
#include <optional>

#include "app/document/page_list.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/ui/engine_ui.h"
#include "records/records.h"

namespace quvel::app {

// The current page's layout-image values that SetLayoutImage takes: its
// layout-image mode and the two option words of its record.
struct PageLayoutOptions {
  int mode = 0;
  int valueA = 0;
  int valueB = 0;
};

class ImageCommandHost {
 public:
  virtual ~ImageCommandHost() = default;

  // A message box with `text` (CP932) and an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // The view's window (the engine draws on it).
  virtual ui::WindowRef Window() = 0;
  // The current area attributes; null without an area editor.
  virtual const AreaAttributes* AreaAttr() = 0;
  // The view's mode: 1 image edit, 0 recognition areas.
  virtual bool EditMode() = 0;
  // The touch-up selection in image pixels; empty outside image-edit mode
  // or without one.
  virtual Rect EditSelection() = 0;
  virtual void ClearEditSelection() = 0;
  // The touch-up undo copy: the current page image kept (a copy; `dib` is
  // borrowed), or thrown away.
  virtual void SaveUndoCopy(GHandle dib) = 0;
  virtual void DiscardUndoCopy() = 0;

  // The spread dialog over the page (borrowed): the column chosen in the
  // reduced preview, or nothing for Cancel.
  virtual std::optional<int> ChooseSpreadColumn(GHandle dib, int width, int height) = 0;
  // The main window repainted at once (after a modal dialog).
  virtual void RepaintMainWindow() = 0;

  // The main frame's setting RotationBaseline (0 horizontal, 1 vertical).
  virtual int RotationBaseline() = 0;
  virtual void SetRotationBaseline(int value) = 0;

  virtual int GetRunMode() = 0;
  virtual void SetRunMode(int mode) = 0;
  // The image window's tool bar buttons enabled again.
  virtual void EnableImageToolBar() = 0;
  // The application reads the template the template window chose (1) or
  // not (0).
  virtual void ReadInTemplate(int value) = 0;
  // The view gets a key press of the Delete key.
  virtual void SendDeleteKey() = 0;

  // The view shows the document's new image (borrowed) of that size.
  virtual void SetPageImage(GHandle dib, int width, int height) = 0;
  // Every area of the page freed (the flag goes to the engine).
  virtual void ClearAllAreas(int flag) = 0;
  virtual CDrawListDlg& PageList() = 0;
  virtual PageLayoutOptions CurrentPageLayoutOptions() = 0;
  // The page-list bar's item of the current page selected, shown and
  // repainted.
  virtual void RefreshPageListItem() = 0;
  virtual void UpdateAllViews() = 0;
  virtual void RepaintView() = 0;

  // The reference-line dialog's window opened (centred on the view) and
  // destroyed; the touch-up tool put into its passive state and given the
  // frame's tool back.
  virtual void OpenManualRotationDialog() = 0;
  virtual void CloseManualRotationDialog() = 0;
  virtual void SetTouchUpPassive(bool passive) = 0;
};

// The host's wait cursor for as long as one command runs.
class CommandWaitCursor {
 public:
  explicit CommandWaitCursor(ImageCommandHost& host) : host_(host) { host_.SetWaitCursor(true); }
  ~CommandWaitCursor() { host_.SetWaitCursor(false); }
  CommandWaitCursor(const CommandWaitCursor&) = delete;
  CommandWaitCursor& operator=(const CommandWaitCursor&) = delete;

 private:
  ImageCommandHost& host_;
};

}  // namespace quvel::app
