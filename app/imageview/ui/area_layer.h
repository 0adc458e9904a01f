#pragma once
// The recognition areas over the page: the area editor's shapes painted
// with a QPainter after the page, from the editor's state on every paint,
// and the layout engine's separators.

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <vector>

#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/area_shapes.h"
#include "app/recognition/recg_area.h"

namespace quvel::app {

// The label font ("ＭＳ 明朝", here IPA Mincho) of a pixel height, and its
// metrics as the area editor measures labels with them.
QFont areaLabelFont(int pixelHeight);
LabelFontMetrics areaLabelMetrics(int pixelHeight);

// The strip of 58 area icon cells (20 × 20 each): kinds, languages and
// writing directions.
QPixmap makeAreaIconStrip();

// Paints shapes in client pixels; icons come from `iconStrip`.
void paintAreaShapes(QPainter& painter, const std::vector<AreaShape>& shapes, const QPixmap& iconStrip,
                     int labelPixelHeight);

class AreaLayer : public ImageViewLayer {
 public:
  // Both borrowed; they must outlive the layer.
  AreaLayer(CRecgArea& editor, const AreaPaintEnvironment& env);
  void paint(QPainter& painter, const ImageViewState& state) override;

 private:
  CRecgArea& editor_;
  const AreaPaintEnvironment& env_;
  QPixmap icons_;
};

}  // namespace quvel::app
