#pragma once
// The image view as the touch-up tool sees it (scroll position, client
// size, repaints, cursors, the stop message, the clipboard through
// QClipboard), and the conversions between the tool's rasters and QImage.

#include <QImage>
#include <optional>

#include "app/imageview/draw_edit.h"

namespace quvel::app {

class COcrDwView;

class ViewTouchUpPort : public DrawEditView {
 public:
  // `view` is borrowed and outlives the port.
  explicit ViewTouchUpPort(COcrDwView& view) : view_(view) {}

  RasterPoint ScrollPosition() override;
  RasterPoint ClientSize() override;
  void InvalidateClient(const Rect& client) override;
  void SetToolCursor(int cursor) override;
  void ShowStopMessage(const std::string& text) override;
  bool PutClipboardImage(const PageRaster& piece) override;
  std::optional<PageRaster> ClipboardImage() override;

 private:
  COcrDwView& view_;
};

// The raster as a 32-bit picture.
QImage imageOfRaster(const PageRaster& raster);
// A picture as a 24-bit raster; nothing for a null picture or one past the
// image layer's size limits.
std::optional<PageRaster> rasterOfImage(const QImage& image);

}  // namespace quvel::app
