#pragma once
// The preview pane of the image open dialog: the thumbnail of the chosen
// file, and the placeholder shown while one is made.

#include <QWidget>

#include "app/core/thumbnails.h"

namespace quvel::app {

// Draws the placeholder: `rect` filled with `face`, "作成中..." centred on
// one line in black, 12 pixels high, in the Japanese proportional Gothic
// face.
void drawThumbnailPlaceholder(QPainter& painter, const QRect& rect, const QColor& face);

class ThumbnailPreviewWidget : public QWidget, public ThumbnailPreview {
 public:
  explicit ThumbnailPreviewWidget(QWidget* parent = nullptr);
  ~ThumbnailPreviewWidget() override;

  // ThumbnailPreview: the placeholder is painted at once.
  void drawPlaceholder(const Rect& rect) override;
  void setBusy(bool busy) override;

  // Shows the thumbnail in `dib` (the widget takes the block) fitted into
  // the preview rectangle; null shows the empty pane.
  void showThumbnail(GHandle dib);
  // Makes and shows the thumbnail of `path` for the whole pane; false as
  // MakeThumbnailDib.
  bool showImage(const std::string& path, bool saveCache);

  bool placeholderShown() const { return placeholder_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  UniqueGHandle dib_;
  bool placeholder_ = false;
  QRect placeholderRect_;
  int busy_ = 0;
};

}  // namespace quvel::app
