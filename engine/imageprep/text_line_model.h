#pragma once
// Building the text-line curve model (dewarp_model.h) from a deskewed 1-bit
// working copy: character-sized components are kept, the lines are smeared
// into blobs, neighbouring blobs merge into lines, the long lines take their
// character boxes and get cubic curves through the box tops and bottoms,
// and the two text margins are fitted as straight lines. Vertical writing
// runs the same procedure with the roles of x and y exchanged.

#include <cstdint>

#include "engine/imageprep/dewarp_model.h"
#include "engine/imageprep/line_fit.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

enum : int {
  kLineModelOk = 1,
  kLineModelUnusable = -6,  // no usable lines: the caller falls back to plain rotation
  kLineModelFailed = -7,    // a step failed, also out of memory
};

// Builds the model of horizontal lines. `work` (1-bit, deskewed) is changed:
// components outside the character size are erased. `area` is the text
// rectangle in work's coordinates; `angle` the measured skew, stored in the
// model. kLineModelOk, kLineModelUnusable, kLineModelFailed; the model is
// only written on success.
int buildHorizontalLineModel(CPICT_INFO* work, const quvel::Rect& area, int charSize, int charWidth, double angle,
                             DewarpModel* model);

// The vertical twin (text columns read top to bottom).
int buildVerticalLineModel(CPICT_INFO* work, const quvel::Rect& area, int charSize, int charHeight, double angle,
                           DewarpModel* model);

// Erases columns 0..left, right..W - 1, rows 0..top and bottom..H - 1, each
// only when its argument is non-zero and the range is not empty. Returns 1.
int eraseOutsideRect(int left, int right, int top, int bottom, CPICT_INFO* picture);

// Merges consecutive line blobs lying on the same rows (more than 300 common
// rows and a gap below gapFraction x along) into lines and keeps the long
// lines strictly between the shortest and the longest of them. When all the
// long lines have one width (within 0.1 %) they are all kept: a justified
// page has no shorter lines to tell apart. `along` is the page's extent
// along the lines. Exposed for tests.
int mergeLineBlobs(const LineBox* blobs, int count, int along, double gapFraction, LineBox* kept);
