#pragma once
// Test pages of book text: lines of ring-shaped characters (24 x 30, 10
// apart) whose baselines follow y + bow(x), optionally turned by a skew.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/imageprep/line_fit.h"
#include "platform/imageio/tests/test_pictures.h"

namespace booktest {

inline void ring(CPICT_INFO& p, int x, int top) {
  const quvel::Rect parts[4] = {{x, top, x + 23, top + 3},
                                {x, top + 26, x + 23, top + 29},
                                {x, top, x + 3, top + 29},
                                {x + 20, top, x + 23, top + 29}};
  for (const quvel::Rect& r : parts) fillImageRect(&p, &r);
}

struct Lines {
  int x1 = 100, x2 = 1100;  // columns the characters fill
  int y1 = 100;             // top of the first line
  int count = 10;
  int pitch = 50;
  // Right end of line k (ragged pages end some lines early).
  std::function<int(int)> lineEnd = [](int) { return 1 << 30; };
  // Indent of line k; staggered lines leave no blank columns.
  std::function<int(int)> indent = [](int k) { return k * 13 % 34; };
  // Vertical offset of a character at column x (the bend of the page).
  std::function<double(double)> bow = [](double) { return 0.0; };
};

// A white 1-bit page with the lines drawn on it.
inline void textPage(CPICT_INFO& p, int w, int h, const Lines& l, int dpi = 300) {
  imgtest::make(p, w, h, 1, [](int, int) { return 0u; }, dpi);
  for (int k = 0; k < l.count; ++k) {
    const int end = std::min(l.x2, l.lineEnd(k));
    for (int x = l.x1 + l.indent(k); x + 24 <= end; x += 34) {
      const int top = l.y1 + k * l.pitch + static_cast<int>(std::lround(l.bow(x + 12.0)));
      if (top >= 0 && top + 30 < h) ring(p, x, top);
    }
  }
}

// The lines drawn with solid 20 x 24 letters 28 apart instead of rings.
inline void letterPage(CPICT_INFO& p, int w, int h, const Lines& l, int dpi = 300) {
  imgtest::make(p, w, h, 1, [](int, int) { return 0u; }, dpi);
  for (int k = 0; k < l.count; ++k) {
    const int end = std::min(l.x2, l.lineEnd(k));
    for (int x = l.x1 + l.indent(k) % 28; x + 20 <= end; x += 28) {
      const int top = l.y1 + k * l.pitch + static_cast<int>(std::lround(l.bow(x + 10.0)));
      const quvel::Rect r{x, top, x + 19, top + 23};
      if (top >= 0 && top + 24 < h) fillImageRect(&p, &r);
    }
  }
}

// The same lines as columns of vertical writing: `x1..x2` run down the
// page, `y1` is the left of the first column and columns follow to the
// right; the bow moves a character sideways.
inline void verticalPage(CPICT_INFO& p, int w, int h, const Lines& l, int dpi = 300) {
  imgtest::make(p, w, h, 1, [](int, int) { return 0u; }, dpi);
  for (int k = 0; k < l.count; ++k) {
    const int end = std::min(l.x2, l.lineEnd(k));
    for (int y = l.x1 + l.indent(k); y + 30 <= end; y += 34) {
      const int left = l.y1 + k * l.pitch + static_cast<int>(std::lround(l.bow(y + 15.0)));
      if (left >= 0 && left + 24 < w) ring(p, left, y);
    }
  }
}

// Worst distance of character tops from the straight line fitted through
// each text line's tops, over lines of at least ten characters.
struct Straightness {
  int lines = 0;
  double worst = 0;
};

inline Straightness straightness(const CPICT_INFO& page, bool vertical = false) {
  imgtest::Pict bits;
  if (page.bitsPerPixel == 1) {
    MICopyCPictToCPict(&page, &bits.p);
  } else {
    MIMakeBinDataByThreshold(&page, &bits.p, 128, 0);
  }
  RunGroup* list = nullptr;
  EXPECT_EQ(extractRunGroupList(&list, &bits.p, {0, 0, bits->width - 1, bits->height - 1}), kComponentOk);
  std::vector<std::pair<int, int>> tops;  // (y1, x1)
  if (list != nullptr) {
    for (RunGroup* g = list->next; g != list; g = g->next) {
      const int w = g->x2 - g->x1 + 1, h = g->y2 - g->y1 + 1;
      if (w >= 18 && w <= 32 && h >= 24 && h <= 38) {
        tops.push_back(vertical ? std::pair{g->x1, g->y1} : std::pair{g->y1, g->x1});
      }
    }
  }
  freeRunGroupList(&list);
  std::sort(tops.begin(), tops.end());
  Straightness s;
  for (std::size_t i = 0; i < tops.size();) {
    std::size_t j = i + 1;
    while (j < tops.size() && tops[j].first - tops[j - 1].first <= 6) ++j;
    if (j - i >= 10) {
      std::vector<int> xs, ys;
      for (std::size_t k = i; k < j; ++k) xs.push_back(tops[k].second), ys.push_back(tops[k].first);
      const int n = int(xs.size());
      const double slope = leastSquaresSlope(n, xs.data(), ys.data());
      double mx = 0, my = 0;
      for (int k = 0; k < n; ++k) mx += xs[k], my += ys[k];
      mx /= n;
      my /= n;
      for (int k = 0; k < n; ++k) s.worst = std::max(s.worst, std::fabs(ys[k] - (my + slope * (xs[k] - mx))));
      ++s.lines;
    }
    i = j;
  }
  return s;
}

// 25 lines bent by a cubic with a 15-pixel bow and descending by `skew`
// degrees to the right. The leading (34) is wider than a character is tall,
// so the smears tell the lines from the columns.
inline Lines bentLines(double skew, double bowSign = 1.0, int x1 = 100, int x2 = 1500) {
  Lines l;
  l.x1 = x1;
  l.x2 = x2;
  l.y1 = 150;
  l.count = 25;
  l.pitch = 64;
  l.lineEnd = [=](int k) { return x2 - k * 37 % 100; };
  const double t = std::tan(skew * std::numbers::pi / 180.0);
  const double mid = (x1 + x2) / 2.0;
  l.bow = [=](double x) {
    const double u = (x - x1) / double(x2 - x1);
    const double bend = 60.0 * u * (1 - u) + 6.0 * (u - 0.5) * (u - 0.5) * (u - 0.5);
    return bowSign * bend + (x - mid) * t;
  };
  return l;
}

}  // namespace booktest
