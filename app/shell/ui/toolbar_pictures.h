#pragma once
// The pictures of the main window's bars, drawn here: the toolbars' image
// strips by bitmap id (magenta-keyed 24-bit strips, or 32-bit strips with
// alpha for the shaded main toolbar) and the status bar's pane icons.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

#include "app/shell/status_bar_panes.h"
#include "app/shell/tool_bar_buttons.h"

namespace quvel::app::shell {

// The magenta that keyed strips leave transparent.
inline constexpr QRgb kStripKey = qRgb(255, 0, 255);

// The strip of `bitmapId`: cells of the size its toolbar uses side by side.
// A null image for an id that has no picture.
QImage toolbarStrip(int bitmapId);

// The cells of a keyed strip as pixmaps of `cell` size, magenta made
// transparent; at most `count` cells, fewer when the strip is narrower.
std::vector<QPixmap> keyedStripCells(const QImage& strip, PixelSize cell, int count);

// The normal, disabled and hot images of a 32-bit strip, the disabled and
// hot ones shaded from the normal one. Empty lists when the strip is not
// 32 bits with alpha.
struct ShadedCells {
  std::vector<QPixmap> normal;
  std::vector<QPixmap> disabled;
  std::vector<QPixmap> hot;
};
ShadedCells shadedStripCells(const QImage& strip, PixelSize cell, int count);

// The image list of bitmap `bitmapId`: its keyed strip cut into `cell`
// images, at most `count`; empty for a bitmap that has no picture (the
// buttons then show their texts).
std::vector<QPixmap> LoadBitmapImageList(int bitmapId, PixelSize cell, int count);

// One cell of the attribute strip (bitmap 144), for the area labels of the
// image view; null for a cell outside the strip.
QPixmap attributeCell(int cell);

// The 16 x 16 icon of a status-bar pane.
QPixmap paneIcon(PaneIcon icon);

}  // namespace quvel::app::shell
