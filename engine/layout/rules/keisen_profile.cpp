/*
 * Decides whether a rectangle holds one straight ruled line by counting black pixels along
 * parallel slanted paths and checking that they gather around one path. The shared test first
 * rejects on bounds, blackness and character-sized components, and only then expands the rectangle
 * to one byte per pixel and scores the counts. The axis type swaps the roles of x and y, so both
 * directions run the same code.
 */
#include "engine/layout/rules/keisen_profile.h"

#include <algorithm>
#include <cmath>

#include "engine/imageprep/bit_image.h"
#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/rules/keisen_axis.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_results.h"
#include "platform/alloc/alloc_array.h"
#include "platform/imageio/imageio.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// Fixed lengths in tenths of a millimetre, rounded to pixels.
constexpr std::int32_t kCrossingShare = 5;    // pixels a crossing line adds to a count: 0.5 mm each
constexpr std::int32_t kCharMinAcross = 4;    // a character is at least 0.4 mm across the line ...
constexpr std::int32_t kCharMaxAlong = 50;    // ... and at most 5.0 mm along it
constexpr std::int32_t kBlackMarginPercent = 5;
constexpr int kPeakReach = 2;                 // rows on either side of the peak
constexpr int kOffPeakWeight = 5;
constexpr double kMinScorePerRow = 3;

// Owns the byte copy of the rectangle.
class BytePicture {
 public:
  // Initialised at once so that the destructor can clear the picture on every return path,
  // including a failed expansion.
  BytePicture() { InitCPictInfo(&picture_); }
  ~BytePicture() { ClearCPictInfo(&picture_); }
  BytePicture(const BytePicture&) = delete;
  BytePicture& operator=(const BytePicture&) = delete;
  CPICT_INFO* get() { return &picture_; }

 private:
  CPICT_INFO picture_;
};

// Crossing lines of the other direction counted into the rectangle.
template <class Axis>
std::int32_t crossingCount(const Keisen* crossing, const quvel::Rect& rect) {
  using Other = typename Axis::Other;
  std::int32_t n = 0;
  if (crossing == nullptr) return n;
  for (const Keisen* k = crossing->next; k != crossing; k = k->next) {
    // Relies on the list being sorted along the rectangle; in an unsorted list this would drop
    // later crossing lines.
    if (std::min(Other::c1(*k), Other::c2(*k)) > Axis::a2(rect)) break;
    if (Other::cross(*k, rect) == kLineCrossesRect) ++n;
  }
  return n;
}

// A character-sized component meets the rectangle.
template <class Axis>
bool holdsCharacter(const Outline* components, const quvel::Rect& rect, std::int32_t dpi) {
  if (components == nullptr) return false;
  const std::int32_t minAcross = keisenTenthsRounded(dpi, kCharMinAcross);
  const std::int32_t maxAlong = keisenTenthsRounded(dpi, kCharMaxAlong);
  for (const Outline* o = components->next; o != components; o = o->next) {
    if (o->y2 < rect.y1) continue;
    // The components are in top-edge order for both axes, so this stop is on y even when the line
    // sought is vertical.
    if (o->y1 > rect.y2) break;
    if (o->x2 < rect.x1 || o->x1 > rect.x2) continue;
    const std::int32_t across = Axis::c2(*o) - Axis::c1(*o) + 1;
    const std::int32_t along = Axis::a2(*o) - Axis::a1(*o) + 1;
    // At 200 dpi the limits are 3 pixels across and 40 along: a box 30 long and 10 across rejects
    // the rectangle, one 60 long does not.
    if (across >= minAcross && along <= maxAlong) return true;
  }
  return false;
}

// The score of the counts: peak window against the rest.
bool profileIsLine(std::int64_t* count, std::int32_t n, std::int64_t floor) {
  std::int32_t peak = 0;
  for (std::int32_t j = 0; j < n; ++j) {
    // The floor is applied before the comparison, so the peak is chosen among cleared counts; the
    // strict test below keeps the first of equal peaks.
    if (count[j] <= floor) count[j] = 0;
    if (count[j] > count[peak]) peak = j;
  }
  const std::int32_t lo = std::max(peak - kPeakReach, 0);
  const std::int32_t hi = std::min(peak + kPeakReach, n - 1);
  std::int64_t score = 0;
  for (std::int32_t j = 0; j < n; ++j) {
    const std::int64_t square = count[j] * count[j];
    // With ten rows, a peak of 20 and a distant row of 8 give 400 - 320 = 80, or 8 per row: a
    // line. A distant row of 10 gives 400 - 500, and no line.
    score += (j >= lo && j <= hi) ? square : -kOffPeakWeight * square;
  }
  // Divided as double so that 31 over 10 rows passes as 3.1; integer division would give 3 and
  // fail.
  return static_cast<double>(score) / n > kMinScorePerRow;
}

// The result is cleared first, so each early return with kOk means no line, and kNoMemory also
// leaves it 0.
template <class Axis>
int profileTest(int* result, const quvel::Rect& given, double slope, const Keisen* crossing,
                const Outline* components, const CPICT_INFO& image, std::int32_t blackLimit) {
  *result = 0;
  const quvel::Rect rect{std::min(given.x1, given.x2), std::min(given.y1, given.y2), std::max(given.x1, given.x2),
                         std::max(given.y1, given.y2)};
  // Corners are inclusive, so a right edge equal to the width is already outside.
  if (rect.x1 < 0 || rect.y1 < 0 || rect.x2 >= image.bytesPerRow * 8 || rect.y2 >= image.height) return kOk;
  double ratio = 0;
  if (blackRatioInRect(&ratio, &image, rect, kBlackMarginPercent, 1) == kNoMemory) return kNoMemory;
  if (ratio > blackLimit) return kOk;
  const std::int32_t dpi = image.workResolution;
  // A crossing line blackens a few pixels in every path it cuts, which would count against the
  // peak. At 200 dpi each one allows 4 pixels, so two crossing lines clear counts up to 8.
  const std::int64_t floor =
      static_cast<std::int64_t>(crossingCount<Axis>(crossing, rect)) * keisenTenthsRounded(dpi, kCrossingShare);
  if (holdsCharacter<Axis>(components, rect, dpi)) return kOk;

  BytePicture bytes;
  const int expanded = expandBitRectToBytes(&image, &rect, bytes.get());
  if (expanded == kNoMemory) return kNoMemory;
  // A rectangle that cannot be expanded for a reason other than memory is reported as no line.
  if (expanded != kOk) return kOk;
  const CPICT_INFO& b = *bytes.get();
  const std::int32_t width = b.bytesPerRow;
  const std::int32_t across = Axis::vertical ? width : b.height;
  const std::int32_t along = Axis::vertical ? b.height : width;
  quvel::alloc::AllocArray<std::int64_t> count;
  if (!count.allocate(static_cast<std::size_t>(across))) return kNoMemory;
  for (std::int32_t j = 0; j < across; ++j) {
    for (std::int32_t k = 0; k < along; ++k) {
      // The offset is cut toward zero: with slope 0.02, path 10 reads row 12 at k = 120. Paths
      // that leave the rectangle lose those pixels, so paths near its edge may count fewer.
      const std::int32_t r = j + static_cast<std::int32_t>(slope * k);
      if (r < 0 || r >= across) continue;
      // The copy is stored row by row in both cases; for a vertical line k is the row and r the
      // column.
      const std::size_t at = Axis::vertical ? static_cast<std::size_t>(k) * width + r
                                            : static_cast<std::size_t>(r) * width + k;
      if (b.pixels[at] != 0) ++count[j];
    }
  }
  *result = profileIsLine(count.data(), across, floor) ? 1 : 0;
  return kOk;
}

}  // namespace

int isHKeisenProfile(int* result, const quvel::Rect& rect, double slope, const Keisen* crossing,
                     const Outline* components, const CPICT_INFO& image, std::int32_t blackLimit) {
  return profileTest<HKeisenAxis>(result, rect, slope, crossing, components, image, blackLimit);
}

int isVKeisenProfile(int* result, const quvel::Rect& rect, double slope, const Keisen* crossing,
                     const Outline* components, const CPICT_INFO& image, std::int32_t blackLimit) {
  // The crossing list must run top to bottom here, while the components keep the same order as in
  // the horizontal test.
  return profileTest<VKeisenAxis>(result, rect, slope, crossing, components, image, blackLimit);
}
