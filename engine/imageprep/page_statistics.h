#pragma once
// Character statistics of a page for the distortion analysis: the 1-bit
// working copy, size filters over connected components, the typical
// character height, mean character width and height, the mean white gap
// between text columns and two writing-direction decisions (profile gaps and
// smeared joins). All sizes are pixels of the working copy.

#include <cstdint>

#include "engine/core/components.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

enum : int {
  kStatsOk = 1,
  kStatsNoMemory = dorvane::imageprep::kNoMemory,
  kStatsWrongKind = -132,  // unsupported depth / not a 1-bit picture
};

// Writing directions.
enum : int {
  kWritingHorizontal = 0,
  kWritingVertical = 1,
  kWritingUndecided = 4,
};

// Size of one component (x1..y2 inclusive). New nodes go to the head.
struct BoxSizeNode {
  int width;
  int height;
  int x1, y1, x2, y2;
  BoxSizeNode* next;
};

// Frees the whole chain and clears *head.
void freeBoxSizeNodes(BoxSizeNode** head);

// Character-size window of a resolution r: components strictly between.
inline int charWindowUpper(int r) { return r * 105 * 4 / 100 / 10; }
inline int charWindowLower(int r) { return r * 18 * 4 / 100 / 10; }

// 1-bit working copy of `source` into the empty record `work`: 24-bit through
// grey, 8-bit palette through 24-bit, 8-bit grey binarised locally (stroke
// 28), 1-bit copied. kStatsOk; kStatsWrongKind for other depths; the
// failure of a conversion step is passed up.
int makeBinaryWorkImage(const CPICT_INFO* source, CPICT_INFO* work);

// Erases every component with height <= minHeight or >= maxHeight, or width
// <= minWidth or >= maxWidth. kStatsOk, kStatsWrongKind, kStatsNoMemory.
int eraseComponentsOutsideSize(CPICT_INFO* image, int minHeight, int maxHeight, int minWidth, int maxWidth);

// The run groups of the whole image go into *list (emptied first); the sizes
// of every component with a non-zero box are put at the head of `sizes`;
// components outside the window (as eraseRunGroupsOutsideSize) are erased
// from image and list. Returns the extended chain (`sizes` when nothing was
// found); null when the image is not 1-bit or out of memory.
BoxSizeNode* collectCharSizedRunGroups(CPICT_INFO* image, int maxHeight, int maxWidth, int minHeight, int minWidth,
                                       BoxSizeNode* sizes, RunGroup** list);

// The most frequent value (the truncated mean of the values tied at the top
// frequency); one value gives itself; 0 when count is 0 or no value repeats.
// Sorts `values` ascending.
int modeOfValues(int* values, int count);

// Mode of the chain's heights strictly inside the character window of the
// image's resolution; their truncated mean when the mode is 0; 0 when none.
int typicalCharHeight(const CPICT_INFO* image, const BoxSizeNode* sizes);

// Statistics of the working copy. `direction` 0 or 1 is taken as given,
// anything else is decided from the profile gaps. `filtered` (empty) gets
// the copy with only character-sized components. Returns the typical
// character height, or kStatsNoMemory.
int measureCharStatistics(const CPICT_INFO* work, int direction, std::int16_t* outWidth, std::int16_t* outHeight,
                          std::int16_t* outDirection, CPICT_INFO* filtered);

// Writing direction from how the filtered page joins up when smeared along
// rows and along columns. Always 1; *outDirection gets 0, 1 or 4.
int decideDirectionBySmearing(const CPICT_INFO* filtered, std::int16_t charWidth, std::int16_t charHeight,
                              std::int16_t charSize, std::int16_t* outDirection);
