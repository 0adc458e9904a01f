#pragma once
// Line-driven binarisation of grey and colour pages: the text lines are
// found by a trial layout on an edge image of the page, and every line gets
// a threshold of its own (or the colour binariser), pasted into the edge
// binary image.
//
// - deskewAndBinarizeByLines: page set-up's mode 4, straightening first;
// - makeEdgeImage: the Sobel edge image of a grey page, 255 where flat;
// - binarizeByLines: the whole method on a page that is already straight;
// - binarizeTextFields, binarizeFieldLines: every text line of a field list
//   or of one field;
// - binarizeRect, binarizeRectOtsu: one rectangle (also used by the layout
//   entry to rebinarise a field).

#include "engine/imageprep/layout_measures.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Page set-up's line-driven binarisation. A missing binary image is made
// first (the grey page from the colour page when needed, then the automatic
// global binarisation); the skew of the binary page is measured and, when
// there is skew to correct, the colour page, the grey page, the caller's
// `picture` and the binary page are turned by it (the layout's answers of
// the measurement from `layout`); then binarizeByLines
// (the colour switch only counts with a colour page). The binary page is
// kept until a new one replaces it, so a page without text lines keeps a
// binary page that lies like the others. 1 done; 0 only when there is
// neither a colour nor a grey page and the binary page is empty; kNoMemory; or
// the failing result of the first binarisation.
int deskewAndBinarizeByLines(const LayoutMeasures& layout, CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary,
                             int colorSwitch, CPICT_INFO* picture);

// Edge image of an 8-bit grey page into `edge` (a new 8-bit record of the
// grey page's geometry): interior pixels 255 - (|gx| + |gy|) of the Sobel
// responses, 0 where that sum passes 255; the outermost rows and columns
// are 255. 1 (also, writing nothing, for a page without rows or with a
// colour table), kNoMemory.
int makeEdgeImage(const CPICT_INFO* gray, CPICT_INFO* edge);

// Binarises the straight page `gray` (or, with colorSwitch on and colour
// pixels present, `colour` inside the text lines) into a new binary image:
// outside the text lines the binarised edge image, inside each line that
// line's own binarisation. 1 `binary` was replaced (its old pixels
// released); 0 no text line was found (binary unchanged); kNoMemory (binary
// unchanged).
int binarizeByLines(const LayoutMeasures& layout, CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary,
                    int colorSwitch);

// binarizeFieldLines for every field of kind 100 or 103 with lines, and for
// the cells of kind 100 or 103 of every table field (kind 102). 1 or kNoMemory.
int binarizeTextFields(CPICT_INFO* image, Fld* fields, CPICT_INFO* target, int colorSwitch);

// binarizeRect for each text line of `field`, its rectangle widened by 2
// pixels on every side and clipped to the target. 1 or kNoMemory.
int binarizeFieldLines(const Fld* field, CPICT_INFO* target, CPICT_INFO* image, int colorSwitch);

// Binarises `rect` of the grey or colour `image` into the 1-bit `target` at
// the same place: with colorSwitch the colour binariser, else
// binarizeRectOtsu with polarity detection. 1 (also when either picture has
// no pixels, and whatever else the binarisation answered) or kNoMemory.
int binarizeRect(CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target, int colorSwitch);

// Otsu binarisation of one rectangle of a grey page, pasted into `target`:
// the rectangle is clipped to the target, cut out of the image, binarised
// (detectPolarity: light text on dark comes out black too) and pasted. The
// paste's result (1), or the first failing result: 0 for a rectangle
// outside the pictures, -132 for a picture that is not grey, kNoMemory.
int binarizeRectOtsu(const CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target, bool detectPolarity);
