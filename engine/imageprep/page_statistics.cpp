// Character statistics and writing direction of a page.

#include "engine/imageprep/page_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/scoped_picture.h"
#include "engine/imageprep/bit_blocks.h"
#include "engine/imageprep/logical_level.h"
#include "engine/imageprep/run_smoothing.h"
#include "platform/imageio/imageio.h"

namespace {

// Stroke of the local binarisation of the working copy.
constexpr int kWorkStroke = 28;

// Only the lack of memory keeps its meaning; every other imageio error is reported as a wrong kind
// of picture.
int fromImageResult(int r) { return r == kImgNoMemory ? kStatsNoMemory : kStatsWrongKind; }

int binarizeGray(const CPICT_INFO* gray, CPICT_INFO* work) {
  return binarizeLogicalLevel(gray, work, kWorkStroke, 0) == 1 ? kStatsOk : kStatsNoMemory;
}

int binarizeColour(const CPICT_INFO* colour, CPICT_INFO* work) {
  ScopedPicture gray;
  const int r = Convert24BitColorImageTo8BitGrayscaleImage(colour, &gray.p);
  if (r != kImgOk) return fromImageResult(r);
  return binarizeGray(&gray.p, work);
}

quvel::Rect wholePicture(const CPICT_INFO& image) { return {0, 0, image.width - 1, image.height - 1}; }

// The component routines below work on one bit per pixel, so other depths are turned away before
// any list is built.
bool isBinaryPicture(const CPICT_INFO* image) {
  return image != nullptr && image->pixels != nullptr && image->bitsPerPixel == 1;
}

// Widths of the white gaps between inked columns (first to last inked).
std::vector<int> columnGaps(const std::vector<bool>& inked) {
  std::vector<int> gaps;
  const int n = static_cast<int>(inked.size());
  int l = 0;
  while (l < n && !inked[l]) ++l;
  int f = n - 1;
  while (f >= 0 && !inked[f]) --f;
  // A blank profile, or ink that spans at most two columns, has no gap to measure.
  if (l >= n || f < 0 || l + 1 >= f) return gaps;
  // The step from ink to white opens a gap at 0 and each white column then adds one: the flags 1 0
  // 0 1 1 1 give a single gap of 2. Margins outside the first and last ink are never visited.
  for (int k = l; k <= f - 2; ++k) {
    if (inked[k] && !inked[k + 1]) {
      gaps.push_back(0);
    } else if (!inked[k] && !gaps.empty()) {
      ++gaps.back();
    }
  }
  return gaps;
}

// Counts the steps from ink to white between the first and last inked row: 1 1 0 0 1 0 1 gives 2.
// A blank page gives 0, since the two searches pass each other and the loop does not run.
int rowGapCount(const std::vector<bool>& inked) {
  const int n = static_cast<int>(inked.size());
  int first = 0;
  while (first < n && !inked[first]) ++first;
  int last = n - 1;
  while (last >= 0 && !inked[last]) --last;
  int q = 0;
  for (int h = first + 1; h <= last - 1; ++h) {
    if (inked[h - 1] && !inked[h]) ++q;
  }
  return q;
}

// Compares the number of column gaps m with that of row gaps q as shares of their sum. 30 against
// 20 gives 0.6 and 0.4, so vertical; 21 against 19 differ by 0.05 and stay undecided.
int profileDirection(int m, int q) {
  // Also catches 0 and 0, which would divide by zero below.
  if (m == q) return kWritingUndecided;
  const double t = m + q;
  const double pm = m / t;
  const double pq = q / t;
  if (std::fabs(pm - pq) < 0.1) return kWritingUndecided;
  return pm > pq ? kWritingVertical : kWritingHorizontal;
}

// Inked flags of the column and row profiles of `image`; false when out of memory.
bool inkedProfiles(const CPICT_INFO& image, std::vector<bool>& columns, std::vector<bool>& rows) {
  try {
    // Sized for whole bytes, because a row's padding bits can reach beyond the picture's width.
    std::vector<std::int32_t> byColumn(static_cast<std::size_t>(std::max(image.bytesPerRow * 8, image.width)), 0);
    std::vector<std::int32_t> byRow(static_cast<std::size_t>(image.height), 0);
    const quvel::Rect all = wholePicture(image);
    countBlackByColumn(byColumn.data(), &image, &all);
    countBlackByRow(byRow.data(), &image, &all);
    columns.assign(static_cast<std::size_t>(image.width), false);
    rows.assign(static_cast<std::size_t>(image.height), false);
    // The threshold is a fraction of a pixel for usual sizes (0.248 at a width of 2480), so a
    // single black pixel marks a column as inked; more are needed only above 10000.
    const double columnThreshold = 0.0001 * image.width;
    const double rowThreshold = 0.0001 * image.height;
    for (int x = 0; x < image.width; ++x) columns[x] = byColumn[x] >= columnThreshold;
    for (int y = 0; y < image.height; ++y) rows[y] = byRow[y] >= rowThreshold;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Components of `smeared` with a box that is not all zero, and how many of
// them exceed `limit` along rows (horizontal) or columns.
void countLongComponents(CPICT_INFO* smeared, int limit, bool alongRows, int& count, int& longOnes) {
  count = 0;
  longOnes = 0;
  Outline* list = nullptr;
  // Multiplied in 64 bits and capped, as width times height of a large scan may not fit 32 bits.
  const std::int32_t cap = std::int32_t(std::min<std::int64_t>(std::int64_t(smeared->width) * smeared->height,
                                                               INT32_MAX));
  extractOutlineList(&list, smeared, wholePicture(*smeared), 1, 0, cap, 0);
  // No list leaves both counts at 0, which the caller reads as no evidence for this direction.
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list; o = o->next) {
    if (o->x1 == 0 && o->y1 == 0 && o->x2 == 0 && o->y2 == 0) continue;
    ++count;
    const int extent = alongRows ? o->x2 - o->x1 + 1 : o->y2 - o->y1 + 1;
    if (extent > limit) ++longOnes;
  }
  freeOutlineList(&list);
}

}  // namespace

// Leaves *head null, so a second call on the same chain does nothing.
void freeBoxSizeNodes(BoxSizeNode** head) {
  if (head == nullptr) return;
  while (*head != nullptr) {
    BoxSizeNode* next = (*head)->next;
    delete *head;
    *head = next;
  }
}

// Brings each supported depth to one bit: colour goes through grey, grey through the local
// binarisation, and one bit is simply copied. `source` is only read.
int makeBinaryWorkImage(const CPICT_INFO* source, CPICT_INFO* work) {
  if (source == nullptr || work == nullptr) return kStatsWrongKind;
  switch (source->bitsPerPixel) {
    case 24:
      return binarizeColour(source, work);
    case 8: {
      // Without a colour table the values are grey levels and can be binarised directly; with one
      // they are indexes and have to become colours first.
      if (source->colorTable == nullptr) return binarizeGray(source, work);
      ScopedPicture colour;
      const int r = Convert8BitImageTo24BitImage(source, &colour.p);
      if (r != kImgOk) return fromImageResult(r);
      return binarizeColour(&colour.p, work);
    }
    case 1: {
      const int r = MICopyCPictToCPict(source, work);
      return r == kImgOk ? kStatsOk : fromImageResult(r);
    }
    default:
      return kStatsWrongKind;
  }
}

int eraseComponentsOutsideSize(CPICT_INFO* image, int minHeight, int maxHeight, int minWidth, int maxWidth) {
  if (!isBinaryPicture(image)) return kStatsWrongKind;
  RunGroup* list = nullptr;
  const int r = extractRunGroupList(&list, image, {0, 0, bitRowPixels(*image) - 1, image->height - 1});
  if (r != kComponentOk) return r == kComponentNoMemory ? kStatsNoMemory : kStatsWrongKind;
  // A picture without components is a success with nothing to erase.
  if (list == nullptr) return kStatsOk;
  for (RunGroup* g = list->next; g != list; g = g->next) {
    const int w = g->x2 - g->x1 + 1;
    const int h = g->y2 - g->y1 + 1;
    // The limits themselves are excluded: with heights 5 and 50, components 6 to 49 high stay,
    // while 5 and 50 are erased.
    if (h <= minHeight || h >= maxHeight || w <= minWidth || w >= maxWidth) eraseRunGroup(g, image);
  }
  freeRunGroupList(&list);
  return kStatsOk;
}

namespace {

// The work of collectCharSizedRunGroups with its status kept apart from the
// chain, so that a page without components is not taken for a failure.
int collectSizes(CPICT_INFO* image, int maxHeight, int maxWidth, int minHeight, int minWidth, BoxSizeNode** sizes,
                 RunGroup** list) {
  if (!isBinaryPicture(image) || list == nullptr) return kStatsWrongKind;
  // A list from an earlier call is released here, so *list must be null or a valid list on entry.
  freeRunGroupList(list);
  const int r = extractRunGroupList(list, image, {0, 0, bitRowPixels(*image) - 1, image->height - 1});
  if (r != kComponentOk) return r == kComponentNoMemory ? kStatsNoMemory : kStatsWrongKind;
  if (*list == nullptr) return kStatsOk;
  const std::int64_t maxArea = std::int64_t(maxHeight) * maxWidth;
  const std::int64_t minArea = std::int64_t(minHeight) * minWidth;
  for (RunGroup* g = (*list)->next; g != *list; g = g->next) {
    const int w = g->x2 - g->x1 + 1;
    const int h = g->y2 - g->y1 + 1;
    // The size is recorded before the filter below, so the chain also holds components that are
    // then erased. typicalCharHeight applies its own window to it.
    if (g->x1 != 0 || g->y1 != 0 || g->x2 != 0 || g->y2 != 0) {
      auto* node = new (std::nothrow) BoxSizeNode{w, h, g->x1, g->y1, g->x2, g->y2, *sizes};
      if (node == nullptr) {
        // The nodes made so far stay on *sizes; freeing them is left to the caller, which alone
        // knows where its own chain begins.
        freeRunGroupList(list);
        return kStatsNoMemory;
      }
      *sizes = node;
    }
    const std::int64_t area = std::int64_t(w) * h;
    if (area >= maxArea || w >= maxWidth || h >= maxHeight || area <= minArea || w <= minWidth || h <= minHeight) {
      // The pixels are erased while the group still describes them. Freeing it hands back the node
      // from which the loop's g->next goes on; stepping from the freed one would read released
      // memory.
      eraseRunGroup(g, image);
      g = freeRunGroupBp(g);
    }
  }
  return kStatsOk;
}

}  // namespace

BoxSizeNode* collectCharSizedRunGroups(CPICT_INFO* image, int maxHeight, int maxWidth, int minHeight, int minWidth,
                                       BoxSizeNode* sizes, RunGroup** list) {
  // New nodes are put in front, so everything before this pointer was added by this call.
  BoxSizeNode* const given = sizes;
  if (collectSizes(image, maxHeight, maxWidth, minHeight, minWidth, &sizes, list) != kStatsOk) {
    // Only the nodes added here are freed; the caller keeps its chain.
    while (sizes != given) {
      BoxSizeNode* next = sizes->next;
      delete sizes;
      sizes = next;
    }
    return nullptr;
  }
  return sizes;
}

// Most frequent value, or 0 when nothing repeats. Ties are averaged: 12, 14, 12, 14, 20 has two
// values with two hits and gives 13. The caller's array is sorted in place.
int modeOfValues(int* values, int count) {
  if (values == nullptr || count <= 0) return 0;
  if (count == 1) return values[0];
  std::sort(values, values + count);
  int best = 1;
  for (int i = 0; i < count;) {
    int j = i;
    while (j < count && values[j] == values[i]) ++j;
    // After sorting, equal values stand together, so j - i is the number of hits of one value.
    best = std::max(best, j - i);
    i = j;
  }
  // In a list of different values each would tie with one hit; 0 tells the caller to choose
  // another measure.
  if (best < 2) return 0;
  std::int64_t sum = 0;
  int tied = 0;
  for (int i = 0; i < count;) {
    int j = i;
    while (j < count && values[j] == values[i]) ++j;
    if (j - i == best) {
      sum += values[i];
      ++tied;
    }
    i = j;
  }
  return static_cast<int>(sum / tied);
}

// Takes the mode of the heights strictly inside the resolution's character window, and the mean
// when none repeats: 20, 20, 26 gives 20, but 20, 21, 25 gives 22. Returns 0 when no height lies
// in the window.
int typicalCharHeight(const CPICT_INFO* image, const BoxSizeNode* sizes) {
  const int upper = charWindowUpper(image->xResolution);
  const int lower = charWindowLower(image->xResolution);
  std::vector<int> heights;
  for (const BoxSizeNode* n = sizes; n != nullptr; n = n->next) {
    if (n->height > lower && n->height < upper) heights.push_back(n->height);
  }
  if (heights.empty()) return 0;
  std::int64_t sum = 0;
  for (int h : heights) sum += h;
  const int mean = static_cast<int>(sum / static_cast<std::int64_t>(heights.size()));
  const int mode = modeOfValues(heights.data(), static_cast<int>(heights.size()));
  return mode != 0 ? mode : mean;
}

// Filters a copy of the page down to character-sized components, then takes the character size
// from the box heights, the direction from the gaps in the ink profiles and the mean width and
// height from the components kept. Returns the character size or kStatsNoMemory; `filtered` stays
// with the caller for the smearing step.
int measureCharStatistics(const CPICT_INFO* work, int direction, std::int16_t* outWidth, std::int16_t* outHeight,
                          std::int16_t* outDirection, CPICT_INFO* filtered) {
  if (MICopyCPictToCPict(work, filtered) != kImgOk) return kStatsNoMemory;
  const int upper = charWindowUpper(work->xResolution);
  const int lower = charWindowLower(work->xResolution);
  RunGroup* kept = nullptr;
  BoxSizeNode* chain = nullptr;
  // A page without any component yields an empty chain, not a failure.
  if (collectSizes(filtered, upper, upper, lower, lower, &chain, &kept) != kStatsOk) {
    freeBoxSizeNodes(&chain);
    freeRunGroupList(&kept);
    return kStatsNoMemory;
  }
  const int charSize = typicalCharHeight(work, chain);
  freeBoxSizeNodes(&chain);

  std::vector<bool> inkedColumns, inkedRows;
  // Profiles come from the filtered picture, so that rules, pictures and specks do not close or
  // add gaps.
  if (!inkedProfiles(*filtered, inkedColumns, inkedRows)) {
    freeRunGroupList(&kept);
    return kStatsNoMemory;
  }
  const std::vector<int> gaps = columnGaps(inkedColumns);
  const int m = static_cast<int>(gaps.size());
  const int q = rowGapCount(inkedRows);
  // A direction of 0 or 1 from the caller overrides the profiles.
  const int decided = (direction == 0 || direction == 1) ? direction : profileDirection(m, q);
  *outDirection = static_cast<std::int16_t>(decided);

  std::int64_t widthSum = 0, heightSum = 0, count = 0;
  if (kept != nullptr) {
    for (RunGroup* g = kept->next; g != kept; g = g->next) {
      widthSum += g->x2 - g->x1 + 1;
      heightSum += g->y2 - g->y1 + 1;
      ++count;
    }
  }
  freeRunGroupList(&kept);
  // With no component kept there is nothing to average, so both measures fall back to the
  // character size, which may itself be 0.
  if (count == 0) {
    *outWidth = *outHeight = static_cast<std::int16_t>(charSize);
    return charSize;
  }
  const int meanWidth = static_cast<int>(widthSum / count);
  const int meanHeight = static_cast<int>(heightSum / count);
  std::int64_t gapSum = 0;
  for (int g : gaps) gapSum += g;
  // In pages not found horizontal the wider of gap and character becomes the width: a mean width
  // of 18 with a mean gap of 25 gives 25, where a horizontal page keeps 18.
  const int meanGap = m > 0 ? static_cast<int>(gapSum / m) : 0;
  *outHeight = static_cast<std::int16_t>(meanHeight);
  *outWidth = static_cast<std::int16_t>(decided == kWritingHorizontal ? meanWidth : std::max(meanGap, meanWidth));
  return charSize;
}

// Smears the characters along rows and then along columns; in the true writing direction they
// merge into long strips. The direction with the larger share of long components wins. Returns 1
// throughout, with doubt expressed as kWritingUndecided.
int decideDirectionBySmearing(const CPICT_INFO* filtered, std::int16_t charWidth, std::int16_t charHeight,
                              std::int16_t charSize, std::int16_t* outDirection) {
  const std::int16_t s = std::min({charWidth, charHeight, charSize});
  // A strip counts as long beyond three and a half characters, which is 70 pixels for a size of
  // 20.
  const int limit = static_cast<int>(3.5 * charSize);
  int c1 = 0, long1 = 0, c2 = 0, long2 = 0;
  {
    ScopedPicture rows;
    // A failed smoothing leaves the counts at 0 and is treated like a pass that found no
    // components.
    if (smoothRowRuns(filtered, s, &rows.p) == kSmoothOk) countLongComponents(&rows.p, limit, true, c1, long1);
  }
  {
    ScopedPicture columns;
    if (smoothColumnRuns(filtered, s, &columns.p) == kSmoothOk) {
      countLongComponents(&columns.p, limit, false, c2, long2);
    }
  }
  // Whole percentages, so that passes with different numbers of components can be compared: 30
  // long of 40 is 75, 5 of 50 is 10, and the page is horizontal. Shares that round to the same
  // percentage leave it undecided.
  const int p1 = c1 > 0 ? 100 * long1 / c1 : 0;
  const int p2 = c2 > 0 ? 100 * long2 / c2 : p1;
  int d = kWritingUndecided;
  // If only one pass found components, that pass alone decides, whatever its share of long ones.
  if (c1 > 0 && c2 > 0) {
    d = p1 > p2 ? kWritingHorizontal : (p1 < p2 ? kWritingVertical : kWritingUndecided);
  } else if (c1 > 0) {
    d = kWritingHorizontal;
  } else if (c2 > 0) {
    d = kWritingVertical;
  }
  *outDirection = static_cast<std::int16_t>(d);
  return 1;
}
