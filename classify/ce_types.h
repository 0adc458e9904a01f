#pragma once
// Sizes and result codes shared by the classification library's modules.

#include <cstdint>

namespace quvel::wendrill {

// Every dictionary holds exactly this many classes; the count is fixed here,
// not read from the files (only "ceCharTbl.dat" repeats it, as a check).
inline constexpr int kClassCount = 6777;
// Feature bytes per character and the components they are projected to.
inline constexpr int kFeatureCount = 574;
inline constexpr int kComponentCount = 150;
// Coarse search: 30 coarse features packed in pairs.
inline constexpr int kCoarseWords = 15;
// Subspace dictionary: eigenvectors per class.
inline constexpr int kEigenCount = 100;
// Result lists: the fine list and the two re-ranked lists.
inline constexpr int kFineListSize = 50;
inline constexpr int kRankListSize = 10;
// Classes the coarse search hands to the fine distance.
inline constexpr int kMaxCandidates = 400;

// Results of the library. The same numbers mean other things elsewhere.
enum CeResult : std::int16_t {
  kCeOk = 1,
  kCeBadImage = -3,             // page record without pixels or rows
  kCeBadBox = -103,             // negative extent, or a box outside the page
  kCeOutOfMemory = -111,
  kCeCannotOpen = -121,         // a dictionary file cannot be opened (or none is open)
  kCeBadFile = -123,            // a dictionary file is short or malformed
  kCeNoBlack = -201,            // the character grid holds no black pixel
  kCeNoBlackAfterWidening = -202,
  kCeNoLongContour = -203,      // no contour of more than 6 points
  kCeTooManyContours = -204,    // 99 contours or more
  kCeTooManyPoints = -205,      // contour points overflow their buffer
};

}  // namespace quvel::wendrill
