// The pattern manager's window over real files, with patterns rendered from
// a Japanese face (pattern-manager.png in $QUVEL_SCREENSHOT_DIR).

#include "app/userpattern/ui/upat_man_dialog.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/core/ui/tests/window_pictures.h"
#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/tests/pattern_file_fixture.h"
#include "platform/base/cp932.h"
#include "platform/compound/compound_file.h"

namespace quvel::app {
namespace {

// `text` drawn about 56 pixels high into a 64 x 64 pattern.
PatternImage renderedPattern(const QString& text) {
  QImage canvas(kPatternSide, kPatternSide, QImage::Format_Grayscale8);
  canvas.fill(Qt::white);
  {
    // The inner scope ends the painter before the canvas is read, so the drawing is finished by
    // then.
    QPainter p(&canvas);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(56);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(canvas.rect(), Qt::AlignCenter, text);
  }
  // Starts out zeroed because the loop only sets bits. Each pixel is one bit, the leftmost in the
  // high bit: x = 10, y = 3 lands in byte 3 * 8 + 1 = 25 with mask 0x80 >> 2 = 0x20. Grey below
  // 128 counts as ink, which settles the smoothed edges.
  PatternImage image{};
  for (int y = 0; y < kPatternSide; ++y)
    for (int x = 0; x < kPatternSide; ++x)
      if (qGray(canvas.pixel(x, y)) < 128)
        image[static_cast<std::size_t>(y) * kPatternRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return image;
}

class UpatManDialogTest : public test::PatternFileTest {
 protected:
  UpatManDialogTest() {
    // The tests address rows by this order: 1 is あ, 2 is ア and 3 is 鬱. Each text must exist in
    // CP932, as the result is dereferenced unchecked.
    for (const char* text : {"亜", "あ", "ア", "鬱", "Ａ", "髙"}) {
      const std::string code = *utf8ToCp932(text);
      EXPECT_EQ(patterns.RegisterUserPattern(code, renderedPattern(QString::fromUtf8(text)), {0, 0, 9, 9}), 1);
    }
    system.resize(2);
    system[0].setName("Kanji");
    system[1].setName("Kana");
  }
};

TEST_F(UpatManDialogTest, DoubleClickTogglesAndOkStoresTheChange) {
  UpatManDialog dialog(patterns, system, 0);
  dialog.show();
  ASSERT_EQ(dialog.list()->topLevelItemCount(), 6);
  EXPECT_FALSE(dialog.toggleButton()->isEnabled());
  QTreeWidgetItem* item = dialog.list()->topLevelItem(1);
  dialog.list()->setCurrentItem(item);
  EXPECT_TRUE(dialog.toggleButton()->isEnabled());
  EXPECT_EQ(dialog.findEdit()->text(), QStringLiteral("あ"));
  emit dialog.list()->itemDoubleClicked(item, 0);
  EXPECT_EQ(item->text(1), QStringLiteral("無効"));
  // The button names what a click would do next, so it reads "enable" once the row reads
  // "disabled".
  EXPECT_EQ(dialog.toggleButton()->text(), QStringLiteral("有効(&M)"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Reads the file again instead of asking the dialog, which proves that accepting wrote the
  // change to disk.
  const auto stored = parsePatternBlock(*compound::CompoundReader::readStreamOf(path, kImageStream));
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)[1].enabled, 0);
}

TEST_F(UpatManDialogTest, PictureIsCentredAndDimmedWhenDisabled) {
  PatternRecord r;
  r.image = renderedPattern(QStringLiteral("亜"));
  const QColor face(212, 208, 200);
  EXPECT_EQ(UpatManDialog::patternPicture(nullptr, QSize(80, 80), face).pixelColor(40, 40), face);
  r.enabled = 1;
  const QImage on = UpatManDialog::patternPicture(&r, QSize(80, 80), face);
  // The margin is (80 - 64) / 2 = 8, so pixel 7 is still background and pixel 8 is the pattern's
  // first, blank in this glyph's corner.
  EXPECT_EQ(on.pixelColor(7, 7), face) << "outside the centred 64 x 64";
  EXPECT_EQ(on.pixelColor(8, 8), QColor(Qt::white));
  r.enabled = 0;
  const QImage off = UpatManDialog::patternPicture(&r, QSize(80, 80), face);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (patternPixel(r.image, x, y)) {
        ASSERT_NE(off.pixelColor(8 + x, 8 + y), QColor(Qt::black));
      }
}

TEST_F(UpatManDialogTest, ScreenshotOfTheManager) {
  UpatManDialog dialog(patterns, system, 0);
  dialog.resize(420, 360);
  dialog.show();
  // ア switched off, 鬱 shown.
  dialog.list()->setCurrentItem(dialog.list()->topLevelItem(2));
  // The dialog's handler ignores the item in the signal and toggles the selection, so the row has
  // to be made current first.
  emit dialog.list()->itemDoubleClicked(dialog.list()->topLevelItem(2), 0);
  QTreeWidgetItem* item = dialog.list()->topLevelItem(3);
  dialog.list()->setCurrentItem(item);
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  EXPECT_GE(picture.width(), 400);
  test::savePictureIfAsked(picture, "pattern-manager.png");
  dialog.hide();
}

}  // namespace
}  // namespace quvel::app
