// The candidate menu's pictures: size, frame and label.

#include "app/core/ui/candidate_menu_bitmap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Checks the menu pictures against sizes measured with the same fonts, so the expected numbers
// follow the fonts installed. A sample width gives the inner size, and fixed offsets from it
// locate the frame's pixels and the label's area. Text and font names go in as code page 932, so
// the literals are converted first.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

const std::string kGothic = sjis("ＭＳ Ｐゴシック");

int sampleWidth(int pointSize, int count) {
  // The size is cut to tenths of a point by the integer division: 16 points give 16.0 for one
  // character, 8.0 for two and 5.3 for three. The advance of two sample characters is then taken
  // once per character.
  return count * QFontMetrics(candidateFont(kGothic, (pointSize * 10 / count) / 10.0)).horizontalAdvance(
                     QString::fromUtf8("国国"));
}

QColor menuColour() { return QApplication::palette("QMenu").color(QPalette::Window); }

// True when no pixel of the area differs from the menu colour.
bool blank(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) != menuColour()) return false;
  // Both loops include the last row and column, as QRect's bottom() and right() lie inside the
  // area.
  return true;
}

TEST(CandidateMenuBitmap, EmptyTextGivesNothing) {
  EXPECT_TRUE(CreateCandidateMenuBitmap(nullptr, 16, kGothic, "", nullptr, Qt::black, false).isNull());
}

TEST(CandidateMenuBitmap, FrameAndSizeFollowTheSample) {
  const QPixmap pixmap = CreateCandidateMenuBitmap(nullptr, 16, kGothic, sjis("漢"), nullptr, Qt::black, false);
  ASSERT_FALSE(pixmap.isNull());
  const int w = sampleWidth(16, 1);
  EXPECT_EQ(pixmap.width(), w + 10);
  const int h = pixmap.height() - 10;
  const QImage image = pixmap.toImage();
  EXPECT_EQ(image.pixelColor(2, h + 4), QColor(192, 192, 192));
  EXPECT_EQ(image.pixelColor(w / 2 + 4, 2), QColor(192, 192, 192));
  // One pixel below the light line checked above, so the frame must have two distinct tones there.
  EXPECT_EQ(image.pixelColor(2, h + 5), QColor(64, 64, 64));
  EXPECT_EQ(image.pixelColor(w / 2 + 5, 3), QColor(64, 64, 64));
  EXPECT_EQ(image.pixelColor(w + 8, h + 8), menuColour());

  const QPixmap wide = CreateCandidateMenuBitmap(nullptr, 4, kGothic, sjis("漢"), nullptr, Qt::black, true);
  // The small point size keeps the sample narrow, so that the minimum decides the width: 60 + 10 =
  // 70.
  EXPECT_EQ(wide.width(), 60 + 10);  // at least 60 with the flag
}

TEST(CandidateMenuBitmap, LabelBesideOneCharacterOnly) {
  const std::string label = "1";
  const int labelWidth = QFontMetrics(candidateFont(kGothic, 9)).horizontalAdvance(QStringLiteral("1"));
  for (const char* text : {"漢", "漢字"}) {
    // Each of these characters is a single UTF-16 unit, so size() gives 1 and 2.
    const int count = QString::fromUtf8(text).size();
    const QPixmap pixmap = CreateCandidateMenuBitmap(nullptr, 16, kGothic, sjis(text), &label, Qt::blue, false);
    const int w = sampleWidth(16, count);
    ASSERT_EQ(pixmap.width(), w + labelWidth + 10) << text;  // wide in both cases
    const QRect labelArea(w + 1, 0, labelWidth + 2, pixmap.height() / 2);
    // Both pictures reserve room for the label, but it may be drawn for the single character only;
    // with two, the area must stay blank.
    EXPECT_EQ(blank(pixmap.toImage(), labelArea), count != 1) << text;
  }
}

}  // namespace
}  // namespace quvel::app
