// Peripheral crossing values.
//
// Every row of the box is walked from the left and every column from the
// top. Entering the character happens at a contour pixel met while outside;
// leaving it at the pixel before a white one (or at a contour pixel in the
// line's last place). Each crossing is classed by the contour's direction
// there and counted in two kinds of bins: by the zone of the crossing along
// the line (24 Z + ...) and by the zone of the line itself (15 L + ...),
// with the class of the neighbouring crossing or 3 for the first entry and
// the last exit.
#include <algorithm>
#include <cmath>

#include "classify/feature_steps.h"

namespace quvel::wendrill {

namespace {

constexpr int kBinCount = 312;
constexpr int kFeatureBase = 262;
// Contour labels (chain code mod 4).
constexpr int kLabelRising = 0, kLabelVertical = 1, kLabelFalling = 2, kLabelHorizontal = 3;
// Crossing classes: across (vertical on rows, horizontal on columns), rising, falling.
constexpr int kClassAcross = 0, kClassRising = 1, kClassFalling = 2;
// Neighbour class of the first entry and of the last exit.
constexpr int kNoNeighbour = 3;

struct Crossing {
  int position;  // along the line, in grid units
  int cls;
};

// On rows a horizontal contour counts as falling; on columns a vertical one
// as rising. A pixel without label (not on any traced contour) counts as
// across the line.
int crossingClass(std::uint8_t label, bool row) {
  switch (label) {
    case kLabelRising: return kClassRising;
    case kLabelFalling: return kClassFalling;
    case kLabelVertical: return row ? kClassAcross : kClassRising;
    case kLabelHorizontal: return row ? kClassFalling : kClassAcross;
    default: return kClassAcross;
  }
}

struct LineScan {
  Crossing entries[kGridSize];
  Crossing exits[kGridSize];
  int entryCount = 0;
  int exitCount = 0;
};

struct LineKind {
  bool row;
  int zoneBase;        // first kind of bin
  int lineBase;        // second kind of bin
  const std::uint8_t* inverseAlong;
  double weight;
};

class PeripheralCounter {
 public:
  explicit PeripheralCounter(const CharFeatureWork& w) : w_(w) {}

  // Rows are walked along x, columns along y.
  void scan(bool rows) {
    const LineKind kind = rows ? LineKind{true, 0, 192, w_.inverseX, w_.sy} : LineKind{false, 96, 252, w_.inverseY, w_.sx};
    const int lineFirst = rows ? w_.top : w_.left, lineLast = rows ? w_.bottom : w_.right;
    const int posFirst = rows ? w_.left : w_.top, posLast = rows ? w_.right : w_.bottom;
    for (int line = lineFirst; line <= lineLast; ++line) {
      LineScan s;
      for (int pos = posFirst; pos <= posLast; ++pos) {
        const int x = rows ? pos : line, y = rows ? line : pos;
        step(s, kind, pos, w_.grid.cell[y][x], w_.labels[y][x], pos == posLast);
      }
      count(s, kind, (rows ? w_.inverseY : w_.inverseX)[line] / 16);
    }
  }

  void store(std::uint8_t* f) const {
    for (int b = 0; b < kBinCount; ++b) f[kFeatureBase + b] = static_cast<std::uint8_t>(std::trunc(std::min(bins_[b], 127.0)));
  }

 private:
  void step(LineScan& s, const LineKind& kind, int pos, std::uint8_t pixel, std::uint8_t label, bool last) {
    if (!inside_) {
      if (label != kNoLabel) {
        s.entries[s.entryCount++] = Crossing{pos, crossingClass(label, kind.row)};
        inside_ = true;
      }
    } else if (pixel == 0) {
      s.exits[s.exitCount++] = Crossing{pos - 1, crossingClass(previousLabel_, kind.row)};
      inside_ = false;
    }
    if (last) {
      if (inside_ && label != kNoLabel) s.exits[s.exitCount++] = Crossing{pos, crossingClass(label, kind.row)};
      inside_ = false;
    }
    previousLabel_ = label;
  }

  void count(const LineScan& s, const LineKind& kind, int lineZone) {
    if (s.exitCount == 0) return;
    const double w = kind.weight;
    auto zoneOf = [&](const Crossing& x) { return kind.inverseAlong[x.position] / 16; };
    for (int i = 0; i < s.exitCount; ++i) {
      const Crossing& x = s.exits[i];
      const int next = i == s.exitCount - 1 ? kNoNeighbour : s.entries[i + 1].cls;
      bins_[kind.zoneBase + 24 * zoneOf(x) + 4 * x.cls + next] += w;
      bins_[kind.lineBase + 15 * lineZone + 4 * x.cls + next] += w;
    }
    const Crossing& first = s.entries[0];
    bins_[kind.zoneBase + 24 * zoneOf(first) + 12 + 4 * first.cls + kNoNeighbour] += w;
    bins_[kind.lineBase + 15 * lineZone + 12 + first.cls] += w;
    const int later = std::min(s.entryCount, s.exitCount);
    for (int j = 1; j < later; ++j) {
      const Crossing& x = s.entries[j];
      bins_[kind.zoneBase + 24 * zoneOf(x) + 12 + 4 * x.cls + s.exits[j - 1].cls] += w;
    }
  }

  const CharFeatureWork& w_;
  double bins_[kBinCount] = {};
  bool inside_ = false;
  std::uint8_t previousLabel_ = kNoLabel;
};

}  // namespace

void peripheralFeatures(CharFeatureWork& w) {
  std::fill(&w.labels[0][0], &w.labels[0][0] + sizeof w.labels, kNoLabel);
  // Later points overwrite earlier ones; the repeated heads are not walked.
  for (int k = 0; k < w.contourCount; ++k) {
    const Contour& c = w.contours[k];
    for (int i = 0; i < c.length; ++i) {
      const ContourPoint& p = w.points[c.start + i];
      w.labels[p.y][p.x] = p.code & 3;
    }
  }
  PeripheralCounter counter(w);
  counter.scan(true);
  counter.scan(false);
  counter.store(w.features);
}

}  // namespace quvel::wendrill
