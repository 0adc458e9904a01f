#pragma once
// The progress dialog of every long operation (saves, OCR files, intake,
// transfers): a bar the caller drives, a line of text and a Cancel button
// that only raises a flag. While it is up the main window takes no input.
//
// Calling order: construct; Create; set the bar's range and step; set the
// caption; centre it (centerOnScreen or CenterOverWindow); show; per unit of
// work move the bar, optionally set the path or count text, and stop when
// PumpAndCheckCancel returns non-zero; DestroyWindow at the end and on every
// error path (the destructor does it for a dialog still up).

#include <memory>
#include <string>

#include "app/core/progress_bar.h"
#include "platform/base/rect.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

class DialogViews;
class CProgShow;

// The colours of the main window's theme whose gradient gives the bar its
// colour.
struct GradientColours {
  Rgb start;
  Rgb end;
};

// The bar's colour for a theme: 7/10 of the start colour and 3/10 of the end
// colour per channel, each part rounded to the nearest integer (halves up)
// and the sum kept within 255; the caption colour (nullopt) when start and
// end are equal.
BarColour progressBarColour(const GradientColours& theme);

// How a text is fitted into the dialog's text line.
enum class TextFit {
  Cut,   // shown as it is, cut at the line's end
  Path,  // shortened in the middle with an ellipsis to the line's width
};

// The window of one CProgShow. Controls: Cancel button 2 "キャンセル", bar
// 1166, text line 1167.
class ProgShowView {
 public:
  virtual ~ProgShowView();
  // Makes the modeless dialog, hidden; Cancel (the button, Escape, the close
  // box) calls dialog.OnCancel(). False when it cannot be made.
  virtual bool create(CProgShow& dialog) = 0;
  virtual void destroy() = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void setText(const std::string& text, TextFit fit) = 0;
  virtual void showBar(const ProgressBar& bar) = 0;
  virtual void showCancelButton(bool show) = 0;
  virtual void enableCancelButton(bool enable) = 0;
  // The dialog's frame in screen coordinates (right and bottom exclusive).
  virtual Rect frame() const = 0;
  // Moves the frame's top left corner to (x, y) on the screen.
  virtual void move(int x, int y) = 0;
  virtual void centerOnScreen() = 0;
  virtual void show() = 0;
};

class CProgShow {
 public:
  static constexpr int kTemplateId = 274;
  enum : int { kIdCancelButton = 2, kIdBar = 1166, kIdText = 1167 };

  // `theme` colours the bar (equal colours: the caption colour).
  explicit CProgShow(DialogViews& views, GradientColours theme = {});
  ~CProgShow();
  CProgShow(const CProgShow&) = delete;
  CProgShow& operator=(const CProgShow&) = delete;

  // The bar: callers drive it directly.
  ProgressBar bar;
  // The text line's text (CP932), shown shortened like a path when the
  // dialog opens; empty at construction.
  std::string text;

  // Disables the main window, then makes the dialog (always template 274;
  // both arguments are kept for the callers' sake). False when the window
  // cannot be made: DestroyWindow still gives the main window back.
  bool Create(int templateId = kTemplateId, ui::WindowRef parent = nullptr);
  // 0 at once, pumping nothing, while the dialog is up with its Cancel
  // button hidden; otherwise pumps every waiting event and returns the
  // cancel flag.
  int PumpAndCheckCancel();
  void ShowCancelButton(int show);
  void EnableCancelButton(int enable);
  // Shows `path` (CP932) shortened in the middle to the text line's width.
  void SetPathText(const std::string& path);
  // Shows "変換数 done / total".
  void SetCountText(int done, int total);
  // Moves the dialog, keeping its size, to the middle of `window`'s client
  // area: each left (top) edge plus half of its width (height), halves
  // rounded down. Nothing for a null window or a dialog that is not up.
  void CenterOverWindow(ui::WindowRef window);
  // Cancel pressed: the flag becomes 1, the dialog stays.
  void OnCancel();
  // Enables the main window (whether or not Create disabled it), then
  // destroys the dialog.
  void DestroyWindow();

  void setCaption(const std::string& caption);
  void centerOnScreen();
  void show();

  int cancelFlag() const { return cancel_; }
  bool isUp() const { return view_ != nullptr; }
  bool cancelButtonShown() const { return cancelShown_; }

 private:
  DialogViews& views_;
  GradientColours theme_;
  std::unique_ptr<ProgShowView> view_;
  int cancel_ = 0;
  bool cancelShown_ = true;
  bool destroyed_ = true;  // nothing to give back until Create
};

}  // namespace quvel::app
