// Border noise removal.

#include "engine/imageprep/border_noise.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/bit_rows.h"
#include "engine/core/scoped_picture.h"
#include "engine/imageprep/bit_blocks.h"
#include "engine/imageprep/run_group_filters.h"
#include "engine/imageprep/run_smoothing.h"
#include "platform/alloc/alloc_array.h"
#include "platform/imageio/imageio.h"

namespace {

using Counts = quvel::alloc::AllocArray<std::int32_t>;

// Components kept for the smear estimate: more than 18 and less than 105
// pixels each way.
constexpr std::int32_t kSmearMaxSize = 105;
constexpr std::int32_t kSmearMinSize = 18;
// A portrait page measured skewed by at least this many degrees takes the
// skewed border search.
constexpr double kSkewedAngle = 1.5;

int fromImageLayer(short r) {
  return r == kImgOk ? kBorderNoiseOk : r == kImgNoMemory ? kBorderNoiseNoMemory : kBorderNoiseWrongKind;
}

// The black pixels of each row of the picture, over its whole width.
bool countRows(const CPICT_INFO& picture, Counts& rows) {
  if (!rows.allocate(std::size_t(picture.height))) return false;
  const quvel::Rect all{0, 0, picture.width - 1, picture.height - 1};
  countBlackByRow(rows.data(), &picture, &all);
  return true;
}

struct RunGroupListOwner {
  RunGroup* list = nullptr;
  ~RunGroupListOwner() { freeRunGroupList(&list); }
};

// Runs of unmarked lines: their number and the sum, least and most of their lengths.
struct GapRuns {
  std::int32_t count = 0;
  std::int64_t sum = 0;
  std::int32_t min = std::numeric_limits<std::int32_t>::max();
  std::int32_t max = 0;
};

// The runs of unmarked lines between the first and the last marked one; a
// line is marked when its count reaches 0.0001 x `length`.
GapRuns gapRuns(const Counts& counts, double length) {
  const double limit = 0.0001 * length;
  auto marked = [&](std::size_t i) { return double(counts[i]) >= limit; };
  GapRuns gaps;
  std::size_t first = 0, last = counts.size();
  while (first < counts.size() && !marked(first)) ++first;
  while (last > first && !marked(last - 1)) --last;
  std::int32_t run = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (!marked(i)) {
      ++run;
      continue;
    }
    if (run > 0) {
      ++gaps.count;
      gaps.sum += run;
      gaps.min = std::min(gaps.min, run);
      gaps.max = std::max(gaps.max, run);
    }
    run = 0;
  }
  return gaps;
}

std::int16_t lineDirection(std::int32_t e, std::int32_t r) {
  if (e == r) return 4;
  const double t = double(e) + double(r);
  if (std::fabs(e / t - r / t) < 0.1) return 4;
  return e > r ? 1 : 0;
}

// (min + mean + max) / 3 of the values.
struct Spread {
  std::int32_t min = std::numeric_limits<std::int32_t>::max();
  std::int32_t max = std::numeric_limits<std::int32_t>::min();
  std::int64_t sum = 0;
  void add(std::int32_t v) {
    min = std::min(min, v);
    max = std::max(max, v);
    sum += v;
  }
  std::int32_t typical(std::int32_t n) const { return std::int32_t((min + sum / n + max) / 3); }
};

// One step of the border search; remembers the first failure.
bool stepOk(int r, int& result) {
  if (r == kBorderOk) return true;
  result = r;
  return false;
}

// The borders from the smeared rows R and, for the top and bottom, U (R
// before its edge bands went; `rowsOfU` its black pixels per row). U's
// buffer is then reused for the copy of the page the side borders are
// refined on.
int findBorders(const CPICT_INFO& image, CPICT_INFO& R, CPICT_INFO& U, const Counts& rowsOfU, std::int16_t direction,
                const BorderThresholds& t, PageBorders& b) {
  ScopedPicture D;
  bool skewed = false;
  if (image.height > image.width) {
    // The page is turned upright only when it is skewed enough to need it.
    double angle = 0;
    short r = MIMeasureSkewWhole(&image, direction, kSkewedAngle, &angle);
    if (r == kImgOk && std::fabs(angle) >= kSkewedAngle) r = MIExtendRotation(&image, &D.p, angle, 1);
    if (r == kImgNoMemory) return kBorderNoiseNoMemory;
    skewed = r == kImgOk && std::fabs(angle) >= kSkewedAngle;
  }
  int result = kBorderNoiseOk;
  if (skewed) {
    if (!stepOk(findSideBordersSkewed(R, t, D.p, b), result)) return result;
    stepOk(findTopBottomBordersSkewed(U, t, b), result);
    return result;
  }
  if (!stepOk(findSideBorders(R, t, b), result) || !stepOk(findTopBottomBorders(U, t, b, rowsOfU.data()), result)) {
    return result;
  }
  // The page outside the borders found so far, made in U's buffer when a
  // strip beside a side border is tested.
  const PageBorders found = b;
  const auto page = [&]() -> const CPICT_INFO* {
    if (MICopyCPictToCPict(&image, &U) != kImgOk) return nullptr;
    eraseOutsideBorders(found, &U);
    return &U;
  };
  eraseOutsideBorders(b, &R);
  stepOk(refineSideBorders(R, page, b), result);
  return result;
}

void eraseBorders(const PageBorders& b, CPICT_INFO* image) {
  const std::int32_t W = image->width, H = image->height;
  if (b.left != -1) clearImageRect(image, 0, b.left, 0, H - 1);
  if (b.right != W) clearImageRect(image, b.right, W - 1, 0, H - 1);
  const std::int32_t x0 = b.left == -1 ? 0 : b.left;
  const std::int32_t x1 = b.right == W ? W - 1 : b.right;
  if (b.top != -1) clearImageRect(image, x0, x1, 0, b.top);
  if (b.bottom != H) clearImageRect(image, x0, x1, b.bottom, H - 1);
}

}  // namespace

int estimateSmearLength(const CPICT_INFO* page, SmearEstimate& estimate) {
  estimate = SmearEstimate{0, 0, 4};
  RunGroupListOwner kept;
  if (int r = listRunGroupsInsideSize(page, kSmearMaxSize, kSmearMaxSize, kSmearMinSize, kSmearMinSize, &kept.list);
      r != kRunFilterOk) {
    return r;
  }
  const std::int32_t W = page->width, H = page->height;
  Counts columns, rows;
  if (!columns.allocate(std::size_t(W)) || !rows.allocate(std::size_t(H))) return kBorderNoiseNoMemory;
  countRunGroupBlack(kept.list, W, H, columns.data(), rows.data());
  const GapRuns columnGaps = gapRuns(columns, W);
  const GapRuns rowGaps = gapRuns(rows, H);
  estimate.direction = lineDirection(columnGaps.count, rowGaps.count);

  Spread widths, heights;
  std::int32_t n = 0;
  if (kept.list != nullptr) {
    for (const RunGroup* g = kept.list->next; g != kept.list; g = g->next) {
      widths.add(g->x2 - g->x1);
      heights.add(g->y2 - g->y1);
      ++n;
    }
  }
  if (n == 0) return kBorderNoiseOk;
  const std::int32_t A = widths.typical(n);
  const std::int32_t G =
      columnGaps.count == 0
          ? 0
          : std::int32_t((columnGaps.max + columnGaps.min + columnGaps.sum / columnGaps.count) / 3);
  std::int32_t g = A;
  if (estimate.direction == 1 && A < G) g = G;
  if (estimate.direction == 4 && H < W) g = G;
  estimate.runLength = static_cast<std::int16_t>(std::min<std::int32_t>(g, std::numeric_limits<std::int16_t>::max()));
  estimate.charHeight = static_cast<std::int16_t>(heights.typical(n));
  return kBorderNoiseOk;
}

int removeEdgeBands(CPICT_INFO* R, const std::int32_t* rowCounts) {
  const std::int32_t W = R->width, H = R->height;
  Counts counted;
  if (rowCounts == nullptr) {
    if (!countRows(*R, counted)) return kBorderNoiseNoMemory;
    rowCounts = counted.data();
  }
  const std::int32_t* rows = rowCounts;
  const std::int32_t t1 = std::int32_t(0.65 * W), t2 = std::int32_t(0.1 * W), n = H / 5;

  std::int32_t i = 0;
  while (i < n && rows[i] <= t1) ++i;
  std::int32_t d = i;
  while (d < n && rows[d] >= t2) ++d;
  const std::int32_t topCut = (i < n && d < n && d - i >= 10) ? d + (i + d) / 4 : 0;
  const quvel::Rect top{0, 0, W - 1, topCut};
  eraseImageRect(R, &top);

  std::int32_t f = H - 1;
  while (f > H - n && rows[f] <= t1) --f;
  std::int32_t g = f;
  while (g >= H - n && rows[g] >= t2) --g;
  const std::int32_t bottomCut = (f > H - n && g >= H - n && f - g >= 10) ? g - (f - g) / 4 : H;
  if (bottomCut <= H - 1) {
    const quvel::Rect bottom{0, bottomCut, W - 1, H - 1};
    eraseImageRect(R, &bottom);
  }
  return kBorderNoiseOk;
}

void eraseOutsideBorders(const PageBorders& b, CPICT_INFO* image) {
  const std::int32_t W = image->width, H = image->height;
  const quvel::Rect left{0, 0, b.left, H - 1};
  eraseImageRect(image, &left);
  if (b.right <= W - 1) {
    const quvel::Rect right{b.right, 0, W - 1, H - 1};
    eraseImageRect(image, &right);
  }
  const quvel::Rect top{0, 0, W - 1, b.top};
  eraseImageRect(image, &top);
  if (b.bottom <= H - 1) {
    const quvel::Rect bottom{0, b.bottom, W - 1, H - 1};
    eraseImageRect(image, &bottom);
  }
}

int removeBorderNoise(CPICT_INFO* image, std::int16_t erase, int* left, int* right, int* top, int* bottom,
                      KeisenLists* ruledLines) {
  if (image == nullptr || image->pixels == nullptr || image->bitsPerPixel != 1) return kBorderNoiseWrongKind;
  const BorderThresholds t = borderThresholds(image->width, image->height);
  SmearEstimate smear;
  if (int r = estimateSmearLength(image, smear); r != kBorderNoiseOk) return r;
  // U is the smeared rows as they are before the edge bands go. Only rows
  // are smeared, so their union with the page is the smeared rows themselves.
  ScopedPicture R, U;
  if (int r = smoothRowRuns(image, smear.runLength, &R.p); r != kSmoothOk) return r;
  if (const short r = MICopyCPictToCPict(&R.p, &U.p); r != kImgOk) return fromImageLayer(r);
  // U's rows, counted once for the edge bands and the top and bottom.
  Counts rowsOfU;
  if (!countRows(U.p, rowsOfU)) return kBorderNoiseNoMemory;
  if (int r = removeEdgeBands(&R.p, rowsOfU.data()); r != kBorderNoiseOk) return r;
  PageBorders b{-1, image->width, -1, image->height};
  if (int r = findBorders(*image, R.p, U.p, rowsOfU, smear.direction, t, b); r != kBorderNoiseOk) return r;
  // A band left tilted by the page's turning has no dark row to be found by.
  b.bottom = std::min(b.bottom, findBottomDustBand(rowsOfU.data(), image->height, smear.charHeight));
  // Tilted bands at its sides have no dark column either: they are looked
  // for on the page's own columns, its characters as wide as they are high.
  if (int r = findSideDustBands(*image, smear.charHeight, b); r != kBorderOk) return kBorderNoiseNoMemory;
  if (left != nullptr) *left = b.left;
  if (right != nullptr) *right = b.right;
  if (top != nullptr) *top = b.top;
  if (bottom != nullptr) *bottom = b.bottom;
  if (erase == 1) eraseBorders(b, image);
  deactivateRulesOutsideRect(ruledLines, b.left, b.right, b.top, b.bottom);
  return kBorderNoiseOk;
}

int deactivateRulesOutsideRect(KeisenLists* rules, std::int32_t x1, std::int32_t x2, std::int32_t y1,
                               std::int32_t y2) {
  if (rules == nullptr) return kBorderNoiseOk;
  for (Keisen* list : {rules->horizontal, rules->vertical}) {
    if (list == nullptr) continue;
    for (Keisen* k = list->next; k != list; k = k->next) {
      const std::int32_t kx1 = std::min(k->x1, k->x2), kx2 = std::max(k->x1, k->x2);
      const std::int32_t ky1 = std::min(k->y1, k->y2), ky2 = std::max(k->y1, k->y2);
      if (kx2 < x1 || kx1 > x2 || ky2 < y1 || ky1 > y2) k->flag = 0;
    }
  }
  return kBorderNoiseOk;
}
