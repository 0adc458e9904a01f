#pragma once
// 3 x 3 morphology on 1-bit pictures, restricted to a rectangle.
//
// Source and destination have one geometry; destination pixels outside the
// rectangle are never written. The rectangle is ordered and cut to the
// pictures (rows of bytesPerRow * 8 pixels) first; an empty one does nothing.

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

enum : int {
  kMorphologyOk = 0,
  kMorphologyFailed = -1,
};

// Dilation: a destination pixel is black when any pixel of its 3 x 3
// neighbourhood that lies inside the rectangle is black in the source.
// Returns kMorphologyOk.
int dilateBitRect(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect);

// Erosion: a destination pixel is black when every pixel of its 3 x 3
// neighbourhood that lies inside the rectangle is black in the source
// (neighbours outside the rectangle count as black). Returns kMorphologyOk.
int erodeBitRect(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect);

// destination = destination AND source inside the rectangle.
// kMorphologyOk; kMorphologyFailed when the widths or heights differ.
int andBitRect(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect);

// Closing (dilation, then erosion) of the source inside the rectangle,
// written into the destination: white gaps of up to two pixels between black
// pixels are filled, so lightly broken strokes and ruled lines become whole.
// kMorphologyOk; kMorphologyFailed when the source is not a 1-bit picture or
// the work picture cannot be made.
int closeBitImage(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect);
