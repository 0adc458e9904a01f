// The recognition areas over the page (area_layer.h).

#include "app/imageview/ui/area_layer.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QRegion>
#include <array>

#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// Draws the area editor's shapes with QPainter. On each paint the editor fills a list of
// rectangles, lines, texts and icons, which are drawn in list order, so later shapes cover earlier
// ones; the separator goes on top. Icons are copied from a strip of square cells that is drawn
// once when the layer is built, and a shape's cell number picks its place in the strip. Label
// height follows the editor's divisor.
constexpr int kIconCells = 58;
constexpr int kIconCell = 20;

// Red is in the lowest byte, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor colorOf(ColorRef c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPen penOf(const AreaShape& s) {
  if (s.pen == PenStyle::kNull) return QPen(Qt::NoPen);
  QPen pen(colorOf(s.penColor), s.penWidth, s.pen == PenStyle::kDotted ? Qt::DotLine : Qt::SolidLine);
  return pen;
}

// The right and bottom edges are left out: x1 = 10 and x2 = 30 give a width of 20, columns 10 to
// 29.
QRect rectOf(const Rect& r) { return QRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); }

void paintRectangle(QPainter& painter, const AreaShape& s) {
  const QRect r = rectOf(s.rect);
  if (s.filled) {
    // The clip is undone by the restore below. Without it the excluded parts would also be cut out
    // of the outline and of the shapes drawn afterwards.
    painter.save();
    if (!s.excluded.empty()) {
      QRegion clip(r);
      for (const Rect& e : s.excluded) clip -= QRegion(rectOf(e));
      painter.setClipRegion(clip);
    }
    QColor brush = colorOf(s.brushColor);
    // 96 of 255 is about 38 percent opaque, so the page stays readable under the tint.
    if (s.tint) brush.setAlpha(96);
    painter.fillRect(r, brush);
    painter.restore();
  }
  if (s.pen != PenStyle::kNull) {
    painter.setPen(penOf(s));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the given width and height, so the
    // rectangle is made one smaller to keep the outline on the edge of the fill.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

// The short mark of each icon cell.
QString iconText(int cell) {
  switch (cell) {
    case 1:
      return QStringLiteral("文");
    case 2:
      return QStringLiteral("表");
    case 3:
      return QStringLiteral("図");
    case 4:
      return QStringLiteral("混");
    case 7:
      return QStringLiteral("日");
    case 8:
      return QStringLiteral("E");
    case 9:
      return QStringLiteral("日E");
    case 42:
      return QStringLiteral("?");
    case 43:
      return QStringLiteral("横");
    case 44:
      return QStringLiteral("縦");
    case 55:
      return QStringLiteral("简");
    case 56:
      return QStringLiteral("繁");
    case 57:
      return QStringLiteral("한");
    default:
      // Cells 10 to 21 carry the numbers 3 to 14. A cell with no mark gives an empty string, which
      // leaves it blank in the strip.
      return cell > 9 && cell < 22 ? QString::number(cell - 7) : QString();
  }
}

}  // namespace

QFont areaLabelFont(int pixelHeight) {
  QFont font(QStringLiteral("IPAMincho"));
  // Qt does not accept a pixel size of 0 or less, so the smallest size used is 1.
  font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
  return font;
}

LabelFontMetrics areaLabelMetrics(int pixelHeight) {
  const QFontMetrics m(areaLabelFont(pixelHeight));
  return {m.averageCharWidth(), m.height(), m.leading()};
}

QPixmap makeAreaIconStrip() {
  QPixmap strip(kIconCells * kIconCell, kIconCell);
  // Cells without a mark are skipped below and stay transparent, so drawing one of them changes
  // nothing on the page.
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setFont(areaLabelFont(12));
  for (int cell = 0; cell < kIconCells; ++cell) {
    const QString text = iconText(cell);
    if (text.isEmpty()) continue;
    const QRect r(cell * kIconCell, 0, kIconCell, kIconCell);
    painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(255, 255, 224));
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(r.adjusted(1, 1, -2, -2));
    painter.drawText(r, Qt::AlignCenter, text);
  }
  return strip;
}

void paintAreaShapes(QPainter& painter, const std::vector<AreaShape>& shapes, const QPixmap& iconStrip,
                     int labelPixelHeight) {
  painter.save();
  const QFont font = areaLabelFont(labelPixelHeight);
  for (const AreaShape& s : shapes) {
    switch (s.kind) {
      case ShapeKind::kRectangle:
        paintRectangle(painter, s);
        break;
      case ShapeKind::kLine:
        painter.setPen(penOf(s));
        painter.drawLine(s.rect.x1, s.rect.y1, s.rect.x2, s.rect.y2);
        break;
      case ShapeKind::kText: {
        painter.setFont(font);
        painter.setPen(colorOf(s.textColor));
        painter.setBackground(colorOf(s.textBackground));
        painter.setBackgroundMode(Qt::OpaqueMode);
        const QFontMetrics m(font);
        // drawText expects the baseline, so the ascent is added to make y1 the top of the text.
        painter.drawText(s.rect.x1, s.rect.y1 + m.ascent(), QString::fromLatin1(s.text.c_str()));
        // Set back because the opaque mode would also fill the gaps of dotted lines drawn later in
        // the loop.
        painter.setBackgroundMode(Qt::TransparentMode);
        break;
      }
      case ShapeKind::kIcon:
        // A cell number outside the strip draws nothing.
        if (s.iconCell >= 0 && s.iconCell < kIconCells) {
          painter.drawPixmap(s.rect.x1, s.rect.y1, iconStrip, s.iconCell * kIconCell, 0, kIconCell, kIconCell);
        }
        break;
    }
  }
  painter.restore();
}

// The strip is made here once, since drawing its text on every paint would be wasted work. It is a
// QPixmap, so the GUI application object must exist before a layer is built.
AreaLayer::AreaLayer(CRecgArea& editor, const AreaPaintEnvironment& env)
    : editor_(editor), env_(env), icons_(makeAreaIconStrip()) {}

void AreaLayer::paint(QPainter& painter, const ImageViewState& state) {
  std::vector<AreaShape> shapes;
  editor_.Paint(env_, shapes);
  paintAreaShapes(painter, shapes, icons_, labelFontHeight(editor_.Divisor()));
  (void)DisplaySeparator(&painter, state.scrollX(), state.scrollY(), state.divisor(), rgbColor(0, 192, 192));
}

}  // namespace quvel::app
