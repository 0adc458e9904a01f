#pragma once
// The spread dialog's state without a window (its Qt dialog CSkewDlg is in
// ui/skew_dialog.h): the page reduced to 1/16 as a preview, the column the
// user chose as the split between the two pages, the column under the
// pointer, and where the preview, the buttons and the dialog go.

#include "platform/base/global_memory.h"

namespace quvel::app {

// The preview is the page reduced by this factor.
inline constexpr int kSpreadPreviewDivisor = 16;

// Sizes of the window system the dialog's size depends on (0 where the
// window manager draws border and caption outside the client area).
struct DialogMetrics {
  int borderWidth = 0;
  int borderHeight = 0;
  int captionHeight = 0;
};

struct SpreadDialogLayout {
  // The preview frame, at (1, 1).
  int frameX = 1;
  int frameY = 1;
  int frameWidth = 0;
  int frameHeight = 0;
  // The two buttons keep their sizes.
  int okX = 0;
  int okY = 0;
  int cancelX = 0;
  int cancelY = 0;
  int dialogWidth = 0;
  int dialogHeight = 0;
};

// The layout for a preview of `previewWidth` x `previewHeight`, a frame
// border of `frameBorder` pixels each side and OK buttons of
// `buttonWidth` x `buttonHeight`.
SpreadDialogLayout spreadDialogLayout(int previewWidth, int previewHeight, int frameBorder, int buttonWidth,
                                      int buttonHeight, const DialogMetrics& metrics);

class SpreadSkewModel {
 public:
  SpreadSkewModel() = default;
  SpreadSkewModel(const SpreadSkewModel&) = delete;
  SpreadSkewModel& operator=(const SpreadSkewModel&) = delete;

  // The page (borrowed) of `width` x `height`: the preview is made, 8-bit
  // grey for a 1-bit page, smoothed for others; none when it cannot be.
  // Its size is width / 16 by height / 16 either way.
  void SetSource(GHandle dib, int width, int height);
  // The dialog opens: the split in the middle of the preview, the lines
  // as long as it is high.
  void Open();

  // The pointer at (x, y) of the preview frame: true when it is over the
  // preview (the cross cursor; the hover line follows it).
  bool MouseMove(int x, int y);
  // A button release or double click at (x, y): the split moves there when
  // it is over the preview; true then.
  bool Click(int x, int y);
  bool Inside(int x, int y) const;

  // The preview (owned; null when it could not be made).
  GHandle Preview() const { return preview_.get(); }
  int PreviewWidth() const { return previewWidth_; }
  int PreviewHeight() const { return previewHeight_; }
  int SplitColumn() const { return split_; }
  int LineLength() const { return lineLength_; }
  // The hover line is drawn while its column is above 0.
  int HoverColumn() const { return hoverColumn_; }
  int HoverRow() const { return hoverRow_; }
  // The split in page pixels, as the correction takes it.
  int SplitInPage() const { return split_ * kSpreadPreviewDivisor; }

 private:
  UniqueGHandle preview_;
  int previewWidth_ = 0;
  int previewHeight_ = 0;
  int split_ = 0;
  int lineLength_ = 0;
  int hoverColumn_ = 0;
  int hoverRow_ = 0;
};

}  // namespace quvel::app
