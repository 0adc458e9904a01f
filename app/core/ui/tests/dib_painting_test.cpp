// Packed bitmaps drawn with a painter and made from images.

#include "app/core/ui/dib_painting.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>

#include "app/core/dib_blocks.h"
#include "platform/base/byte_order.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// A 24-bit bottom-up bitmap of 4 x 2 pixels: the top row black, white,
// black, white; the bottom row red.
GHandle stripes() {
  BitmapInfoHeader h;
  h.width = 4;
  h.height = 2;
  h.bitCount = 24;
  // Four pixels of 3 bytes make 12 bytes, already a multiple of 4, so the rows need no padding.
  std::vector<std::uint8_t> rows(2 * 12, 0);
  // Pixels are stored blue, green, red, so offset 2 is the red byte.
  for (int x = 0; x < 4; ++x) rows[x * 3 + 2] = 255;  // stored first: the bottom row, red
  // The top row is stored second, from byte 12. Pixels 1 and 3 get all three bytes set; 0 and 2
  // stay zero, which is black.
  for (int x = 1; x < 4; x += 2) rows[12 + x * 3] = rows[12 + x * 3 + 1] = rows[12 + x * 3 + 2] = 255;
  const auto bytes = packDib(h, {}, rows);
  GHandle block = ghAlloc(bytes.size());
  // The guard is a temporary, so the block is locked only while the copy runs. The caller receives
  // the block and must free it; the tests hold it in a UniqueGHandle.
  std::memcpy(GLockGuard(block).data(), bytes.data(), bytes.size());
  return block;
}

QImage canvas() {
  // Green occurs in neither row of stripes(), so a pixel that is still green was not painted.
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::green);
  return image;
}

TEST(DibPainting, ReadsBottomUpRows) {
  const UniqueGHandle dib(stripes());
  const QImage image = dibToImage(dib.get());
  ASSERT_EQ(image.size(), QSize(4, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 1), qRgb(255, 0, 0));
  EXPECT_TRUE(dibToImage(nullptr).isNull());
}

TEST(DibPainting, EqualRectanglesCopyOneToOneOthersStretch) {
  const UniqueGHandle dib(stripes());
  QImage same = canvas();
  {
    QPainter painter(&same);
    // Right and bottom edges are exclusive: 5 - 1 = 4 columns, as in the source, so columns 1 to 4
    // are copied. The result is 2 for this single row as well as for the two rows below, so it
    // does not count the rows painted.
    EXPECT_EQ(PaintDib(painter, Rect{1, 1, 5, 2}, dib.get(), Rect{0, 0, 4, 1}), 2);
  }
  for (int x = 1; x < 5; ++x) EXPECT_EQ(same.pixel(x, 1), (x % 2 == 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255))) << x;
  EXPECT_EQ(same.pixel(5, 1), QColor(Qt::green).rgb());  // nothing past the width
  EXPECT_EQ(same.pixel(1, 2), QColor(Qt::green).rgb());

  QImage wider = canvas();
  {
    QPainter painter(&wider);
    EXPECT_EQ(PaintDib(painter, Rect{0, 0, 8, 2}, dib.get(), Rect{0, 0, 4, 1}), 2);
  }
  // Each pixel doubled, no smoothing: black, black, white, white, ...
  const QRgb expected[8] = {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255),
                            qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255)};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(wider.pixel(x, 0), expected[x]) << x;
    EXPECT_EQ(wider.pixel(x, 1), expected[x]) << x;
  }

  QImage onePixelWider = canvas();
  {
    QPainter painter(&onePixelWider);
    PaintDib(painter, Rect{0, 0, 5, 1}, dib.get(), Rect{0, 0, 4, 1});
  }
  EXPECT_NE(onePixelWider.pixel(4, 0), QColor(Qt::green).rgb());  // stretched over the fifth pixel

  QImage untouched = canvas();
  QPainter painter(&untouched);
  EXPECT_EQ(PaintDib(painter, Rect{0, 0, 4, 1}, nullptr, Rect{0, 0, 4, 1}), 0);
}

TEST(DibPainting, ImagesBecomeBitmapsOfEachDepth) {
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(4, 2, qRgb(255, 0, 0));
  for (int bits : {0, 1, 4, 8, 24}) {
    const UniqueGHandle dib(BitmapToDib(image, kDibCompressionNone, bits));
    ASSERT_NE(dib, nullptr) << bits;
    GLockGuard lock(dib.get());
    DibLayout layout;
    ASSERT_EQ(validateDib({lock.as<std::uint8_t>(), ghSize(dib.get())}, layout), DibError::None) << bits;
    // Depth 0 leaves the choice to BitmapToDib(), which makes 24 bits of this image.
    EXPECT_EQ(layout.header.bitCount, bits == 0 ? 24 : bits);
    EXPECT_FALSE(layout.topDown);
    EXPECT_EQ(layout.header.sizeImage, layout.imageBytes);
    const QImage back = dibToImage(dib.get());
    EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 0)) << bits;
    EXPECT_EQ(back.pixel(1, 0), qRgb(255, 255, 255)) << bits;
    // One bit holds two colours, and black and white are checked above, so the red corner is left
    // out at that depth.
    if (bits != 1) {
      EXPECT_EQ(back.pixel(4, 2), qRgb(255, 0, 0)) << bits;
    }
  }
  // A compression, a depth or an image that cannot be used gives a null handle.
  EXPECT_EQ(BitmapToDib(image, 1, 8), nullptr);  // run-length coding is not made
  EXPECT_EQ(BitmapToDib(image, kDibCompressionNone, 16), nullptr);
  EXPECT_EQ(BitmapToDib(QImage(), kDibCompressionNone, 0), nullptr);

  // Entries are red, green, blue, flags. Summing the channel differences, black is 255 from blue
  // and 510 from yellow, and white the reverse, so each has one clear nearest entry.
  DibPalette two{kLogicalPaletteVersion, {{0, 0, 255, 0}, {255, 255, 0, 0}}};
  const UniqueGHandle mapped(BitmapToDib(image, kDibCompressionNone, 1, &two));
  const QImage back = dibToImage(mapped.get());
  EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 255));    // nearest: blue
  EXPECT_EQ(back.pixel(1, 0), qRgb(255, 255, 0));  // nearest: yellow
}

}  // namespace
}  // namespace quvel::app
