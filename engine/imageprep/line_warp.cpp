// Slope map and warp of the text-line model.

#include "engine/imageprep/line_warp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "engine/core/scoped_picture.h"
#include "engine/imageprep/line_fit.h"
#include "engine/imageprep/run_smoothing.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The model's tables seen along the lines: keys are positions along a line
// (x in horizontal writing), values positions across it. Coordinates are
// moved onto the picture by the offsets.
struct LineView {
  const DewarpModel& m;
  bool vertical;
  int along0, cross0;  // offsets along and across the lines

  int count(int k) const { return m.boxCounts[k]; }
  int keyNear(int k, int j) const { return (vertical ? m.tableB : m.tableA)[k][j] + along0; }
  int keyFar(int k, int j) const { return (vertical ? m.tableD : m.tableC)[k][j] + along0; }
  int valNear(int k, int j) const { return (vertical ? m.tableA : m.tableB)[k][j] + cross0; }
  int valFar(int k, int j) const { return (vertical ? m.tableC : m.tableD)[k][j] + cross0; }
  bool rawFarNonZero(int k, int j) const { return (vertical ? m.tableD : m.tableC)[k][j] != 0; }
  bool rawValFarNonZero(int k, int j) const { return (vertical ? m.tableC : m.tableD)[k][j] != 0; }
};

std::vector<int> stripBoundaries(const DewarpModel& m, int nearMargin, int farMargin, int alongExtent, bool vertical) {
  const int per = std::max(m.charSize, 1) * (vertical ? 7 : 10);
  const int step = std::max(m.maxLineLength / per, 1);
  const int w = std::max((farMargin - nearMargin) / step, 1);
  std::vector<int> bounds;
  for (int b = nearMargin + w; b < farMargin; b += w) bounds.push_back(b);
  if (bounds.empty()) {
    bounds.push_back(alongExtent - 1);
  } else if (bounds.back() < alongExtent - 1) {
    bounds.back() = alongExtent - 1;
  }
  return bounds;
}

bool referenceLine(const LineView& v, int k, int nearMargin, int farMargin) {
  const int last = v.count(k) - 1;
  if (last < 0) return false;
  return (std::abs(v.keyFar(k, 0) - nearMargin) + std::abs(v.keyFar(k, last) - farMargin)) / 2 < 2 * v.m.charSize;
}

// Slopes of line k over the strips, from the box centres of each strip.
std::vector<double> lineSlopes(const LineView& v, int k, const std::vector<int>& bounds) {
  std::vector<double> slopes(bounds.size(), 0.0);
  std::vector<int> xs, ys;
  int j = 0;
  const int end = v.count(k) - 2;  // the last box is left out
  for (std::size_t s = 0; s < bounds.size(); ++s) {
    xs.clear();
    ys.clear();
    for (; j <= end && v.keyFar(k, j) <= bounds[s]; ++j) {
      if (!v.rawFarNonZero(k, j) || !v.rawValFarNonZero(k, j)) continue;
      xs.push_back((v.keyFar(k, j) + v.keyNear(k, j)) / 2);
      ys.push_back((v.valNear(k, j) + v.valFar(k, j)) / 2);
    }
    if (xs.size() > 1) slopes[s] = leastSquaresSlope(static_cast<int>(xs.size()), xs.data(), ys.data());
  }
  return slopes;
}

int bandEnd(const LineView& v, int k, int crossExtent) {
  int most = 0;
  for (int j = 0; j <= v.count(k) - 2; ++j) most = std::max(most, v.valFar(k, j));
  return std::min(most + v.m.charSize, crossExtent - 1);
}

void assignBand(std::vector<int>& bandOf, int from, int to, int line) {
  for (int c = std::max(from, 0); c <= to && c < static_cast<int>(bandOf.size()); ++c) bandOf[c] = line;
}

// Running shift of every line at each strip start, zero at the centre.
void fillOffsets(SlopeMap& map) {
  map.offsets.assign(map.slopes.size(), {});
  const std::size_t strips = map.stripStart.size();
  const int centreStrip = map.stripOf.empty() ? 0 : map.stripOf[std::clamp<int>(map.centre, 0,
                                                                                int(map.stripOf.size()) - 1)];
  for (std::size_t k = 0; k < map.slopes.size(); ++k) {
    const std::vector<double>& s = map.slopes[k];
    std::vector<double>& o = map.offsets[k];
    if (s.empty()) continue;
    o.assign(strips, 0.0);
    for (std::size_t m = 1; m < strips; ++m) o[m] = o[m - 1] + s[m - 1] * (map.stripStart[m] - map.stripStart[m - 1]);
    const double atCentre = o[centreStrip] + s[centreStrip] * (map.centre - map.stripStart[centreStrip]);
    for (double& value : o) value -= atCentre;
  }
}

bool fillSlopeMap(const DewarpModel& model, int width, int height, int dx, int dy, SlopeMap& map) {
  const bool vertical = model.direction == 1;
  const int alongExtent = vertical ? height : width;
  const int crossExtent = vertical ? width : height;
  const LineView v{model, vertical, vertical ? dy : dx, vertical ? dx : dy};
  const int nearMargin = model.nearMargin, farMargin = model.farMargin;
  const std::vector<int> bounds = stripBoundaries(model, nearMargin, farMargin, alongExtent, vertical);
  map = SlopeMap{};
  map.columns = vertical;
  map.centre = (nearMargin + farMargin) / 2;
  map.stripOf.assign(static_cast<std::size_t>(alongExtent), static_cast<int>(bounds.size()) - 1);
  for (std::size_t s = 0; s < bounds.size(); ++s) {
    const int start = s == 0 ? 0 : bounds[s - 1];
    map.stripStart.push_back(start);
    for (int a = start; a <= bounds[s] && a < alongExtent; ++a) map.stripOf[a] = static_cast<int>(s);
  }
  map.bandOf.assign(static_cast<std::size_t>(crossExtent), -1);
  map.slopes.assign(static_cast<std::size_t>(std::max(model.lineCount, 0)), {});
  int previousEnd = 0;
  for (int k = std::max(model.firstLine, 0); k <= model.lastLine && k < model.lineCount; ++k) {
    if (!referenceLine(v, k, nearMargin, farMargin)) continue;
    map.slopes[k] = lineSlopes(v, k, bounds);
    const int end = bandEnd(v, k, crossExtent);
    assignBand(map.bandOf, previousEnd, end, k);
    previousEnd = end;
  }
  const int last = model.lastLine;
  if (last > 1 && last < model.lineCount && referenceLine(v, last, nearMargin, farMargin)) {
    if (map.slopes[last - 1].empty()) map.slopes[last - 1].assign(bounds.size(), 0.0);
    assignBand(map.bandOf, previousEnd, crossExtent - 1, last - 1);
  }
  fillOffsets(map);
  return true;
}

// The picture the warp reads: `picture` placed at (ox, oy) on a white
// canvas of width x height (the canvas is the warp's own frame).
struct WarpSource {
  const CPICT_INFO& picture;
  int ox, oy;
  int width, height;
  int bytes;  // per pixel

  const std::uint8_t* row(int y) const {
    const int py = y - oy;
    if (py < 0 || py >= picture.height) return nullptr;
    return picture.pixels + std::ptrdiff_t(py) * picture.bytesPerRow;
  }
  double at(const std::uint8_t* r, int x, int b) const {
    const int px = x - ox;
    if (r == nullptr || px < 0 || px >= picture.width) return 255;
    return r[px * bytes + b];
  }
};

// Bilinear sample of the canvas at (sx, sy) into `out`.
void samplePixel(const WarpSource& src, double sx, double sy, std::uint8_t* out) {
  const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
  if (ix < 0 || iy < 0 || ix > src.width - 1 || iy > src.height - 1) {
    std::memset(out, 255, static_cast<std::size_t>(src.bytes));
    return;
  }
  const int ix1 = std::min(ix + 1, src.width - 1), iy1 = std::min(iy + 1, src.height - 1);
  const double fx = std::max(0.0, sx - ix), fy = std::max(0.0, sy - iy);
  const std::uint8_t* r0 = src.row(iy);
  const std::uint8_t* r1 = src.row(iy1);
  for (int b = 0; b < src.bytes; ++b) {
    const double p00 = src.at(r0, ix, b), p10 = src.at(r0, ix1, b);
    const double p01 = src.at(r1, ix, b), p11 = src.at(r1, ix1, b);
    out[b] = static_cast<std::uint8_t>((1 - fy) * (p00 + fx * (p10 - p00)) + fy * (p01 + fx * (p11 - p01)));
  }
}

// Refuses steep margin slopes (also in the model) and gives the shear of the margins.
double marginShear(DewarpModel& model) {
  const bool vertical = model.direction == 1;
  const double limit = (vertical ? 3.0 : 2.5) * kPi / 180.0;
  if (std::fabs(std::atan(model.nearSlope)) > limit || std::fabs(std::atan(model.farSlope)) > limit) {
    model.nearSlope = model.farSlope = 0;
  }
  const double l = (model.nearSlope + model.farSlope) / (vertical ? 4 : 2);
  return std::fabs(std::atan(l)) > limit ? 0 : l;
}

// Writes every pixel of `dest` (the canvas frame) from `src`.
void warpInto(const WarpSource& src, const DewarpModel& model, double l, const SlopeMap& map, CPICT_INFO& dest) {
  const bool vertical = model.direction == 1;
  const double cx = (dest.width - 1) / 2.0, cy = (dest.height - 1) / 2.0;
  const double t = -model.skewAngle * kPi / 180.0;
  const double ct = std::cos(t), st = std::sin(t);
  for (int y = 0; y < dest.height; ++y) {
    std::uint8_t* row = dest.pixels + std::ptrdiff_t(y) * dest.bytesPerRow;
    for (int x = 0; x < dest.width; ++x) {
      // The point of the straightened page, then back through the turn.
      double px = x, py = y;
      if (vertical) {
        px += map.shiftAt(x, y);
      } else {
        py += map.shiftAt(x, y);
      }
      double sx = cx + (px - cx) * ct + (py - cy) * st;
      double sy = cy + (py - cy) * ct - (px - cx) * st;
      if (vertical) {
        sy += px * l;
      } else {
        sx += py * l;
      }
      samplePixel(src, sx, sy, row + std::ptrdiff_t(x) * src.bytes);
    }
  }
}

// Where a pixel falls in a slope map: its band, its strip and its position
// along the lines.
struct MapCell {
  int band, strip, along;
};

// The cell of pixel (x, y); none outside the map or in a band without slopes.
std::optional<MapCell> mapCellAt(const SlopeMap& map, int x, int y) {
  const int cross = map.columns ? x : y, along = map.columns ? y : x;
  if (cross < 0 || cross >= int(map.bandOf.size()) || along < 0 || along >= int(map.stripOf.size())) {
    return std::nullopt;
  }
  const int band = map.bandOf[cross];
  if (band < 0 || map.slopes[band].empty()) return std::nullopt;
  return MapCell{band, map.stripOf[along], along};
}

}  // namespace

double SlopeMap::slopeAt(int x, int y) const {
  const std::optional<MapCell> c = mapCellAt(*this, x, y);
  return c ? slopes[c->band][c->strip] : 0;
}

double SlopeMap::shiftAt(int x, int y) const {
  const std::optional<MapCell> c = mapCellAt(*this, x, y);
  if (!c) return 0;
  return offsets[c->band][c->strip] + slopes[c->band][c->strip] * (c->along - stripStart[c->strip]);
}

bool buildSlopeMap(const DewarpModel& model, int width, int height, int dx, int dy, SlopeMap& map) try {
  return fillSlopeMap(model, width, height, dx, dy, map);
} catch (const std::bad_alloc&) {
  map = SlopeMap{};
  return false;
}

CanvasGeometry canvasGeometry(int width, int height, double angle) {
  const double a = angle * kPi / 180.0;
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const int w = static_cast<int>(c * width + s * height + 0.5);
  const int h = static_cast<int>(height * c + s * width + 0.5);
  return {w, h, w / 2 - width / 2, h / 2 - height / 2};
}

int warpByLineModel(CPICT_INFO* picture, DewarpModel& model, const SlopeMap& map) {
  const double l = marginShear(model);
  ScopedPicture source;
  if (MICopyCPictToCPict(picture, &source.p) != kImgOk) return kWarpNoMemory;
  const int bytes = picture->bitsPerPixel == 24 ? 3 : 1;
  warpInto({source.p, 0, 0, picture->width, picture->height, bytes}, model, l, map, *picture);
  return kWarpOk;
}

int dewarpOnCanvas(const CPICT_INFO* picture, DewarpModel& model, CPICT_INFO* out) {
  const CanvasGeometry g = canvasGeometry(picture->width, picture->height, model.skewAngle);
  ScopedPicture canvas;
  canvas.p.width = g.width;
  canvas.p.height = g.height;
  canvas.p.bitsPerPixel = picture->bitsPerPixel;
  canvas.p.bytesPerRow = CalculateCje(g.width, picture->bitsPerPixel);
  canvas.p.xResolution = picture->xResolution;
  canvas.p.yResolution = picture->yResolution;
  canvas.p.workResolution = picture->workResolution;
  if (CreateNewImageToCPictInfo(&canvas.p) != kImgOk) return kWarpFailed;
  // The map reads the model moved onto the canvas; the model keeps its own
  // coordinates for the next picture.
  DewarpModel moved = model;
  const bool vertical = model.direction == 1;
  moved.nearMargin += vertical ? g.dy : g.dx;
  moved.farMargin += vertical ? g.dy : g.dx;
  SlopeMap map;
  if (!buildSlopeMap(moved, g.width, g.height, g.dx, g.dy, map)) return kWarpFailed;
  const double l = marginShear(moved);
  model.nearSlope = moved.nearSlope;
  model.farSlope = moved.farSlope;
  // The picture is read in place as if it lay on the white canvas at
  // (dx, dy), so the canvas is made only once, as the result.
  const int bytes = picture->bitsPerPixel == 24 ? 3 : 1;
  warpInto({*picture, g.dx, g.dy, g.width, g.height, bytes}, moved, l, map, canvas.p);
  ClearCPictInfo(out);
  *out = canvas.p;
  InitCPictInfo(&canvas.p);
  return kWarpOk;
}

int dewarpInPlace(CPICT_INFO* picture, DewarpModel& model) {
  SlopeMap map;
  if (!buildSlopeMap(model, picture->width, picture->height, 0, 0, map)) return kWarpFailed;
  return warpByLineModel(picture, model, map);
}
