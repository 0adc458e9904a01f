/*
 * Renders one candidate as a small pixmap. The CP932 text is first counted in characters; the
 * count shrinks its font, and the metrics of the fonts then fix the picture's size, since a pixmap
 * cannot grow once painting has begun. Frame, text and label follow in that order, placed by the
 * same measured width and height. Text and label get their fonts from candidateFont, so they share
 * a face and differ in size.
 */
#include "app/core/ui/candidate_menu_bitmap.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "app/core/sjis_text.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {

namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(64, 64, 64);
constexpr int kLabelPoints = 9;
constexpr int kMinimumWidth = 60;
constexpr int kMargin = 10;

// A double-byte pair moves i twice but the count once: one ASCII letter and one kanji are 3 bytes
// and give 2. A lead byte that ends the text has no partner and counts as a character.
int characterCount(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++count) {
    if (IsSjisLeadByte(std::uint8_t(text[i])) && i + 1 < text.size()) ++i;
  }
  return count;
}

QColor menuColour() { return QApplication::palette("QMenu").color(QPalette::Window); }

void drawFrame(QPainter& painter, int half, int h) {
  painter.setPen(QPen(kLightGrey, 1));
  painter.drawPolyline(QPolygon({QPoint(2, h + 4), QPoint(half + 4, h + 4), QPoint(half + 4, 2)}));
  painter.setPen(QPen(kDarkGrey, 1));
  painter.drawPolyline(QPolygon({QPoint(2, h + 5), QPoint(half + 5, h + 5), QPoint(half + 5, 2)}));
}

// Text with its top left corner at (x, y).
void drawTextAt(QPainter& painter, int x, int y, const QString& text) {
  // The rectangle is far larger than the picture so that it does not limit the text; the pixmap's
  // edge does.
  painter.drawText(QRect(x, y, 10000, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

QFont candidateFont(const std::string& faceCp932, double pointSize) {
  const QString face = ui::textFromCp932(faceCp932);
  QFont font;
  if (face.contains(QString::fromUtf8("明朝"))) {
    font.setFamilies({QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP")});
  } else if (face.isEmpty() || std::any_of(face.begin(), face.end(), [](QChar c) { return c.unicode() > 0x7F; })) {
    font = ui::dialogGothicFont(9);
  } else {
    font.setFamily(face);
  }
  // Set after the branches because it has to replace the 9 points that the Gothic font was
  // requested with.
  font.setPointSizeF(pointSize);
  return font;
}

QPixmap CreateCandidateMenuBitmap(QWidget* window, int pointSize, const std::string& faceCp932,
                                  const std::string& textCp932, const std::string* labelCp932, const QColor& colour,
                                  bool minimumWidth) {
  const int count = characterCount(textCp932);
  // Also keeps the division below from dividing by zero. For 20 points and 3 characters, 200 / 3
  // is 66 and the font gets 6.6 points.
  if (count == 0) return {};
  // Font A in tenths of a point, as the size is divided among the characters.
  const QFont fontA = candidateFont(faceCp932, (pointSize * 10 / count) / 10.0);
  const QFontMetrics metricsA(fontA, window);
  // The sample is two characters wide, so w is about twice the width of full-width text. If the
  // sample measures 40, one character gives w = 40, the light frame line stands at x = 24 and the
  // label begins at 41.
  const int w = count * metricsA.horizontalAdvance(QString::fromUtf8("国国"));
  int h = metricsA.height();
  int width = w;
  const QFont fontB = candidateFont(faceCp932, kLabelPoints);
  QString label;
  if (labelCp932 != nullptr) {
    label = ui::textFromCp932(*labelCp932);
    const QFontMetrics metricsB(fontB, window);
    h = std::max(h, metricsB.height());
    width += metricsB.horizontalAdvance(label);
  }
  if (minimumWidth) width = std::max(width, kMinimumWidth);

  QPixmap bitmap(width + kMargin, h + kMargin);
  bitmap.fill(menuColour());
  QPainter painter(&bitmap);
  painter.setBackgroundMode(Qt::TransparentMode);
  drawFrame(painter, w / 2, h);
  painter.setFont(fontA);
  painter.setPen(colour);
  drawTextAt(painter, 2, 2, ui::textFromCp932(textCp932));
  if (labelCp932 != nullptr && count == 1) {
    painter.setFont(fontB);
    painter.setPen(Qt::white);
    // White goes first so that the dark copy, one pixel right and down, covers it and leaves a
    // light edge.
    drawTextAt(painter, w + 1, 1, label);
    painter.setPen(kDarkGrey);
    drawTextAt(painter, w + 2, 2, label);
  }
  return bitmap;
}

}  // namespace quvel::app
