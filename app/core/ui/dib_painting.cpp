/*
 * Turns packed bitmaps in global memory blocks into QImages and back, and paints them. dibToImage
 * validates the block and copies its rows top first; the PaintDib that takes a handle runs through
 * it and leaves the drawing to the one that takes an image. BitmapToDib goes the other way: it
 * settles the depth, converts the colours, then writes header, colour table and bottom-up rows
 * into a new block. QImage has no 4-bit format, so such pixels take a byte each in the image:
 * copyRow spreads them out and packRow joins them again.
 */
#include "app/core/ui/dib_painting.h"

#include <QList>
#include <algorithm>
#include <cstring>

#include "platform/base/dib.h"

namespace quvel::app {

namespace {

// The step between entries comes from the layout; bytes of an entry after the first three are
// ignored.
QRgb entryColour(const std::uint8_t* data, const DibLayout& layout, std::uint32_t i) {
  const std::uint8_t* e = data + layout.paletteOffset + i * layout.colourEntryBytes;  // blue, green, red
  return qRgb(e[2], e[1], e[0]);
}

// The bitmap's colour table, as long as its depth needs (missing entries
// black).
QList<QRgb> colourTable(const std::uint8_t* data, const DibLayout& layout) {
  QList<QRgb> table(1 << layout.header.bitCount, qRgb(0, 0, 0));
  // Two bounds: the stored count stops reads beyond the bitmap's entries, the table size stops
  // writes beyond the table. A 4-bit bitmap with 10 colours keeps entries 10 to 15 black, so a
  // pixel of value 12 still has a colour.
  for (std::uint32_t i = 0; i < layout.colourCount && i < std::uint32_t(table.size()); ++i) {
    table[i] = entryColour(data, layout, i);
  }
  return table;
}

// Formats whose bytes lie as in the bitmap's rows, so that copyRow can copy them unchanged; 4 bits
// is the exception and shares the 8-bit format.
QImage::Format imageFormat(int bits) {
  switch (bits) {
    case 1:
      return QImage::Format_Mono;
    case 4:
    case 8:
      return QImage::Format_Indexed8;
    default:
      return QImage::Format_BGR888;
  }
}

void copyRow(const std::uint8_t* from, std::uint8_t* to, int width, int bits, std::size_t bytes) {
  if (bits != 4) {
    std::memcpy(to, from, bytes);
    return;
  }
  // The high half of a byte is the left pixel: 0xA3 becomes 10, then 3. `bytes` plays no part
  // here, as the output row is longer than the stored one.
  for (int x = 0; x < width; ++x) to[x] = (x % 2 == 0) ? from[x / 2] >> 4 : from[x / 2] & 0x0F;
}

// The standard 16 colours of a 4-bit display.
QList<QRgb> standardColours() {
  return {qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// `bitmap` converted to the bitmap depth: an indexed image with a table of
// at most 2^bits colours, or a 24-bit one.
QImage imageAtDepth(const QImage& bitmap, int bits, const DibPalette* palette) {
  if (bits == 24) return bitmap.convertToFormat(QImage::Format_BGR888);
  const QImage::Format format = bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
  const int most = 1 << bits;
  QList<QRgb> table;
  // The caller's palette goes before the image's own table, and that before the fixed ones.
  if (palette != nullptr) {
    for (const PaletteEntry& e : palette->entries) table.push_back(qRgb(e.red, e.green, e.blue));
  } else if (bitmap.colorCount() > 0 && bitmap.colorCount() <= most) {
    table = bitmap.colorTable();
  } else if (bits == 1) {
    table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  } else if (bits == 4) {
    table = standardColours();
  } else {
    return bitmap.convertToFormat(format);
  }
  // A palette that is empty or too long for the depth, such as 20 colours for 4 bits, gives a null
  // image, which BitmapToDib passes on as a null block.
  if (table.isEmpty() || table.size() > most) return {};
  return bitmap.convertToFormat(format, table);
}

// A depth asked for is returned unchecked; BitmapToDib refuses the unsupported ones afterwards.
int depthFor(const QImage& bitmap, int bitsPerPixel) {
  if (bitsPerPixel != 0) return bitsPerPixel;
  if (bitmap.depth() == 1) return 1;
  if (bitmap.format() == QImage::Format_Indexed8 || bitmap.format() == QImage::Format_Grayscale8) return 8;
  return 24;
}

// For 4 bits the pixels are ORed in, two to a byte, so the output row must be zero beforehand.
void packRow(const QImage& image, int y, int bits, std::uint8_t* out) {
  const std::uint8_t* line = image.constScanLine(y);
  if (bits != 4) {
    // Rounds up to whole bytes and leaves out the image's own row padding: 10 pixels of 1 bit are
    // 17 / 8 = 2 bytes.
    std::memcpy(out, line, (std::size_t(image.width()) * bits + 7) / 8);
    return;
  }
  for (int x = 0; x < image.width(); ++x) out[x / 2] |= std::uint8_t((line[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
}

}  // namespace

QImage dibToImage(GHandle dib) {
  if (dib == nullptr) return {};
  // The guard keeps the block locked until the rows are copied; the image owns its pixels and does
  // not need the block afterwards.
  GLockGuard lock(dib);
  const auto* data = lock.as<const std::uint8_t>();
  DibLayout layout;
  if (data == nullptr || validateDib({data, ghSize(dib)}, layout) != DibError::None) return {};
  const int bits = layout.header.bitCount;
  QImage image(int(layout.width), int(layout.height), imageFormat(bits));
  if (image.isNull()) return {};
  if (bits <= 8) image.setColorTable(colourTable(data, layout));
  // The two row lengths may be padded differently; the shorter one keeps the copy inside both.
  const std::size_t bytes = std::min<std::size_t>(layout.stride, std::size_t(image.bytesPerLine()));
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    // In a bottom-up bitmap of 100 rows, image row 0 is stored row 99.
    const std::uint32_t stored = layout.topDown ? y : layout.height - 1 - y;
    copyRow(data + layout.bitsOffset + std::size_t(stored) * layout.stride, image.scanLine(int(y)), image.width(), bits,
            bytes);
  }
  return image;
}

int PaintDib(QPainter& painter, const Rect& destination, GHandle dib, const Rect& source, const DibPalette*) {
  return PaintDib(painter, destination, dibToImage(dib), source);
}

int PaintDib(QPainter& painter, const Rect& destination, const QImage& image, const Rect& source) {
  if (image.isNull()) return 0;
  const int width = source.x2 - source.x1;
  const int height = source.y2 - source.y1;
  const QRect from(source.x1, source.y1, width, height);
  if (destination.x2 - destination.x1 == width && destination.y2 - destination.y1 == height) {
    painter.drawImage(QPoint(destination.x1, destination.y1), image, from);
  } else {
    const QRect to(destination.x1, destination.y1, destination.x2 - destination.x1, destination.y2 - destination.y1);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // QImage::copy fills what lies outside the image with zero pixels, which would be painted too;
    // a source that sticks out is therefore left to drawImage.
    if (image.rect().contains(from)) {
      painter.drawImage(to, image.copy(from));
    } else {
      painter.drawImage(to, image, from);
    }
    painter.restore();
  }
  // The height of the whole image, whatever part the source rectangle took.
  return image.height();
}

GHandle BitmapToDib(const QImage& bitmap, std::uint32_t compression, int bitsPerPixel, const DibPalette* palette) {
  if (bitmap.isNull() || compression != kDibCompressionNone) return nullptr;
  const int bits = depthFor(bitmap, bitsPerPixel);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return nullptr;
  const QImage image = imageAtDepth(bitmap, bits, palette);
  if (image.isNull()) return nullptr;
  const std::size_t colours = bits <= 8 ? std::size_t(1) << bits : 0;
  const std::size_t stride = dibStride(std::uint32_t(image.width()), std::uint32_t(bits));
  // Offset of the rows: 40 + 256 * 4 = 1064 bytes at 8 bits, 40 + 16 * 4 = 104 at 4 bits and 40 at
  // 24 bits, which has no table.
  const std::size_t front = kBitmapInfoHeaderSize + colours * 4;
  BitmapInfoHeader h;
  h.width = image.width();
  h.height = image.height();
  h.bitCount = static_cast<std::uint16_t>(bits);
  h.sizeImage = static_cast<std::uint32_t>(stride * std::size_t(image.height()));
  GHandle block = ghAlloc(front + std::size_t(h.sizeImage));
  if (block == nullptr) return nullptr;
  GLockGuard lock(block);
  auto* out = lock.as<std::uint8_t>();
  packBitmapInfoHeader(h, out);
  const QList<QRgb> table = image.colorTable();
  for (std::size_t i = 0; i < colours && i < std::size_t(table.size()); ++i) {
    std::uint8_t* e = out + kBitmapInfoHeaderSize + i * 4;
    // Blue, green, red, the order in which entryColour reads them.
    e[0] = std::uint8_t(qBlue(table[i])), e[1] = std::uint8_t(qGreen(table[i])), e[2] = std::uint8_t(qRed(table[i]));
  }
  for (int y = 0; y < image.height(); ++y) {
    packRow(image, y, bits, out + front + std::size_t(image.height() - 1 - y) * stride);  // bottom row first
  }
  // The guard unlocks on return; the block itself now belongs to the caller.
  return block;
}

}  // namespace quvel::app
