// Text-line curve model.

#include "engine/imageprep/text_line_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/core/scoped_picture.h"
#include "engine/imageprep/page_statistics.h"
#include "engine/imageprep/run_smoothing.h"
#include "records/box_corners.h"

namespace {

// The procedure is written for horizontal lines; vertical writing works on
// boxes with x and y exchanged, so "along" is the page's extent along a line.
struct Orientation {
  bool vertical;
  double gapFraction;  // largest blob gap, fraction of `along`
  int nearLimit;       // near-margin candidates lie below
  int farLimit;        // far-margin candidates lie above
  int nearReset;       // a near margin at or above this is refused
  int farReset;        // a far margin at or below this (or at or past `along`) is refused
  int along;           // the page's extent along a line
};

LineBox transposeBox(const LineBox& b) { return {b.height, b.width, b.y1, b.x1, b.y2, b.x2}; }

// Box records of the components of `image`, transposed for vertical
// writing; false when out of memory or the limit was reached.
bool componentBoxes(CPICT_INFO* image, bool vertical, std::vector<LineBox>& boxes) {
  Outline* list = nullptr;
  const std::int64_t half = std::int64_t(image->width) * image->height / 2;
  const std::int32_t limit = static_cast<std::int32_t>(std::min<std::int64_t>(2 * half, INT32_MAX));
  const int r = extractOutlineList(&list, image, {0, 0, image->width - 1, image->height - 1}, 1, 0, limit, 0);
  if (r != kComponentOk) return false;
  if (list == nullptr) return true;
  try {
    for (Outline* o = list->next; o != list; o = o->next) {
      if (o->x1 == 0 && o->y1 == 0 && o->x2 == 0 && o->y2 == 0) continue;
      const LineBox b{o->x2 - o->x1, o->y2 - o->y1, o->x1, o->y1, o->x2, o->y2};
      boxes.push_back(vertical ? transposeBox(b) : b);
    }
  } catch (const std::bad_alloc&) {
    freeOutlineList(&list);
    return false;
  }
  freeOutlineList(&list);
  return true;
}

// One line's boxes: x1, y1, x2, y2 rows; after fitting y1 and y2 hold the
// fitted curves.
struct TracedLine {
  std::vector<int> x1, y1, x2, y2;
};

bool boxInside(const LineBox& c, const LineBox& line) {
  return c.x1 >= line.x1 && c.x2 <= line.x2 && c.y1 >= line.y1 && c.y2 <= line.y2;
}

void fitTracedLine(TracedLine& t) {
  const int n = static_cast<int>(t.x1.size());
  sortPairsByKey(t.x1.data(), t.y1.data(), n);
  sortPairsByKey(t.x2.data(), t.y2.data(), n);
  std::vector<int> tops(t.y1.size()), bottoms(t.y2.size());
  fitCubicCurve(t.x1.data(), t.y1.data(), n, 3, tops.data());
  fitCubicCurve(t.x2.data(), t.y2.data(), n, 3, bottoms.data());
  t.y1.swap(tops);
  t.y2.swap(bottoms);
}

// One margin: positions `xs` at heights `ys` of the candidate lines, fitted
// as x on y. False when the step fails (a single pair, or out of memory).
bool fitMargin(const std::vector<int>& ys, const std::vector<int>& xs, int fallback, int& margin, double& slope) {
  margin = fallback;
  slope = 0;
  const int n = static_cast<int>(xs.size());
  if (n == 0) return true;
  if (n == 1) return false;
  double s = 0;
  int* fitted = fitStraightLine(n, ys.data(), xs.data(), &s);
  if (fitted == nullptr) {
    // Pairs that share one y have no slope: the rectangle edge stands.
    return std::all_of(ys.begin(), ys.end(), [&](int y) { return y == ys[0]; });
  }
  std::int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += fitted[i];
  delete[] fitted;
  margin = static_cast<int>(sum / n);
  slope = s;
  return true;
}

// The end of a traced line that lies on one margin: its first box's left
// edge and fitted top, or its last box's right edge and fitted bottom.
struct LineEnd {
  int x, y;
};
LineEnd lineStart(const TracedLine& t) { return {t.x1[0], t.y1[0]}; }
LineEnd lineFinish(const TracedLine& t) { return {t.x2.back(), t.y2.back()}; }

// The points a margin is fitted through: the line ends (`endOf`) within
// three character sizes of the mean of the ends that `inBand` accepts, as
// heights `ys` and positions `xs`. Empty when the band holds no end.
template <class EndOf, class InBand>
void marginCandidates(const std::vector<TracedLine>& lines, int charSize, EndOf endOf, InBand inBand,
                      std::vector<int>& ys, std::vector<int>& xs) {
  std::int64_t sum = 0;
  int count = 0;
  for (const TracedLine& t : lines) {
    if (const int x = endOf(t).x; inBand(x)) sum += x, ++count;
  }
  if (count == 0) return;
  const int mean = static_cast<int>(sum / count);
  for (const TracedLine& t : lines) {
    const LineEnd e = endOf(t);
    if (e.x != 0 && std::abs(e.x - mean) <= 3 * charSize && e.y != 0) {
      ys.push_back(e.y);
      xs.push_back(e.x);
    }
  }
}

// Near (left) and far (right) margins and the reference line range into
// the model; the line range is left as it was when no line runs from margin
// to margin.
bool fitTextMargins(const std::vector<TracedLine>& lines, const quvel::Rect& area, int charSize,
                    const Orientation& o, DewarpModel& m) {
  std::vector<int> ys, xs;
  marginCandidates(lines, charSize, lineStart, [&](int x) { return x != 0 && x < o.nearLimit; }, ys, xs);
  if (!fitMargin(ys, xs, area.x1, m.nearMargin, m.nearSlope)) return false;
  if (m.nearMargin <= 0 || m.nearMargin >= o.nearReset) m.nearMargin = area.x1, m.nearSlope = 0;

  ys.clear();
  xs.clear();
  marginCandidates(lines, charSize, lineFinish, [&](int x) { return x > o.farLimit; }, ys, xs);
  if (!fitMargin(ys, xs, area.x2, m.farMargin, m.farSlope)) return false;
  if (m.farMargin >= o.along || m.farMargin <= o.farReset) m.farMargin = area.x2, m.farSlope = 0;

  const auto reference = [&](const TracedLine& t) {
    return (std::abs(t.x2.front() - m.nearMargin) + std::abs(t.x2.back() - m.farMargin)) / 2 < 2 * charSize;
  };
  for (int k = 0; k < static_cast<int>(lines.size()); ++k) {
    if (!reference(lines[k])) continue;
    if (m.firstLine < 0) m.firstLine = k;
    m.lastLine = k;
  }
  return true;
}

std::int32_t* copyRow(const std::vector<int>& v) {
  auto* row = static_cast<std::int32_t*>(std::malloc(std::max<std::size_t>(v.size(), 1) * sizeof(std::int32_t)));
  if (row != nullptr && !v.empty()) std::memcpy(row, v.data(), v.size() * sizeof(std::int32_t));
  return row;
}

// Writes the lines into the model's tables; false when out of memory (the
// model is then left as it was). The tables are built in a copy of the
// model that replaces it once every allocation has succeeded.
bool fillTables(const std::vector<TracedLine>& lines, bool vertical, DewarpModel& out) {
  const std::size_t n = lines.size();
  DewarpModel m = out;
  m.lineCount = static_cast<std::int32_t>(n);
  std::int32_t*** tables[4] = {&m.tableA, &m.tableB, &m.tableC, &m.tableD};
  bool ok = true;
  for (auto* t : tables) {
    *t = static_cast<std::int32_t**>(std::calloc(std::max<std::size_t>(n, 1), sizeof(std::int32_t*)));
    ok = ok && *t != nullptr;
  }
  m.boxCounts = static_cast<std::int32_t*>(std::calloc(std::max<std::size_t>(n, 1), sizeof(std::int32_t)));
  ok = ok && m.boxCounts != nullptr;
  for (std::size_t k = 0; ok && k < n; ++k) {
    const TracedLine& t = lines[k];
    // Vertical boxes were handled transposed: keys and fitted values swap tables.
    const std::vector<int>* rows[4] = {&t.x1, &t.y1, &t.x2, &t.y2};
    if (vertical) std::swap(rows[0], rows[1]), std::swap(rows[2], rows[3]);
    for (int i = 0; i < 4; ++i) {
      (*tables[i])[k] = copyRow(*rows[i]);
      ok = ok && (*tables[i])[k] != nullptr;
    }
    m.boxCounts[k] = static_cast<std::int32_t>(t.x1.size());
  }
  if (!ok) {
    freeDewarpModel(&m);
    return false;
  }
  out = m;
  return true;
}

// Character boxes of the long lines, their curves, the margins, the model.
int fitLineCurves(std::vector<LineBox>& lines, const std::vector<LineBox>& chars, const quvel::Rect& area,
                  int charSize, double angle, const Orientation& o, DewarpModel* model) {
  sortBoxesByY(lines.data(), static_cast<int>(lines.size()));
  int maxLength = 0;
  for (const LineBox& l : lines) maxLength = std::max(maxLength, l.width);
  std::vector<TracedLine> traced;
  for (const LineBox& l : lines) {
    if (l.width < 0.7 * maxLength) continue;
    TracedLine t;
    for (const LineBox& c : chars) {
      if (!boxInside(c, l) || c.height < 0.7 * charSize) continue;
      t.x1.push_back(c.x1);
      t.y1.push_back(c.y1);
      t.x2.push_back(c.x2);
      t.y2.push_back(c.y2);
    }
    const int n = static_cast<int>(t.x1.size());
    if (n > 10 && n > 0.25 * l.height) traced.push_back(std::move(t));
  }
  if (traced.empty()) return kLineModelUnusable;
  for (TracedLine& t : traced) fitTracedLine(t);
  // The model is fitted in a copy that replaces it only when every step
  // succeeds.
  DewarpModel fitted = *model;
  fitted.firstLine = fitted.lastLine = -1;
  if (!fitTextMargins(traced, area, charSize, o, fitted)) return kLineModelUnusable;
  if (fitted.firstLine < 0 || fitted.firstLine >= fitted.lastLine) return kLineModelUnusable;
  if (fitted.nearMargin < 0 || fitted.nearMargin >= fitted.farMargin) return kLineModelUnusable;
  if (!fillTables(traced, o.vertical, fitted)) return kLineModelFailed;
  fitted.skewAngle = angle;
  fitted.maxLineLength = maxLength;
  fitted.direction = o.vertical ? 1 : 0;
  fitted.charSize = charSize;
  *model = fitted;
  return kLineModelOk;
}

// Blobs of the smeared copy, merged into lines, then fitted.
int traceTextLines(CPICT_INFO* smeared, CPICT_INFO* work, const quvel::Rect& area, int charSize, double angle,
                   const Orientation& o, DewarpModel* model) {
  std::vector<LineBox> blobs, chars;
  if (!componentBoxes(smeared, o.vertical, blobs) || !componentBoxes(work, o.vertical, chars)) {
    return kLineModelFailed;
  }
  if (blobs.size() < 5) return kLineModelUnusable;
  if (o.vertical) sortBoxesByY(blobs.data(), static_cast<int>(blobs.size()));
  std::vector<LineBox> lines(blobs.size());
  const int kept = mergeLineBlobs(blobs.data(), static_cast<int>(blobs.size()), o.along, o.gapFraction, lines.data());
  if (kept < 5) return kLineModelUnusable;
  lines.resize(static_cast<std::size_t>(kept));
  if (o.vertical) sortBoxesByX(lines.data(), kept);
  const quvel::Rect a = o.vertical ? quvel::Rect{area.y1, area.x1, area.y2, area.x2} : area;
  return fitLineCurves(lines, chars, a, charSize, angle, o, model);
}

int buildLineModel(CPICT_INFO* work, const quvel::Rect& area, int charSize, double angle, const Orientation& o,
                   std::int16_t smear, DewarpModel* model) {
  ScopedPicture smeared;
  const int r = o.vertical ? smoothColumnRuns(work, smear, &smeared.p) : smoothRowRuns(work, smear, &smeared.p);
  if (r != kSmoothOk) return kLineModelFailed;
  eraseOutsideRect(area.x1 + 1, area.x2 - 1, area.y1 + 1, area.y2 - 1, &smeared.p);
  try {
    return traceTextLines(&smeared.p, work, area, charSize, angle, o, model);
  } catch (const std::bad_alloc&) {
    return kLineModelFailed;
  }
}

}  // namespace

int eraseOutsideRect(int left, int right, int top, int bottom, CPICT_INFO* picture) {
  const int w = picture->width, h = picture->height;
  const quvel::Rect parts[4] = {{0, 0, left, h - 1}, {right, 0, w - 1, h - 1}, {0, 0, w - 1, top},
                                {0, bottom, w - 1, h - 1}};
  const int given[4] = {left, right, top, bottom};
  for (int i = 0; i < 4; ++i) {
    if (given[i] == 0 || parts[i].x2 < parts[i].x1 || parts[i].y2 < parts[i].y1) continue;
    eraseImageRect(picture, &parts[i]);
  }
  return 1;
}

int mergeLineBlobs(const LineBox* blobs, int count, int along, double gapFraction, LineBox* kept) {
  std::vector<LineBox> merged(blobs, blobs + count);
  std::vector<bool> empty(static_cast<std::size_t>(count), false);
  for (int i = 0; i < count;) {
    int p = i, k = 0;
    for (int r = i + 1; r < count; ++r) {
      const LineBox& a = blobs[p];
      const LineBox& b = blobs[r];
      const int gap = a.x1 < b.x1 ? b.x1 - a.x2 : a.x1 - b.x2;
      if (countCommonRows(a.y1, a.y2, b.y1, b.y2) > 300 && gap < gapFraction * along) {
        ++k;
        p = i + k;
      }
    }
    for (int j = i + 1; j <= i + k; ++j) {
      LineBox& u = merged[i];
      dorvane::uniteCorners(u, blobs[j]);
      u.width = u.x2 - u.x1;
      u.height = u.y2 - u.y1;
      empty[j] = true;
    }
    i += k + 1;
  }
  const int half = static_cast<int>(0.5 * along);
  int shortest = along, longest = 0;
  for (int i = 0; i < count; ++i) {
    if (empty[i] || merged[i].width <= half) continue;
    shortest = std::min(shortest, merged[i].width);
    longest = std::max(longest, merged[i].width);
  }
  const bool oneWidth = longest > 0 && longest - shortest <= 0.001 * longest;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (empty[i]) continue;
    const int w = merged[i].width;
    const bool keep = oneWidth ? w > half
                               : w > static_cast<int>(1.001 * shortest) && w < static_cast<int>(0.999 * longest);
    if (keep) kept[n++] = merged[i];
  }
  return n;
}

int buildHorizontalLineModel(CPICT_INFO* work, const quvel::Rect& area, int charSize, int charWidth, double angle,
                             DewarpModel* model) {
  const int w = work->width;
  if (eraseComponentsOutsideSize(work, charSize / 20, 3 * charSize, charSize / 20, w) != kStatsOk) {
    return kLineModelFailed;
  }
  const Orientation o{false, 0.3, w / 2, w / 2, static_cast<int>(0.5 * w), w - static_cast<int>(0.5 * w), w};
  return buildLineModel(work, area, charSize, angle, o, static_cast<std::int16_t>(2.5 * charWidth), model);
}

int buildVerticalLineModel(CPICT_INFO* work, const quvel::Rect& area, int charSize, int charHeight, double angle,
                           DewarpModel* model) {
  const int w = work->width, h = work->height;
  if (eraseComponentsOutsideSize(work, charSize / 10, h, charSize / 10, w / 4) != kStatsOk) return kLineModelFailed;
  const int band = static_cast<int>(0.4 * h);
  const Orientation o{true, 0.1, band, h - band, band, h - band, h};
  return buildLineModel(work, area, charSize, angle, o, static_cast<std::int16_t>(2.5 * charHeight), model);
}
