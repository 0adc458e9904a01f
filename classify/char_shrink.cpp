// Reduction of a large box to the 64-pixel side of the character grid.
#include <algorithm>

#include "classify/char_grid_steps.h"
#include "platform/imageio/imageio.h"

namespace quvel::wendrill {

namespace {

// Grey levels of the box picture before reduction.
constexpr std::uint8_t kGreyBlack = 255;
// After reduction: rows and columns with a level of at least this bound the
// character; levels above kBlackLevel become black pixels.
constexpr int kEdgeLevel = 128;
constexpr int kBlackLevel = 100;
// The grid keeps its outer rows and columns white.
constexpr int kGridInner = kGridSize - 2;

// A picture record owned by this scope.
struct ScopedPicture {
  ScopedPicture() { InitCPictInfo(&pict); }
  ~ScopedPicture() { ClearCPictInfo(&pict); }
  ScopedPicture(const ScopedPicture&) = delete;
  ScopedPicture& operator=(const ScopedPicture&) = delete;
  CPICT_INFO pict;
};

std::uint8_t greyAt(const CPICT_INFO& p, int x, int y) { return p.pixels[std::size_t(y) * p.bytesPerRow + x]; }

// Narrows [first, last] to the rows (or columns) that hold a level of at
// least kEdgeLevel; an edge stays where it is when there is none.
template <typename Holds>
void tighten(int& first, int& last, Holds holds) {
  for (int i = first; i <= last; ++i)
    if (holds(i)) {
      first = i;
      break;
    }
  for (int i = last; i >= first; --i)
    if (holds(i)) {
      last = i;
      break;
    }
}

}  // namespace

std::int16_t shrinkIntoGrid(const CPICT_INFO& page, int x1, int y1, int w, int h, CharGrid& grid) {
  ScopedPicture box;
  box.pict.width = w;
  box.pict.height = h;
  box.pict.bitsPerPixel = 8;
  box.pict.xResolution = page.xResolution;
  box.pict.yResolution = page.yResolution;
  box.pict.workResolution = page.workResolution;
  if (const short rc = CreateNewImageToCPictInfo(&box.pict); rc != kImgOk) return rc;
  for (int r = 0; r < h; ++r) {
    std::uint8_t* row = box.pict.pixels + std::size_t(r) * box.pict.bytesPerRow;
    for (int c = 0; c < w; ++c) row[c] = pagePixel(page, x1 + c, y1 + r) ? kGreyBlack : 0;
  }
  ScopedPicture shrunk;
  const double factor = double(kMaxBoxSide) / std::max(w, h);
  if (const short rc = MakeShrinkImageFromPict(&box.pict, &shrunk.pict, factor, 1); rc != kImgOk) return rc;

  const CPICT_INFO& s = shrunk.pict;
  int left = 0, right = s.width - 1, top = 0, bottom = s.height - 1;
  tighten(left, right, [&](int c) {
    for (int r = 0; r < s.height; ++r)
      if (greyAt(s, c, r) >= kEdgeLevel) return true;
    return false;
  });
  tighten(top, bottom, [&](int r) {
    for (int c = left; c <= right; ++c)
      if (greyAt(s, c, r) >= kEdgeLevel) return true;
    return false;
  });
  ScopedPicture cut;
  if (const short rc = MakeSubPictImageFromPict(&s, left, top, right, bottom, &cut.pict); rc != kImgOk) return rc;
  const int rows = std::min<int>(cut.pict.height, kGridInner), cols = std::min<int>(cut.pict.width, kGridInner);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) grid.cell[1 + r][1 + c] = greyAt(cut.pict, c, r) > kBlackLevel ? 1 : 0;
  return kCeOk;
}

}  // namespace quvel::wendrill
