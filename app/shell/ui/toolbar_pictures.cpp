#include "app/shell/ui/toolbar_pictures.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <span>

#include "app/shell/pict_tool_bar_buttons.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app::shell {
namespace {

struct Cell {
  const char* label;  // UTF-8; empty for a drawn picture
  QRgb colour;
  int bars = 0;        // > 0: that many column bars instead of a label
  bool grid = false;   // bars drawn as a table grid
};

constexpr QRgb kArea = qRgb(70, 110, 190);
constexpr QRgb kLanguage = qRgb(40, 140, 80);
constexpr QRgb kLayout = qRgb(210, 120, 30);
constexpr QRgb kText = qRgb(120, 80, 170);
constexpr QRgb kTable = qRgb(30, 130, 150);
constexpr QRgb kAsian = qRgb(190, 60, 60);

// The 58 cells of the attribute strip, in the order of the buttons' image
// indexes.
const Cell kAttrStrip[kAttrCells] = {
    // 0-6 area kinds: automatic, text, table, picture, text with pictures,
    // excluded, separator
    {"自", kArea}, {"文", kArea}, {"表", kArea}, {"図", kArea}, {"混", kArea}, {"除", kArea}, {"線", kArea},
    // 7-20 languages: Japanese, English, Japanese with European words, then
    // German to Russian as the language menu lists them; 21 another language
    {"日", kLanguage}, {"英", kLanguage}, {"混", kLanguage}, {"独", kLanguage}, {"仏", kLanguage},
    {"西", kLanguage}, {"伊", kLanguage}, {"蘭", kLanguage}, {"瑞", kLanguage}, {"諾", kLanguage},
    {"芬", kLanguage}, {"丁", kLanguage}, {"葡", kLanguage}, {"露", kLanguage}, {"他", kLanguage},
    // 22-26 columns
    {"", kLayout, 1}, {"", kLayout, 2}, {"", kLayout, 3}, {"", kLayout, 4}, {"", kLayout, 5},
    // 27-29 line breaks (block, every line, natural), 30-31 spaces (output,
    // none), 32 data separators, 33 character kinds, 34 Asian settings
    {"段", kText}, {"行", kText}, {"自", kText}, {"空", kText}, {"詰", kText}, {"，", kText}, {"字", kText},
    {"亜", kAsian},
    // 35-37 ruby (deleted, inserted, left), 38 unused
    {"削", kText}, {"挿", kText}, {"ル", kText}, {nullptr, 0},
    // 39-41 mixing degree (mainly Japanese, equal, mainly European), 42-44
    // direction (automatic, horizontal, vertical)
    {"和", kLanguage}, {"混", kLanguage}, {"欧", kLanguage}, {"自", kLayout}, {"→", kLayout}, {"↓", kLayout},
    // 45-48 text columns, 49-52 table columns
    {"", kText, 1}, {"", kText, 2}, {"", kText, 3}, {"", kText, 4},
    {"", kTable, 1, true}, {"", kTable, 2, true}, {"", kTable, 3, true}, {"", kTable, 4, true},
    // 53-54 field joining (separate, joined), 55-57 Asian languages
    {"離", kTable}, {"結", kTable}, {"简", kAsian}, {"繁", kAsian}, {"한", kAsian},
};

// The main toolbar's 15 images.
const Cell kMainCells[kMainImages] = {
    {"連続", qRgb(40, 140, 80)},  {"ウィザ", qRgb(120, 80, 170)}, {"監視", qRgb(40, 140, 80)},
    {"スキャ", kArea},           {"開く", kArea},                 {"画面", kArea},
    {"カメラ", kArea},           {"解析", kLayout},               {"認識", kAsian},
    {"保存", kTable},            {"設定", qRgb(100, 100, 100)},   {"▼", qRgb(100, 100, 100)},
    {"＋", qRgb(100, 100, 100)}, {"－", qRgb(100, 100, 100)},     {"・", qRgb(100, 100, 100)},
};

// The image window's strip: the 44 cells the class names and the six more
// its buttons use (44-49), in the order of the image indexes.
constexpr QRgb kEdit = qRgb(150, 90, 40);
constexpr QRgb kZoom = qRgb(90, 90, 90);
const Cell kPictCells[50] = {
    // 0 range setting, 1-2 unused, 3-11 zoom 1/1 to 1/16, 12 move, 13 zoom
    {"範", kArea}, {nullptr, 0}, {nullptr, 0}, {"1", kZoom}, {"2", kZoom}, {"3", kZoom}, {"4", kZoom}, {"5", kZoom},
    {"6", kZoom}, {"8", kZoom}, {"12", kZoom}, {"16", kZoom}, {"✋", kZoom}, {"拡", kZoom},
    // 14 layout cancel, 15 line width, 16 line, 17 pencil, 18 eraser, 19
    // range selection, 20 rotation, 21 invert, 22 undo, 23 overlay font
    {"消", kLayout}, {"太", kEdit}, {"線", kEdit}, {"鉛", kEdit}, {"ゴ", kEdit}, {"選", kEdit}, {"回", kZoom},
    {"反", kEdit}, {"戻", kText}, {"F", kText},
    // 24 ignored region, 25 noise, 26 order, 27 cell numbers, 28 unused, 29
    // noise of the selection, 30 normal display, 31 image list
    {"無", kArea}, {"ノ", kEdit}, {"順", kArea}, {"セ", kTable}, {nullptr, 0}, {"ノ", kAsian}, {"通", kZoom},
    {"一", kZoom},
    // 32 layout undo, 33 redo, 34 sort, 35 character image, 36 separator,
    // 37 previous, 38 next image, 39 auxiliary lines, 40 unused
    {"←", kLayout}, {"→", kLayout}, {"並", kLayout}, {"字", kEdit}, {"｜", kArea}, {"前", kZoom}, {"次", kZoom},
    {"補", kTable}, {nullptr, 0},
    // 41 black and white, 42 trimming, 43 area numbers, 44 rectangle, 45
    // barrel correction, 46 merge, 47-49 colour and shake corrections
    {"白", kEdit}, {"切", kEdit}, {"番", kArea}, {"矩", kEdit}, {"樽", kEdit}, {"結", kEdit}, {"自", kLanguage},
    {"色", kLanguage}, {"ぶ", kLanguage},
};

const Cell kHelpCells[kHelpImages] = {{"?", kArea}, {"i", kLanguage}, {"…", qRgb(100, 100, 100)}};

QFont labelFont(int pixelHeight, bool antialias) {
  QFont font = ui::dialogGothicFont(9);
  font.setPixelSize(std::max(6, pixelHeight));
  font.setBold(true);
  font.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
  return font;
}

void drawCell(QPainter& painter, const QRect& box, const Cell& cell, bool antialias) {
  if (cell.label == nullptr) {
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing, antialias);
  const QRect body = box.adjusted(1, 1, -2, -2);
  const QColor colour = QColor::fromRgb(cell.colour);
  painter.setPen(QPen(colour.darker(140), 1));
  painter.setBrush(colour.lighter(185));
  painter.drawRoundedRect(body, 3, 3);
  painter.setPen(colour.darker(130));
  if (cell.bars > 0) {
    const int inner = body.width() - 4;
    const int step = inner / cell.bars;
    for (int i = 0; i < cell.bars; ++i) {
      const QRect bar(body.left() + 3 + i * step, body.top() + 3, std::max(1, step - 2), body.height() - 5);
      if (cell.grid) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bar.adjusted(0, 0, 1, 0));
        painter.drawLine(bar.left(), bar.center().y(), bar.right() + 1, bar.center().y());
      } else {
        painter.fillRect(bar, colour);
      }
    }
    return;
  }
  const QString text = QString::fromUtf8(cell.label);
  const int chars = std::max<int>(1, static_cast<int>(text.size()));
  const int byWidth = (body.width() - 2) / chars;
  painter.setFont(labelFont(std::min(body.height() - 3, byWidth), antialias));
  painter.setPen(colour.darker(160));
  painter.drawText(body, Qt::AlignCenter, text);
}

template <std::size_t N>
QImage drawStrip(const Cell (&cells)[N], PixelSize size, bool alpha) {
  QImage strip(size.width * static_cast<int>(N), size.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  strip.fill(alpha ? QColor(Qt::transparent) : QColor::fromRgb(kStripKey));
  QPainter painter(&strip);
  for (std::size_t i = 0; i < N; ++i) {
    drawCell(painter, QRect(static_cast<int>(i) * size.width, 0, size.width, size.height), cells[i], alpha);
  }
  return strip;
}

QPixmap fromBgra(std::span<const std::uint8_t> bytes, const QImage& like) {
  QImage image(like.width(), like.height(), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    std::copy_n(bytes.data() + static_cast<std::size_t>(y) * image.width() * 4, image.width() * 4, image.scanLine(y));
  }
  return QPixmap::fromImage(image);
}

// The BGRA bytes of an ARGB32 image, row after row.
std::vector<std::uint8_t> bgraBytes(const QImage& image) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.width()) * image.height() * 4);
  for (int y = 0; y < image.height(); ++y) {
    std::copy_n(image.constScanLine(y), image.width() * 4, bytes.data() + static_cast<std::size_t>(y) * image.width() * 4);
  }
  return bytes;
}

}  // namespace

QImage toolbarStrip(int bitmapId) {
  switch (bitmapId) {
    case kBitmapAttrSmall:
      return drawStrip(kAttrStrip, {20, 20}, false);
    case kBitmapAttrLarge:
      return drawStrip(kAttrStrip, {32, 32}, false);
    case kBitmapMainSmall:
      return drawStrip(kMainCells, {48, 28}, false);
    case kBitmapMainLarge:
      return drawStrip(kMainCells, {72, 39}, false);
    case kBitmapMainShadedSmall:
      return drawStrip(kMainCells, {48, 28}, true);
    case kBitmapMainShadedLarge:
      return drawStrip(kMainCells, {72, 39}, true);
    case kBitmapHelpSmall:
      return drawStrip(kHelpCells, {20, 20}, false);
    case kBitmapPictSmall:
      return drawStrip(kPictCells, {20, 20}, false);
    case kBitmapPictLarge:
      return drawStrip(kPictCells, {32, 32}, false);
    case kBitmapHelpLarge:
      return drawStrip(kHelpCells, {32, 32}, false);
    default:
      return {};
  }
}

std::vector<QPixmap> keyedStripCells(const QImage& strip, PixelSize cell, int count) {
  std::vector<QPixmap> cells;
  if (strip.isNull() || cell.width <= 0 || strip.height() < cell.height) {
    return cells;
  }
  const int available = std::min(count, strip.width() / cell.width);
  for (int i = 0; i < available; ++i) {
    const QImage part = strip.copy(i * cell.width, 0, cell.width, cell.height).convertToFormat(QImage::Format_RGB32);
    QPixmap pixmap = QPixmap::fromImage(part);
    pixmap.setMask(QBitmap::fromImage(part.createMaskFromColor(kStripKey, Qt::MaskInColor)));
    cells.push_back(pixmap);
  }
  return cells;
}

ShadedCells shadedStripCells(const QImage& strip, PixelSize cell, int count) {
  ShadedCells cells;
  BitmapPixels bitmap;
  if (!strip.isNull()) {
    // Only a strip with a fourth byte per pixel is a 32-bit bitmap.
    bitmap = {strip.width(), strip.height(), strip.format() == QImage::Format_ARGB32 ? 32 : strip.depth(),
              strip.format() == QImage::Format_ARGB32 ? bgraBytes(strip) : std::vector<std::uint8_t>{}};
  }
  ImageList normal;
  ImageList disabled;
  ImageList hot;
  if (!BuildShadedImageLists(bitmap, cell, count, normal, disabled, hot)) return cells;
  const QImage like(cell.width, cell.height, QImage::Format_ARGB32);
  for (std::size_t i = 0; i < normal.images.size(); ++i) {
    cells.normal.push_back(fromBgra(normal.images[i], like));
    cells.disabled.push_back(fromBgra(disabled.images[i], like));
    cells.hot.push_back(fromBgra(hot.images[i], like));
  }
  return cells;
}

std::vector<QPixmap> LoadBitmapImageList(int bitmapId, PixelSize cell, int count) {
  return keyedStripCells(toolbarStrip(bitmapId), cell, count);
}

QPixmap attributeCell(int cell) {
  if (cell < 0 || cell >= kAttrCells) {
    return {};
  }
  static const std::vector<QPixmap> cells = keyedStripCells(toolbarStrip(kBitmapAttrSmall), {20, 20}, kAttrCells);
  return cells[static_cast<std::size_t>(cell)];
}

QPixmap paneIcon(PaneIcon icon) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  switch (icon) {
    case PaneIcon::kResolution:
      // a raster of dots
      for (int y = 2; y < 15; y += 3) {
        for (int x = 2; x < 15; x += 3) {
          painter.fillRect(x, y, 2, 2, QColor(40, 70, 150));
        }
      }
      break;
    case PaneIcon::kPage:
      // a page with a folded corner and lines of text
      painter.setPen(QColor(90, 90, 90));
      painter.setBrush(Qt::white);
      painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
      painter.drawLine(10, 1, 10, 4);
      painter.drawLine(10, 4, 13, 4);
      for (int y = 6; y <= 12; y += 2) {
        painter.drawLine(5, y, 11, y);
      }
      break;
    case PaneIcon::kDictionary:
      // a closed book
      painter.fillRect(2, 2, 11, 13, QColor(150, 70, 40));
      painter.fillRect(12, 3, 2, 11, QColor(240, 235, 220));
      painter.fillRect(4, 5, 6, 2, QColor(240, 220, 120));
      break;
    case PaneIcon::kNone:
      return {};
  }
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace quvel::app::shell
