// Template matching parameters and matching keys.

#include "engine/templates/template_params.h"

#include <algorithm>
#include <vector>

#include "engine/layout/rules/keisen_params.h"
#include "records/circular_list.h"

// Turns the raw matching parameters into pixels for a resolution and reduces a page's ruled lines
// to ten numbers that can be compared. The raw values, the derived values and the matching level
// are shared globals, all zero but the level until set. initTemplateThresholds must therefore run
// before deriveTemplateParams, and that before currentTemplateKeyLimits, whose result
// computeTemplateKeys takes. scaleTemplateParams and computeTemplateKeys work from their arguments
// alone.
constinit TemplateMatchParams rawTemplateParams{};
constinit TemplateScaledParams scaledTemplateParams{};
constinit int templateMatchLevel = 70;

namespace dorvane {

namespace {

constexpr TemplateMatchParams kDefaultParams{100, 100, 2, 2, 40, 30, 2, 40, 30, 2, 70, 70};
constexpr std::int32_t kBandHeight = 50;

std::int32_t scaled(double unit, std::int32_t tenths) { return static_cast<std::int32_t>(unit * tenths); }

// Number of 50-pixel bands [b, b + 50) with b < extent that hold one of
// the positions.
std::int32_t bandsHolding(const std::vector<std::int32_t>& positions, std::int64_t extent) {
  std::vector<std::int32_t> bands;
  for (const std::int32_t p : positions) {
    // Negative positions are dropped first because division truncates towards zero and would put
    // -10 into band 0. The test is on the band's start: with extent 120, position 140 still
    // counts, as band 2 starts at 100.
    if (p >= 0 && std::int64_t(p / kBandHeight) * kBandHeight < extent) bands.push_back(p / kBandHeight);
  }
  // unique removes only neighbouring duplicates, hence the sort. Positions 10, 49 and 120 give
  // bands 0, 0, 2 and the result 2.
  std::sort(bands.begin(), bands.end());
  return static_cast<std::int32_t>(std::unique(bands.begin(), bands.end()) - bands.begin());
}

std::vector<const Keisen*> longLines(const Keisen* list, bool vertical, std::int32_t minLength) {
  std::vector<const Keisen*> out;
  for (const Keisen* k : listNodes(const_cast<Keisen*>(list))) {
    if (vertical ? isLongVertical(*k, minLength) : isLongHorizontal(*k, minLength)) out.push_back(k);
  }
  return out;
}

}  // namespace

void initTemplateThresholds() { rawTemplateParams = kDefaultParams; }

TemplateScaledParams scaleTemplateParams(const TemplateMatchParams& raw, int dpi) {
  // At 200 dpi the unit is 0.8, so a length of 100 becomes 80 pixels and a tolerance of 30 becomes
  // 24. Percentages are copied unscaled.
  const double unit = static_cast<double>(dpi) * 4 / 100 / 10;
  TemplateScaledParams p;
  p.minH = scaled(unit, raw.minHLength);
  p.minV = scaled(unit, raw.minVLength);
  p.hPercent = raw.hLengthPercent;
  p.vPercent = raw.vLengthPercent;
  p.derived4 = scaled(unit, raw.reserved4);
  p.tolY = scaled(unit, raw.yTolerance);
  p.copied6 = raw.reserved6;
  p.tolX = scaled(unit, raw.xTolerance);
  p.derived8 = scaled(unit, raw.reserved8);
  p.copied9 = raw.reserved9;
  p.copied10 = raw.reserved10;
  return p;
}

const TemplateScaledParams& deriveTemplateParams(int dpi) {
  scaledTemplateParams = scaleTemplateParams(rawTemplateParams, dpi);
  // A level chosen earlier is lost with each derivation.
  templateMatchLevel = rawTemplateParams.defaultLevel;
  return scaledTemplateParams;
}

void scaleTemplateThresholds(int dpi) { (void)deriveTemplateParams(dpi); }

int templateResolution(const CPICT_INFO& page) {
  return page.workResolution > 0 ? page.workResolution : page.xResolution;
}

TemplateKeyLimits currentTemplateKeyLimits() {
  // The crossing tolerances come from the ruled-line parameters, which deriveTemplateParams does
  // not set.
  return {scaledTemplateParams.minH, scaledTemplateParams.minV, scaledKeisenParams.hMatchTolerance,
          scaledKeisenParams.vMatchTolerance};
}

bool isLongHorizontal(const Keisen& line, std::int32_t minH) {
  // Both end points count, so x1 = 10 and x2 = 89 make 80 pixels. The 64-bit type keeps the
  // subtraction from overflowing.
  return static_cast<std::int64_t>(line.x2) - line.x1 + 1 >= minH;
}

bool isLongVertical(const Keisen& line, std::int32_t minV) {
  return static_cast<std::int64_t>(line.y2) - line.y1 + 1 >= minV;
}

TemplateKeys computeTemplateKeys(const KeisenLists* lines, std::int32_t bytesPerRow, std::int32_t height,
                                 const TemplateKeyLimits& limits) {
  TemplateKeys keys{};
  if (lines == nullptr) return keys;
  const std::vector<const Keisen*> h = longLines(lines->horizontal, false, limits.minH);
  const std::vector<const Keisen*> v = longLines(lines->vertical, true, limits.minV);
  std::int64_t hLength = 0, vLength = 0;
  // A row byte holds 8 pixels, so 4 per byte is the middle of the row.
  const std::int64_t centre = static_cast<std::int64_t>(bytesPerRow) * 4;
  std::vector<std::int32_t> ys, xs;
  for (const Keisen* k : h) {
    hLength += static_cast<std::int64_t>(k->x2) - k->x1 + 1;
    // A line that merely ends on the centre does not count.
    if (k->x1 < centre && centre < k->x2) ++keys[6];
    ys.push_back(k->y1);
  }
  for (const Keisen* k : v) {
    vLength += static_cast<std::int64_t>(k->y2) - k->y1 + 1;
    xs.push_back(k->x1);
  }
  keys[0] = static_cast<std::int32_t>(h.size());
  keys[1] = static_cast<std::int32_t>(v.size());
  keys[2] = keys[0] + keys[1];
  keys[3] = static_cast<std::int32_t>(hLength >> 3);
  keys[4] = static_cast<std::int32_t>(vLength >> 3);
  // This adds the already shifted sums: lengths 15 and 15 give 1 + 1 = 2, not 30 >> 3 = 3.
  keys[5] = keys[3] + keys[4];
  for (const Keisen* a : h) {
    for (const Keisen* b : v) {
      // Each line is stretched by the tolerance at both ends, so lines that stop just short of
      // each other still count as crossing.
      const bool alongX = std::int64_t(a->x1) - limits.tx <= b->x1 && b->x1 <= std::int64_t(a->x2) + limits.tx;
      const bool alongY = std::int64_t(b->y1) - limits.ty <= a->y1 && a->y1 <= std::int64_t(b->y2) + limits.ty;
      if (alongX && alongY) ++keys[7];
    }
  }
  keys[8] = bandsHolding(ys, height);
  keys[9] = bandsHolding(xs, std::int64_t(bytesPerRow) * 8);
  return keys;
}

}  // namespace dorvane
