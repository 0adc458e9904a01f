// Text area and two-page split.

#include "engine/imageprep/text_area.h"

#include <new>
#include <vector>

#include "engine/core/scoped_picture.h"
#include "engine/imageprep/bit_blocks.h"
#include "engine/imageprep/page_statistics.h"
#include "engine/imageprep/run_smoothing.h"
#include "platform/imageio/imageio.h"

namespace {

using Profile = std::vector<int>;

// Black pixels of every row over columns x1..x2 (all rows).
Profile rowCounts(const CPICT_INFO& p, int x1, int x2) {
  std::vector<std::int32_t> c(static_cast<std::size_t>(p.height), 0);
  const quvel::Rect r{x1, 0, x2, p.height - 1};
  // An empty column range skips the count, so the profile keeps one zero per row and callers can
  // still index it by row.
  if (x2 >= x1) countBlackByRow(c.data(), &p, &r);
  return Profile(c.begin(), c.end());
}

// Black pixels of every column 0..W - 1 over rows y1..y2.
Profile columnCounts(const CPICT_INFO& p, int y1, int y2) {
  // The buffer spans the whole stored row, padding bits included, when that is wider than the
  // picture; the copy returned below drops the surplus so that an index is a pixel column.
  std::vector<std::int32_t> c(static_cast<std::size_t>(std::max(p.width, p.bytesPerRow * 8)), 0);
  const quvel::Rect r{0, y1, p.width - 1, y2};
  if (y2 >= y1) countBlackByColumn(c.data(), &p, &r);
  return Profile(c.begin(), c.begin() + p.width);
}

// Column whiteness over rows y1..y2: trunc((C - b)^2 / C).
Profile columnWhiteness(const CPICT_INFO& p, int y1, int y2) {
  Profile counts = columnCounts(p, y1, y2);
  const int c = y2 - y1 + 1;
  for (int& b : counts) {
    const int white = c - b;
    // Squaring favours columns that are nearly all white: with 100 rows, 10 black pixels score 81
    // and 50 score only 25. A column without ink scores C itself, the highest value possible.
    b = c > 0 ? static_cast<int>(static_cast<double>(white * white) / c) : 0;
  }
  return counts;
}

// Column of the highest value in from..to scanning upwards (first maximum),
// or scanning downwards from `from` to `to` when from > to (so the first
// found is the rightmost). `none` when no value is above 0.
int argMax(const Profile& v, int from, int to, int none) {
  // Starting at 0 with a strict comparison makes the first of equal maxima win, so the scan
  // direction decides ties, and a range of zeros yields `none`.
  int best = 0, at = none;
  const int step = from <= to ? 1 : -1;
  for (int x = from; x != to + step; x += step) {
    if (x < 0 || x >= static_cast<int>(v.size())) continue;
    if (v[x] > best) {
      best = v[x];
      at = x;
    }
  }
  return at;
}

// Top and bottom of the text of the columns x1..x2 of a smeared picture.
void textRows(const CPICT_INFO& p, int x1, int x2, int* top, int* bottom) {
  const Profile black = rowCounts(p, x1, x2);
  Profile measure(black.size());
  // The edge searches mostly compare neighbouring rows, where a lower measure means more ink; only
  // the test against `pale` depends on the measure's absolute size.
  for (std::size_t y = 0; y < black.size(); ++y) measure[y] = p.height - black[y];
  const int dark = static_cast<int>(0.8 * p.width);
  const int pale = static_cast<int>(0.05 * p.width);
  findTextTop(&p, dark, pale, measure.data(), black.data(), top);
  findTextBottom(&p, dark, pale, measure.data(), black.data(), bottom);
}

// Rows between the dark bands, with a fallback of an eighth of the height.
void bandedRows(const CPICT_INFO& p, int* top, int* bottom) {
  findDarkBands(&p, top, bottom);
  // With 800 rows and no band found, the rows become 100..700, which keeps the page's extreme
  // edges out of the column profile.
  const int eighth = static_cast<int>(0.125 * p.height);
  if (*top == 0) *top = eighth;
  if (*bottom == p.height - 1) *bottom = p.height - eighth;
}

// Outer text edges: rightmost whitest column in 1..W/8 and in the last eighth.
void outerEdges(const Profile& white, int w, int* left, int* right) {
  // Both scans run right to left, so ties go to the rightmost column. For w = 1600 they cover
  // 200..1 and 1599..1401.
  const int eighth = static_cast<int>(0.125 * w);
  *left = argMax(white, eighth, 1, 0);
  *right = argMax(white, w - 1, w - eighth + 1, 0);
}

// Both columns are inclusive and are shared with the pages: `left` becomes the left page's last
// column, `right` the right page's first.
struct Gutter {
  int left;
  int right;
};

// One white-gutter search with half-range d; false when it finds none.
bool searchWhiteGutter(const Profile& white, int w, int h, int d, Gutter& g) {
  // For w = 1000 and d = 125 the window is 375..625, with its middle at 500 and its quarter marks
  // at 437 and 562.
  const int a = static_cast<int>(0.5 * w - d);
  const int b = static_cast<int>(0.5 * w + d);
  const int mid = (a + b) / 2;
  const int quarter = (a + mid) / 2;
  const int threeQuarter = (mid + b) / 2;
  const int k = argMax(white, a, b - 1, -1);
  if (k < 0) return false;
  int left = k;
  // From the leftmost peak, walk left until whiteness would rise again, which puts the edge in the
  // dip beside the gap. Without such a dip the peak itself stays the edge.
  for (int x = k - 1; x > a; --x) {
    if (white[x - 1] > white[x]) {
      left = x;
      break;
    }
  }
  // An edge in the window's first quarter lies too far from the middle; the whitest column from
  // the quarter mark on replaces it.
  if (left < quarter) left = argMax(white, quarter, b - 1, left);
  // The scan comes from the right and stops short of `left`, so the right edge starts beyond the
  // left one.
  const int e = argMax(white, b, left + 1, -1);
  if (e < 0) return false;
  int right = e;
  for (int x = e + 1; x < b; ++x) {
    if (white[x + 1] < white[x]) {
      right = x;
      break;
    }
  }
  // The second condition keeps the scan running downwards; with `left` at or past the mark, argMax
  // would scan upwards instead.
  if (right > threeQuarter && threeQuarter > left) right = argMax(white, threeQuarter, left + 1, right);
  // The bar is half the full height, while whiteness is measured over the banded rows only. For h
  // = 800 and rows 100..700, C is 601 and 400 is needed: 491 white pixels give 401 and pass, 490
  // give 399 and fail.
  const int need = static_cast<int>(0.5 * h);
  for (int x = left; x <= right; ++x) {
    if (white[x] >= need) {
      g = {left, right};
      return true;
    }
  }
  return false;
}

int spreadPages(const CPICT_INFO* work, int charSize, int charWidth, int charHeight, quvel::Rect* leftPage,
                quvel::Rect* rightPage) {
  const int w = work->width, h = work->height;
  ScopedPicture copy;
  // Erasing and smearing happen on the copy because findDarkGutter below needs the unsmeared
  // columns of `work`.
  if (MICopyCPictToCPict(work, &copy.p) != kImgOk) return kAreaNoMemory;
  int r = eraseComponentsOutsideSize(&copy.p, charSize / 10, static_cast<int>(0.8 * h), charSize / 10,
                                     static_cast<int>(0.8 * w));
  if (r != kStatsOk) return r;
  r = smearBothWays(&copy.p, static_cast<std::int16_t>(charWidth), static_cast<std::int16_t>(charHeight));
  if (r != kAreaOk) return r;
  int top = 0, bottom = 0;
  bandedRows(copy.p, &top, &bottom);
  const Profile white = columnWhiteness(copy.p, top, bottom);
  Gutter g{-1, -1};
  r = findDarkGutter(work, &g.left, &g.right);
  if (r == kAreaNoMemory) return r;
  // Both "no dark gutter" and "no ink in the middle" lead to the white search. Its second try
  // widens the window from an eighth of the width each side to a seventh: for w = 1400, from
  // 525..875 to 500..900.
  if (r != 1) {
    if (!searchWhiteGutter(white, w, h, static_cast<int>(0.125 * w), g) &&
        !searchWhiteGutter(white, w, h, static_cast<int>(w / 7.0), g)) {
      return kAreaNoGutter;
    }
  }
  int pageLeft = 0, pageRight = 0;
  outerEdges(white, w, &pageLeft, &pageRight);
  int lt = 0, lb = 0, rt = 0, rb = 0;
  // Each page gets its own top and bottom, measured only over its own columns, so pages whose text
  // starts at different heights don't affect each other.
  textRows(copy.p, pageLeft, g.left, &lt, &lb);
  textRows(copy.p, g.right, pageRight, &rt, &rb);
  *leftPage = {pageLeft, lt, g.left, lb};
  *rightPage = {g.right, rt, pageRight, rb};
  return kAreaOk;
}

}  // namespace

int smearBothWays(CPICT_INFO* picture, std::int16_t rowLength, std::int16_t columnLength) {
  if (picture == nullptr || picture->pixels == nullptr || picture->bitsPerPixel != 1) return kAreaWrongKind;
  // The smears go into separate pictures, and `picture` is overwritten only by the final copy,
  // after smoothing has succeeded.
  ScopedPicture rows, columns, both;
  const int r = smoothRuns(picture, rowLength, columnLength, &rows.p, &columns.p, &both.p);
  if (r != kSmoothOk) return r == kSmoothNoMemory ? kAreaNoMemory : kAreaWrongKind;
  return MICopyCPictToCPict(&both.p, picture) == kImgOk ? kAreaOk : kAreaNoMemory;
}

int findDarkBands(const CPICT_INFO* picture, int* top, int* bottom) try {
  const int w = picture->width, h = picture->height;
  const Profile c = rowCounts(*picture, 0, w - 1);
  const int hi = static_cast<int>(0.5 * w), lo = static_cast<int>(0.1 * w), f = h / 5;
  *top = 0;
  int i = 0;
  while (i < f && c[i] <= hi) ++i;
  if (i < f) {
    // A band starts at a row more than half black and ends at the first row under a tenth black.
    // It counts only if it ends within the fifth and spans at least 10 rows; a dark area reaching
    // further is treated as page content.
    int d = i;
    while (d < f && c[d] >= lo) ++d;
    if (d < f && d - i >= 10) *top = d + (i + d) / 4;
  }
  *bottom = h - 1;
  int fb = h - 1;
  while (fb > h - f && c[fb] <= hi) --fb;
  if (fb > h - f) {
    int g = fb;
    while (g > h - f && c[g] >= lo) --g;
    // The margin of a quarter of the band's depth clears its fading edge: a band from row 480 up
    // to 440 gives 440 - 10 = 430.
    if (g > h - f && fb - g >= 10) *bottom = g - (fb - g) / 4;
  }
  return kAreaOk;
} catch (const std::bad_alloc&) {
  return kAreaNoMemory;
}

int findTextTop(const CPICT_INFO* picture, int dark, int pale, const int* rowMeasure, const int* rowBlack,
                int* top) {
  const int h = picture->height, half = h / 2, eighth = h / 8;
  bool darkRow = false;
  for (int y = 0; y < eighth; ++y) darkRow = darkRow || rowBlack[y] > dark;
  // Finds the last row before ink increases, looking no further than the upper half; -1 when the
  // measure never falls there.
  auto firstDrop = [&](int from) {
    for (int y = from; y < half && y + 1 < h; ++y) {
      if (rowMeasure[y + 1] < rowMeasure[y]) return y;
    }
    return -1;
  };
  const int i = firstDrop(0);
  *top = i < 0 ? 0 : i;
  // The first drop stands unless it lies in the top eighth and that eighth holds a dark row, when
  // it may be a shadow rather than text.
  if (i < 0 || i >= eighth || !darkRow) return kAreaOk;
  for (int j = i; j < half && j + 1 < h; ++j) {
    if (rowMeasure[j] < rowMeasure[j + 1]) {
      // At the first ink peak, a measure this low means an almost black row, so the search resumes
      // below it. With h = 16, measures 16, 16, 0, 0, 15, 15, 9 first give row 1, then row 5.
      if (rowMeasure[j] <= pale) {
        const int k = firstDrop(j);
        if (k >= 0) *top = k;
      }
      break;
    }
  }
  return kAreaOk;
}

int findTextBottom(const CPICT_INFO* picture, int dark, int pale, const int* rowMeasure, const int* rowBlack,
                   int* bottom) {
  const int h = picture->height, half = h - h / 2, eighth = h - h / 8;
  bool darkRow = false;
  for (int y = h - 1; y > eighth; --y) darkRow = darkRow || rowBlack[y] > dark;
  // Mirror of firstDrop: going up from the bottom, it finds the first row whose upper neighbour
  // holds more ink.
  auto firstRise = [&](int from) {
    for (int y = from; y > half && y >= 1; --y) {
      if (rowMeasure[y - 1] < rowMeasure[y]) return y;
    }
    return -1;
  };
  int i = firstRise(h - 1);
  // A failed search leaves i at -1, which fails this test too, so it passes through to the
  // fallback of h.
  if (i > eighth && darkRow) {
    for (int d = i; d > half && d >= 1; --d) {
      if (rowMeasure[d - 1] > rowMeasure[d]) {
        if (rowMeasure[d] <= pale) {
          const int k = firstRise(d);
          if (k >= 0) i = k;
        }
        break;
      }
    }
  }
  *bottom = i < 0 ? h : i + 1;
  return kAreaOk;
}

int findTextArea(const CPICT_INFO* work, int /*charSize*/, int charWidth, int charHeight, quvel::Rect* area) try {
  ScopedPicture copy;
  if (MICopyCPictToCPict(work, &copy.p) != kImgOk) return kAreaNoMemory;
  const int r = smearBothWays(&copy.p, static_cast<std::int16_t>(charWidth), static_cast<std::int16_t>(charHeight));
  // Folds the wrong-kind result into kAreaNoMemory, so callers have just two results to handle.
  if (r != kAreaOk) return r == kAreaWrongKind ? kAreaNoMemory : r;
  int top = 0, bottom = 0;
  bandedRows(copy.p, &top, &bottom);
  int left = 0, right = 0;
  outerEdges(columnWhiteness(copy.p, top, bottom), copy.p.width, &left, &right);
  // The band limits in `top` and `bottom` have served the column profile and are now overwritten
  // with the text's own rows.
  textRows(copy.p, left, right, &top, &bottom);
  *area = {left, top, right, bottom};
  return kAreaOk;
} catch (const std::bad_alloc&) {
  return kAreaNoMemory;
}

int findDarkGutter(const CPICT_INFO* picture, int* gutterLeft, int* gutterRight) try {
  const int w = picture->width, h = picture->height;
  const Profile c = columnCounts(*picture, 0, h - 1);
  const int s = w / 6;
  const int a = static_cast<int>(w / 2.0 - s), b = static_cast<int>(w / 2.0 + s);
  *gutterLeft = *gutterRight = -1;
  // Opposite scan directions give the leftmost and rightmost of equally dark columns; a single
  // darkest column inside the window gives f == e, a gutter one column wide.
  const int f = argMax(c, a, b - 1, -1);
  const int e = argMax(c, b, a + 1, -1);
  if (f < 0 || e < 0) return kAreaNoGutter;
  if (e < f) return 0;
  bool dark = false;
  // One column with ink over 85% of the height is enough, so a broken or slightly slanted shadow
  // still qualifies.
  for (int x = f; x <= e; ++x) dark = dark || c[x] >= 0.85 * (h - 1);
  // The width counts columns: a band a tenth of the page wide is no gutter.
  if (!dark || e - f + 1 >= static_cast<int>(0.1 * w)) return 0;
  *gutterLeft = f;
  *gutterRight = e;
  return 1;
} catch (const std::bad_alloc&) {
  return kAreaNoMemory;
}

int findSpreadPages(const CPICT_INFO* work, int charSize, int charWidth, int charHeight, quvel::Rect* leftPage,
                    quvel::Rect* rightPage) try {
  // The profiles allocate and may throw; catching here turns that into a result code. The page
  // rectangles are written last, so a failure leaves them unchanged.
  return spreadPages(work, charSize, charWidth, charHeight, leftPage, rightPage);
} catch (const std::bad_alloc&) {
  return kAreaNoMemory;
}

int splitSpreadImage(const CPICT_INFO* spread, const quvel::Rect& leftPage, const quvel::Rect& rightPage,
                     CPICT_INFO* leftHalf, CPICT_INFO* rightHalf) {
  // The cut falls in the middle of the gutter: pages ending at 480 and starting at 520 give s =
  // 500, and column 500 goes to the left half alone.
  const int s = (rightPage.x1 + leftPage.x2) / 2;
  const int r = MakeSubPictImageFromPict(spread, 0, 0, s, spread->height - 1, leftHalf);
  if (r != kImgOk) return r;
  // When this second cut fails, `leftHalf` has already been made.
  return MakeSubPictImageFromPict(spread, s + 1, 0, spread->width - 1, spread->height - 1, rightHalf);
}
