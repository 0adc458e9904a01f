#include "tools/readpage/swollen_print.h"

#include <algorithm>
#include <cstdint>

#include "tools/readpage/page_look.h"
#include "tools/readpage/row_bytes.h"

namespace quvel::readpage {

namespace {

bool black(const std::uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// The black run through (x, y) along the column, counted up to `cap`
// pixels: only its shorter run with the row's matters, and that is at most
// the row's run.
int columnRun(const CPICT_INFO& p, int x, int y, int cap) {
  int run = 1;
  for (int up = y - 1; up >= 0 && run < cap && black(rowOf(p, up), x); --up) ++run;
  for (int down = y + 1; down < p.height && run < cap && black(rowOf(p, down), x); ++down) ++run;
  return run;
}

struct WidthSum {
  double sum = 0;
  long counted = 0;
};

// Adds the pixels of the row's black run [x0, x1).
void addRun(const CPICT_INFO& p, int y, int x0, int x1, int solid, WidthSum& w) {
  const int length = x1 - x0;
  const int cap = std::min(length, solid + 1);
  for (int x = x0; x < x1; ++x) {
    const int shorter = columnRun(p, x, y, cap);
    if (shorter > solid) continue;
    w.sum += shorter;
    ++w.counted;
  }
}

void addRow(const CPICT_INFO& p, int y, const RowBytes& b, int solid, WidthSum& w) {
  const std::uint8_t* row = rowOf(p, y);
  int start = -1;  // the open run's first pixel, -1 none
  for (int i = 0; i < b.count; ++i) {
    const std::uint8_t v = byteAt(row, i, b);
    // White bytes with no run open and black bytes inside one change
    // nothing.
    if ((v == 0 && start < 0) || (v == 0xFF && start >= 0)) continue;
    for (int bit = 0; bit < 8; ++bit) {
      const int x = i * 8 + bit;
      const bool ink = (v >> (7 - bit)) & 1;
      if (ink && start < 0) start = x;
      if (!ink && start >= 0) {
        addRun(p, y, start, x, solid, w);
        start = -1;
      }
    }
  }
  if (start >= 0) addRun(p, y, start, p.width, solid, w);
}

}  // namespace

double swollenStrokeWidth(const CPICT_INFO& picture) {
  if (!isWholeOneBit(picture) || picture.xResolution <= 0) return 0;
  const RowBytes bytes = rowBytesOf(picture);
  const int solid = static_cast<int>(kSolidAreaMm * picture.xResolution / 25.4);
  WidthSum w;
  for (int y = 0; y < picture.height; y += kSwollenRowStep) addRow(picture, y, bytes, solid, w);
  if (w.counted == 0) return 0;
  return w.sum / static_cast<double>(w.counted) * kStrokeWidthDpi / picture.xResolution;
}

bool readsWithHeavySet(const CPICT_INFO& picture, const StrokeMeasure& strokes) {
  return chooseHeavySet(picture, strokes).heavy;
}

HeavySetChoice chooseHeavySet(const CPICT_INFO& picture, const StrokeMeasure& strokes) {
  if (picture.xResolution <= 0) return {};
  const double run = strokes.width * kStrokeWidthDpi / picture.xResolution;
  const bool speckled = onSpeckledPaper(strokes, picture.xResolution);
  const double minRun = speckled ? kSpeckledSwollenMinRunWidth : kSwollenMinRunWidth;
  if (run < std::min(minRun, kUnsureMinRunWidth)) return {};
  const double width = swollenStrokeWidth(picture);
  HeavySetChoice choice;
  choice.unsure = run >= kUnsureMinRunWidth && width >= kUnsureSwollenWidth && width < kUnsureSwollenWidthEnd;
  if (run < minRun) return choice;
  if (width >= kEnlargedSwollenStrokeWidth) {
    choice.heavy = true;
    return choice;
  }
  const double swollen = speckled ? kSpeckledSwollenStrokeWidth : kSwollenStrokeWidth;
  choice.heavy = width >= swollen && pagePairedRows(picture) < kPairedRowPage;
  return choice;
}

}  // namespace quvel::readpage
