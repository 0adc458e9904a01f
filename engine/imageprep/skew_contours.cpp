// The contour method of skew measurement: points sampled along the long
// contours of horizontal and vertical bands of the page.

#include <algorithm>

#include "engine/imageprep/contours.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/imageprep/skew_points.h"

using dorvane::imageprep::kNoMemory;

namespace {

constexpr std::int32_t kBands = 20;
constexpr double kMinBand = 10;        // mm
constexpr double kBandInset = 3;       // mm
constexpr double kSampleStep = 30;     // tenths
constexpr std::size_t kEarlyStopPoints = 800;
constexpr std::size_t kMinPoints = 100;

struct OwnedContours {
  Contour* list = nullptr;
  ~OwnedContours() { freeContourList(&list); }
};

std::int32_t bandCount(std::int32_t length, std::int32_t minimum) {
  std::int32_t count = kBands;
  if (length / kBands < minimum && minimum > 0) count = length / minimum;
  if (length < minimum || count < 1) count = 1;
  return count;
}

// Whether a contour runs right through the band, from one of the border
// lines that cut across it to the other (top to bottom of a horizontal
// band, left to right of a vertical one). Such outlines are cut on both
// borders alike, every one of them starts on the border, and their
// samples, taken at the same offsets from it, would line up across the band
// whatever the page's skew (a ruled form measured level). They run across
// the band's measuring direction and hold no line of it.
bool runsThroughBand(const quvel::Rect& band, const Contour& c, bool vertical) {
  bool first = false, second = false;
  for (const ContourPoint* p = c.points->next; p != c.points; p = p->next) {
    first = first || (vertical ? p->x == band.x1 : p->y == band.y1);
    second = second || (vertical ? p->x == band.x2 : p->y == band.y2);
  }
  return first && second;
}

// Every s-th point of each contour that does not lie on the band's border
// lines; (y, -x) for a vertical band. Contours that run through the band
// crosswise are left out. False when memory runs out.
bool sampleContourPoints(const quvel::Rect& band, const Contour* contours, bool vertical, std::int32_t s,
                         SkewPointBuffer& points) {
  if (contours == nullptr) return true;
  if (s < 1) s = 1;
  for (const Contour* c = contours->next; c != contours; c = c->next) {
    if (runsThroughBand(band, *c, vertical)) continue;
    std::int32_t i = 0;
    for (const ContourPoint* p = c->points->next; p != c->points && i <= c->pointCount - 2; p = p->next, ++i) {
      if (i % s != 0) continue;
      if (p->x == band.x1 || p->x == band.x2 || p->y == band.y1 || p->y == band.y2) continue;
      if (!points.push(vertical ? SkewPoint{p->y, -p->x} : SkewPoint{p->x, p->y})) return false;
    }
  }
  return true;
}

// Traces and samples one band; -1 when memory runs out, else 1.
int sampleBand(const LayoutMeasures& layout, CPICT_INFO* image, const quvel::Rect& band, bool vertical,
               std::int16_t step, SkewPointBuffer& points) {
  std::int16_t kind = 0;
  if (layout.areaKind(&kind, image, band) == kNoMemory) return -1;
  if (kind == 101) return 1;
  OwnedContours contours;
  if (traceContours(&contours.list, image, band, step, 0) != kContourOk) return -1;
  const std::int32_t s = skewTenths(kSampleStep, image->workResolution);
  return sampleContourPoints(band, contours.list, vertical, s, points) ? 1 : -1;
}

}  // namespace

int contourSkew(const LayoutMeasures& layout, CPICT_INFO* image, std::int16_t step, double* angle,
                std::int32_t thoroughness) {
  const std::int32_t dpi = image->workResolution;
  const std::int32_t width = image->bytesPerRow * 8, height = image->height;
  const std::int32_t minBand = skewMillimetres(kMinBand, dpi), inset = skewMillimetres(kBandInset, dpi);
  const std::int32_t bandsY = bandCount(height, minBand), bandsX = bandCount(width, minBand);
  const std::int32_t lastY = std::max(bandsY - 1, 1), lastX = std::max(bandsX - 1, 1);
  const std::int32_t bandH = height / bandsY, bandW = width / bandsX;
  SkewPointBuffer points;
  for (std::int32_t i = 1; i <= std::max(lastY, lastX); ++i) {
    if (i <= lastY) {
      const quvel::Rect band{inset, i * bandH, width - inset, (i + 1) * bandH};
      if (sampleBand(layout, image, band, false, step, points) != 1) return -1;
      if (thoroughness == 0 && points.size() > kEarlyStopPoints) break;
    }
    if (i <= lastX) {
      const quvel::Rect band{i * bandW, inset, (i + 1) * bandW, height - inset};
      if (sampleBand(layout, image, band, true, step, points) != 1) return -1;
      if (thoroughness == 0 && points.size() > kEarlyStopPoints) break;
    }
  }
  if (points.size() < kMinPoints) return 0;
  const int r = searchLineAngle(points.data(), points.size(), angle);
  return r == kNoMemory ? -1 : (r == 1 ? 1 : 0);
}
