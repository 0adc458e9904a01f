#pragma once
// Packed bitmaps on Qt: drawn with a QPainter, made from a QImage.

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "app/core/dib_blocks.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"

namespace quvel::app {

// The packed bitmap in `dib` as an image (rows top first, whichever way the
// bitmap stores them); a null image for a null block or a bitmap that does
// not validate.
QImage dibToImage(GHandle dib);

// Draws the `source` rectangle of the bitmap (pixels, top-left origin,
// right and bottom exclusive) into `destination`: pixel for pixel when both
// have the same width and height, otherwise stretched without smoothing.
// Palettes mean nothing to a true-colour painter: `palette` is accepted and
// not used. The rows drawn; 0 for a null block or a bitmap that does not
// validate.
int PaintDib(QPainter& painter, const Rect& destination, GHandle dib, const Rect& source,
             const DibPalette* palette = nullptr);
// The same for a bitmap already made an image (dibToImage), as views that
// paint one page many times keep it. Stretching takes the source rectangle
// out first, so that only what is drawn is converted.
int PaintDib(QPainter& painter, const Rect& destination, const QImage& image, const Rect& source);

// A new block holding `bitmap` as a packed bitmap with a 40-byte header
// (bottom-up rows, the other fields 0 but the image size) of
// `bitsPerPixel` bits (1, 4, 8 or 24; 0 takes 1 for a monochrome image, 8
// for an indexed or grey one and 24 for others). Bitmaps of up to 8 bits
// carry a full colour table: `palette` when given (colours mapped to the
// nearest entry), else the image's own colour table when it has one that
// fits, else black and white, the 16 standard colours or an 8-bit table
// that Qt picks. Null for a compression other than none (only plain rows
// are made), another depth, a null image or when memory fails.
GHandle BitmapToDib(const QImage& bitmap, std::uint32_t compression, int bitsPerPixel,
                    const DibPalette* palette = nullptr);

}  // namespace quvel::app
