// Ruled lines removed from a rectangle, touched characters put back.

#include "platform/lumwick/line_removal.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "platform/alloc/alloc_array.h"
#include "platform/base/bit_pixels.h"
#include "platform/base/median.h"
#include "platform/lumwick/lumwick.h"

namespace {

using quvel::alloc::AllocArray;

// This bounds the measured run on each side of the middle, so a band is at most 64 + 1 + 64 = 129
// pixels thick. removeLines uses the same figure to decide which lines can reach the rectangle.
constexpr std::int32_t kMaxHalfThickness = 64;

// A 1-bit picture seen along a line's axis: `along` runs with the line,
// `across` through it (for a vertical line along is y and across is x).
class AxisView {
 public:
  AxisView(const CPICT_INFO& picture, bool vertical) : p_(picture), vertical_(vertical) {}

  // Positions outside the picture read as white, so runs and probes may step over its edge. The
  // width limit is the whole row of bytes, padding bits included.
  bool black(std::int32_t along, std::int32_t across) const {
    const std::int32_t x = vertical_ ? across : along, y = vertical_ ? along : across;
    if (x < 0 || y < 0 || x >= p_.bytesPerRow * 8 || y >= p_.height) return false;
    return quvel::bitPixel(row(y), x);
  }
  // Unlike black, this does not check its position; callers clip to the rectangle first.
  void put(std::int32_t along, std::int32_t across, bool isBlack) const {
    const std::int32_t x = vertical_ ? across : along, y = vertical_ ? along : across;
    quvel::putBitPixel(row(y), x, isBlack);
  }

 private:
  std::uint8_t* row(std::int32_t y) const { return p_.pixels + static_cast<std::ptrdiff_t>(y) * p_.bytesPerRow; }

  // The view holds a reference, so the picture must outlive it.
  const CPICT_INFO& p_;
  bool vertical_;
};

// The rectangle in along/across terms.
struct AxisRect {
  std::int32_t a1, a2, c1, c2;
  bool holds(std::int32_t a, std::int32_t c) const { return a >= a1 && a <= a2 && c >= c1 && c <= c2; }
};

// A line in along/across terms, first end first along it.
struct AxisLine {
  std::int32_t a1, c1, a2, c2;

  // Interpolates the line's middle in whole pixels: from (0, 10) to (100, 14), position 50 gives
  // 10 + 4 * 50 / 100 = 12. The product is formed in 64 bits so that long lines don't overflow,
  // and a line of one position skips the division by zero.
  std::int32_t middle(std::int32_t a) const {
    if (a2 == a1) return c1;
    return static_cast<std::int32_t>(c1 + static_cast<std::int64_t>(c2 - c1) * (a - a1) / (a2 - a1));
  }
};

// The ends are swapped as pairs when needed so that a1 <= a2. The length in measureLine and the
// loops along the line depend on that order.
AxisLine axisLineOf(const LumwickSegment& s, bool vertical) {
  AxisLine l = vertical ? AxisLine{s.y1, s.x1, s.y2, s.x2} : AxisLine{s.x1, s.y1, s.x2, s.y2};
  if (l.a1 > l.a2) l = AxisLine{l.a2, l.c2, l.a1, l.c1};
  return l;
}

// Black pixels in a row from `across` outward (step -1 or +1), at most
// kMaxHalfThickness.
std::int32_t blackRun(const AxisView& page, std::int32_t along, std::int32_t across, std::int32_t step) {
  // The starting pixel is not counted, so a line one pixel thick gives 0 on both sides.
  std::int32_t n = 0;
  while (n < kMaxHalfThickness && page.black(along, across + step * (n + 1))) ++n;
  return n;
}

// The half-thicknesses of a line on each side of its middle: the medians
// over the positions where the middle is black. False when out of memory;
// *found false when the middle is black nowhere.
bool measureLine(const AxisView& page, const AxisLine& line, std::int32_t& before, std::int32_t& after, bool& found) {
  AllocArray<std::int32_t> up, down;
  // The whole line is measured, even the part outside the rectangle, so the thickness does not
  // depend on how the rectangle cuts it.
  const auto length = static_cast<std::size_t>(line.a2 - line.a1 + 1);
  if (!up.allocate(length) || !down.allocate(length)) return false;
  std::size_t n = 0;
  for (std::int32_t a = line.a1; a <= line.a2; ++a) {
    const std::int32_t c = line.middle(a);
    // Gaps in the line say nothing about its thickness and are skipped. Only the first n entries
    // are filled, and only those go into the medians.
    if (!page.black(a, c)) continue;
    up[n] = blackRun(page, a, c, -1);
    down[n] = blackRun(page, a, c, 1);
    ++n;
  }
  found = n > 0;
  if (found) {
    // Medians keep a few touching characters from thickening the band: runs of 1, 1, 9, 1, 1 still
    // give 1.
    before = quvel::upperMedian(up.span().first(n));
    after = quvel::upperMedian(down.span().first(n));
  }
  return true;
}

// Removes one line from the working copy inside `rect`. 1 or -111.
int removeLine(const AxisView& page, const AxisView& work, const AxisLine& line, const AxisRect& rect,
               std::int32_t maxStroke, bool european) {
  // Only positions shared by the line and the rectangle are cleared. A line that ends before the
  // rectangle or starts after it is a success with nothing to do.
  const std::int32_t from = std::max(line.a1, rect.a1), to = std::min(line.a2, rect.a2);
  if (from > to) return kLumwickOk;
  std::int32_t before = 0, after = 0;
  bool found = false;
  if (!measureLine(page, line, before, after, found)) return kLumwickNoMemory;
  if (!found) return kLumwickOk;
  // A pixel beyond the band: the working copy inside the rectangle, the
  // page outside it.
  auto probe = [&](std::int32_t a, std::int32_t c) { return rect.holds(a, c) ? work.black(a, c) : page.black(a, c); };
  // One flag for each position from `from` to `to`, indexed by a - from, recorded in the first
  // pass and read in the second.
  AllocArray<std::uint8_t> stroke;
  if (!stroke.allocate(static_cast<std::size_t>(to - from + 1))) return kLumwickNoMemory;
  for (std::int32_t a = from; a <= to; ++a) {
    // With the middle at 20, before = 1 and after = 2, the band covers 19 to 22 and the probes
    // look at 18 and 23, or also at 17 and 24 for European text.
    const std::int32_t top = line.middle(a) - before, bottom = line.middle(a) + after;
    const bool above = probe(a, top - 1) || (european && probe(a, top - 2));
    const bool below = probe(a, bottom + 1) || (european && probe(a, bottom + 2));
    stroke[static_cast<std::size_t>(a - from)] = above && below ? 1 : 0;
    // The band is cut to the rectangle, because put would otherwise change pixels the caller asked
    // to keep.
    for (std::int32_t c = std::max(top, rect.c1); c <= std::min(bottom, rect.c2); ++c) work.put(a, c, false);
  }
  // Runs of stroke positions no longer than the bound are put back.
  for (std::int32_t a = from; a <= to;) {
    // Restoring waits for this second pass because a run's length is known only once all its
    // positions are flagged.
    if (stroke[static_cast<std::size_t>(a - from)] == 0) {
      ++a;
      continue;
    }
    std::int32_t end = a;
    while (end + 1 <= to && stroke[static_cast<std::size_t>(end + 1 - from)] != 0) ++end;
    // With a bound of 5, a run of 5 positions is put back and a run of 6 stays cleared.
    if (maxStroke <= 0 || end - a + 1 <= maxStroke) {
      for (std::int32_t b = a; b <= end; ++b) {
        const std::int32_t top = line.middle(b) - before, bottom = line.middle(b) + after;
        for (std::int32_t c = std::max(top, rect.c1); c <= std::min(bottom, rect.c2); ++c) {
          // The original pixels are copied rather than painted black, so white spots inside the
          // band stay white.
          work.put(b, c, page.black(b, c));
        }
      }
    }
    a = end + 1;
  }
  return kLumwickOk;
}

// Lines are handled in list order on one working copy, so each sees what the earlier ones left.
// The first failed allocation stops the loop and leaves the copy partly processed.
int removeLines(const CPICT_INFO& image, CPICT_INFO& work, std::span<const LumwickSegment> lines, bool vertical,
                const quvel::Rect& r, std::int32_t maxStroke, bool european) {
  const AxisView page(image, vertical), copy(work, vertical);
  const AxisRect rect = vertical ? AxisRect{r.y1, r.y2, r.x1, r.x2} : AxisRect{r.x1, r.x2, r.y1, r.y2};
  for (const LumwickSegment& s : lines) {
    const AxisLine line = axisLineOf(s, vertical);
    const std::int32_t low = std::min(line.c1, line.c2), high = std::max(line.c1, line.c2);
    // Skips lines whose widest possible band cannot reach the rectangle. If the rectangle starts
    // at 100, a line at 30 reaches at most 94 and is skipped, while one at 40 is kept.
    if (high + kMaxHalfThickness < rect.c1 || low - kMaxHalfThickness > rect.c2) continue;
    if (removeLine(page, copy, line, rect, maxStroke, european) != kLumwickOk) return kLumwickNoMemory;
  }
  return kLumwickOk;
}

bool takesBinary(const CPICT_INFO* p) {
  return p != nullptr && p->pixels != nullptr && p->bitsPerPixel == 1 && p->bytesPerRow > 0 && p->height > 0;
}

// A null list or a count of 0 or less becomes an empty span, so the loop over lines simply does
// not run.
std::span<const LumwickSegment> segments(const LumwickSegment* list, std::int32_t count) {
  if (list == nullptr || count <= 0) return {};
  return {list, static_cast<std::size_t>(count)};
}

}  // namespace

int DeleteLineRestoreTouchedCharacter(const CPICT_INFO* image, const LumwickRuledLines* lines, const quvel::Rect* rect,
                                      CPICT_INFO* rcgImage, const std::int16_t* params) {
  if (!takesBinary(image) || !takesBinary(rcgImage) || rect == nullptr) return kLumwickWrongPicture;
  if (image->bytesPerRow != rcgImage->bytesPerRow || image->height != rcgImage->height) return kLumwickWrongPicture;
  // The corners may come in either order; they are sorted before being clipped.
  quvel::Rect r{std::min(rect->x1, rect->x2), std::min(rect->y1, rect->y2), std::max(rect->x1, rect->x2),
                std::max(rect->y1, rect->y2)};
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, image->bytesPerRow * 8 - 1);
  r.y2 = std::min(r.y2, image->height - 1);
  if (r.x1 > r.x2 || r.y1 > r.y2) return kLumwickOk;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    const std::uint8_t* from = image->pixels + static_cast<std::ptrdiff_t>(y) * image->bytesPerRow;
    std::uint8_t* to = rcgImage->pixels + static_cast<std::ptrdiff_t>(y) * rcgImage->bytesPerRow;
    // Copying goes bit by bit because the rectangle may start or end inside a byte whose other
    // pixels must survive.
    for (std::int32_t x = r.x1; x <= r.x2; ++x) quvel::putBitPixel(to, x, quvel::bitPixel(from, x));
  }
  // Without lines the call is a plain copy of the rectangle.
  if (lines == nullptr) return kLumwickOk;
  // Null params mean no stroke bound in either direction and no European probing.
  const std::int16_t none[kLineRemovalParams] = {0, 0, 0};
  const std::int16_t* p = params != nullptr ? params : none;
  const bool european = p[kLineRemovalEuropean] == 1;
  // Horizontal lines go first so that the probes for vertical ones no longer meet them in the
  // copy. If the first call fails, the vertical lines are not attempted.
  if (removeLines(*image, *rcgImage, segments(lines->horizontal, lines->horizontalCount), false, r,
                  p[kLineRemovalMaxStrokeWidth], european) != kLumwickOk ||
      removeLines(*image, *rcgImage, segments(lines->vertical, lines->verticalCount), true, r,
                  p[kLineRemovalMaxStrokeHeight], european) != kLumwickOk) {
    return kLumwickNoMemory;
  }
  return kLumwickOk;
}
