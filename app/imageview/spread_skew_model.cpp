// The spread dialog's state (spread_skew_model.h).

#include "app/imageview/spread_skew_model.h"

#include <algorithm>

#include "app/imageview/zoomed_image.h"

namespace quvel::app {

SpreadDialogLayout spreadDialogLayout(int previewWidth, int previewHeight, int frameBorder, int buttonWidth,
                                      int buttonHeight, const DialogMetrics& metrics) {
  SpreadDialogLayout l;
  l.frameWidth = previewWidth + 3;
  l.frameHeight = previewHeight + 3;
  // A preview 150 wide with a border of 2 gives a frame of 153, a client width of 149 and okX 154.
  const int clientWidth = l.frameWidth - 2 * frameBorder;
  const int clientHeight = l.frameHeight - 2 * frameBorder;
  l.okX = clientWidth + 5;
  l.okY = 5;
  l.cancelX = l.okX;
  l.cancelY = buttonHeight + 7;
  l.dialogWidth = 2 * metrics.borderWidth + buttonWidth + clientWidth + 8;
  // The second button ends at 2 * buttonHeight + 7, so a low preview still leaves 2 pixels below
  // it.
  l.dialogHeight =
      metrics.captionHeight + 2 * metrics.borderHeight + std::max(clientHeight, 2 * buttonHeight + 9);
  return l;
}

void SpreadSkewModel::SetSource(GHandle dib, int width, int height) {
  // Smoothed reduction; 1-bit pages become 8-bit grey.
  preview_ = makeZoomedImage(dib, kSpreadPreviewDivisor, ZoomedImageOptions{true, false});
  // The division drops the remainder: 2487 becomes 155.
  previewWidth_ = width / kSpreadPreviewDivisor;
  previewHeight_ = height / kSpreadPreviewDivisor;
}

// Needs the sizes from SetSource; calling it again discards a split chosen by Click.
void SpreadSkewModel::Open() {
  split_ = previewWidth_ / 2;
  lineLength_ = previewHeight_;
}

bool SpreadSkewModel::Inside(int x, int y) const {
  // The far edges count as inside, so x may equal previewWidth_.
  return x >= 0 && x <= previewWidth_ && y >= 0 && y <= previewHeight_;
}

bool SpreadSkewModel::MouseMove(int x, int y) {
  // Outside the preview the last hover position is kept.
  if (!Inside(x, y)) return false;
  hoverColumn_ = x;
  hoverRow_ = y;
  return true;
}

bool SpreadSkewModel::Click(int x, int y) {
  if (!Inside(x, y)) return false;
  split_ = x;
  return true;
}

}  // namespace quvel::app
