// The registration dialog's window on a character of a rendered page:
// the preview, the 20-byte text box, OK greyed without text, OK
// registering (pattern-registration.png in $QUVEL_SCREENSHOT_DIR).

#include "app/main/ui/pat_rgst_dialog.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/user_patterns.h"
#include "platform/alloc/alloc.h"
#include "platform/base/cp932.h"
#include "platform/compound/compound_file.h"

namespace quvel::app {
namespace {

// Draws a line of text as a page, hands one character's rectangle to a registration model and
// drives the dialog over that model until the pattern is in its file. The pattern file has to be
// set and loaded first, then the model initialised to its open state, and only then is the dialog
// built on it. The page, the box and the text belong to the test; the corrected text comes back
// through the pointer given to the model, and the stored pattern is read from the file itself.
class NoChoice : public PatRgstHost {
 public:
  std::optional<std::string> chooseDictionary(const std::string&) override { return std::nullopt; }
  void updateStatusDictionary() override {}
};

// A line of text drawn at 200 dpi; `box` receives the second character's
// rectangle (inclusive page pixels).
UniqueGHandle renderedPage(Rect& box) {
  QImage page(900, 240, QImage::Format_Grayscale8);
  page.fill(Qt::white);
  QFont font(QStringLiteral("IPAMincho"));
  font.setPixelSize(56);
  const QString line = QStringLiteral("文字認識の試験");
  {
    // The painter lives in this inner block so that drawing has ended before the image's pixels
    // are read.
    QPainter p(&page);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(40, 140, line);
  }
  const QFontMetrics metrics(font);
  // The left edge is the pen start plus the first character's advance, the right edge the advance
  // of two characters less one, as the box is inclusive. With advances of 56 pixels that gives 96
  // to 151.
  const int left = 40 + metrics.horizontalAdvance(line.left(1));
  const int right = 40 + metrics.horizontalAdvance(line.left(2)) - 1;
  box = {left, 140 - metrics.ascent(), right, 140 + metrics.descent() - 1};
  PictureHolder picture;
  picture.p.width = page.width();
  picture.p.height = page.height();
  picture.p.bitsPerPixel = 8;
  // Rows are padded to a multiple of four bytes: 900 stays 900, while a width of 901 would give
  // 904.
  picture.p.bytesPerRow = (page.width() + 3) / 4 * 4;
  picture.p.xResolution = picture.p.yResolution = 200;
  picture.p.pixels = static_cast<std::uint8_t*>(
      ICALLOC(static_cast<std::size_t>(picture.p.bytesPerRow) * static_cast<std::size_t>(page.height()), 1));
  // Copied row by row because the two images may pad their rows differently; at 8 bits a pixel,
  // the width is also the byte count.
  for (int y = 0; y < page.height(); ++y)
    std::memcpy(picture.p.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.p.bytesPerRow),
                page.constScanLine(y), static_cast<std::size_t>(page.width()));
  return UniqueGHandle(ConvertPictToDibHandle(&picture.p));
}

TEST(PatRgstDialog, ShowsTheCharacterAndRegistersTheCorrectedText) {
  test::ScratchFolder scratch;
  test::FakeRecogniser recogniser;
  test::FakeHost patternHost(scratch.path());
  UserPatterns patterns(recogniser, patternHost);
  const std::string path = scratch.file("USRPAT150.UPT");
  ASSERT_TRUE(patterns.SetUserPatternFile(path));
  ASSERT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadOk);
  Rect box;
  UniqueGHandle page = renderedPage(box);
  ASSERT_TRUE(page);
  NoChoice host;
  CPatRgst model(&patterns, host, nullptr);
  // Starts as a lookalike of the drawn 字, as if misread, so the later check proves that the
  // correction was written back.
  std::string text = *utf8ToCp932("宇");
  model.SetRegisterInfo(page.get(), 900, 240, box, &text);
  ASSERT_EQ(model.Init(), CPatRgst::State::Open);
  ASSERT_TRUE(model.pattern());

  PatRgstDialog dialog(model);
  dialog.resize(460, 190);
  dialog.show();
  EXPECT_EQ(dialog.textEdit()->text(), QStringLiteral("宇"));
  EXPECT_EQ(dialog.pathEdit()->text(), QString::fromStdString(path));
  EXPECT_EQ(dialog.countEdit()->text(), QStringLiteral("0"));
  // The preview shows ink of the character.
  const QImage preview = dialog.preview()->pixmap().toImage();
  // Counts only pure black pixels, so grey edges from smoothing or scaling add nothing.
  int ink = 0;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x) ink += preview.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
  EXPECT_GT(ink, 100);

  dialog.textEdit()->clear();
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  // Each 字 takes two bytes in CP932, so ten of them fill the 20 bytes and the rest is cut.
  dialog.textEdit()->setText(QStringLiteral("字字字字字字字字字字字"));
  EXPECT_EQ(dialog.textEdit()->text(), QStringLiteral("字字字字字字字字字字")) << "20 bytes";
  EXPECT_TRUE(dialog.okButton()->isEnabled());
  dialog.textEdit()->setText(QStringLiteral("字"));
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  test::savePictureIfAsked(picture, "pattern-registration.png");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(text, *utf8ToCp932("字"));
  // Reading the stream back from disk shows that accepting the dialog already saved the pattern,
  // not just changed it in memory.
  const auto block = compound::CompoundReader::readStreamOf(path, kImageStream);
  ASSERT_TRUE(block);
  const auto records = parsePatternBlock(*block);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].codeString(), *utf8ToCp932("字"));
}

}  // namespace
}  // namespace quvel::app
