#pragma once
// The percent-showing progress dialog of long image work: a caption, a bar,
// the percent reached and a Cancel button that only raises a flag. While it
// is up its owner takes no input, unless the owner was disabled already.

#include <memory>
#include <string>

#include "app/core/progress_bar.h"
#include "app/core/string_table.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

class DialogViews;
class CDlgProgress2;

// The window of one CDlgProgress2. Controls: Cancel button 2 "ｷｬﾝｾﾙ",
// percent text 1018, bar 1019, static 1291.
class Progress2View {
 public:
  virtual ~Progress2View();
  // Makes and shows the modeless dialog owned by `owner`; Cancel (the
  // button, Escape, the close box) calls dialog.OnCancel(). False when it
  // cannot be made.
  virtual bool create(CDlgProgress2& dialog, ui::WindowRef owner) = 0;
  virtual void destroy() = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void showBar(const ProgressBar& bar) = 0;
  virtual void setPercentText(const std::string& text) = 0;
};

class CDlgProgress2 {
 public:
  static constexpr int kTemplateId = 606;
  static constexpr int kDefaultCaptionId = static_cast<int>(kIdsWorkInProgress);
  enum : int { kIdCancelButton = 2, kIdPercent = 1018, kIdBar = 1019, kIdStatic = 1291 };

  // `captionId`: the string id of the caption, 0 for the default.
  explicit CDlgProgress2(DialogViews& views, int captionId = 0);
  // Destroys a dialog still up, as DestroyWindow does.
  ~CDlgProgress2();
  CDlgProgress2(const CDlgProgress2&) = delete;
  CDlgProgress2& operator=(const CDlgProgress2&) = delete;

  // Disables `owner`'s top-level window (the main window for null) when it
  // is enabled, remembering to enable it again, and shows the dialog with
  // the bar at the low end. 1; 0 when the window cannot be made (the owner
  // is enabled again then).
  int Create(ui::WindowRef owner);
  // Keeps the range for the percent; the bar takes both ends as 16-bit
  // values (kept within 0 to 65535).
  void SetRange(int low, int high);
  // Pumps waiting events, moves the bar and updates the percent text
  // ("%d%", 100 at the high end and the percent modulo 100 elsewhere; an
  // empty range counts as 0 below its end and 100 from it). Returns the
  // bar's previous position.
  int SetPos(int pos);
  // Pumps waiting events, then returns the cancel flag and clears it.
  int CheckCancel();
  // Cancel pressed: the flag becomes 1, the dialog stays.
  void OnCancel();
  // Enables the owner again when Create disabled it, then destroys the
  // dialog.
  void DestroyWindow();

  const ProgressBar& bar() const { return bar_; }
  const std::string& percentText() const { return percentText_; }  // CP932
  std::string caption() const;                                     // CP932
  bool isUp() const { return view_ != nullptr; }

 private:
  void showPercent(int pos);

  DialogViews& views_;
  int captionId_;
  int low_ = 0;
  int high_ = 100;
  int step_ = 10;
  int cancel_ = 0;
  ui::WindowRef owner_ = nullptr;
  bool enableOwner_ = false;
  ProgressBar bar_;
  std::string percentText_ = " 0 %";
  std::unique_ptr<Progress2View> view_;
};

}  // namespace quvel::app
