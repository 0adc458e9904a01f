#include "engine/layout/regions/region_features.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "engine/imageprep/bit_image.h"
#include "engine/layout/regions/band_row_runs.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "platform/alloc/alloc.h"

namespace {

// Long gaps between short runs, 160..800 pixels, are counted per gap length.
constexpr int kLongGapMin = 160;
constexpr int kLongGapMax = 800;
constexpr int kLongGapBins = kLongGapMax - kLongGapMin + 1;
// Runs whose pitch (gap + length) is at most this feed S1 and S2.
constexpr int kShortPitch = 50;
// A long-gap counter takes part in G once it passes this count.
constexpr int kLongGapCountMin = 160;

struct Band {
  std::int32_t x1, y1, x2, y2;
  std::int32_t width() const { return x2 - x1 + 1; }
  std::int32_t height() const { return y2 - y1 + 1; }
};

// The scanned band: the rectangle less 5 % at each side, reduced and cut to
// the image. False when it is empty.
bool scannedBand(const CPICT_INFO& image, const quvel::Rect& rect, std::int16_t reduction, Band& band) {
  const std::int32_t r = reduction < 1 ? 1 : reduction;
  const std::int32_t dx = (rect.x2 - rect.x1) * 5 / 100;
  const std::int32_t dy = (rect.y2 - rect.y1) * 5 / 100;
  band.x1 = std::max((rect.x1 + dx) / r, 0);
  band.x2 = std::min((rect.x2 - dx) / r, bitRowPixels(image) - 1);
  band.y1 = std::max((rect.y1 + dy) / r, 0);
  band.y2 = std::min((rect.y2 - dy) / r, image.height - 1);
  return image.pixels != nullptr && band.x1 < band.x2 && band.y1 < band.y2;
}

// One black run of a line. Rows run left to right (start <= end); columns
// run upwards from the bottom row, so a column run's start is its lowest
// (largest) row.
using Run = dorvane::regions::BandRun;

// Counts of one scan direction.
struct RunStats {
  std::int32_t runCount = 0;
  std::int32_t blackCount = 0;
  // Long gaps between two runs both of length 1..4, 5..8 and 9..24. The
  // counters are 16 bits wide and wrap.
  std::int16_t h1[kLongGapBins] = {};
  std::int16_t h2[kLongGapBins] = {};
  std::int16_t h3[kLongGapBins] = {};
  double s1 = 0;  // sum of 1 / pitch^2
  double s2 = 0;  // sum of pitch^2
};

// Gap counts of one scan direction, indexed by gap index 0..length + 1.
struct GapCounts {
  std::int32_t* all = nullptr;    // A: every gap
  std::int32_t* wide = nullptr;   // B: gaps > 15 between runs longer than 10 together
  std::int32_t* short_ = nullptr; // Q: gaps between runs of at most 25 together
  std::size_t entries = 0;
};

void freeGapCounts(GapCounts& counts) {
  FREE(counts.all, counts.entries * sizeof(std::int32_t));
  FREE(counts.wide, counts.entries * sizeof(std::int32_t));
  FREE(counts.short_, counts.entries * sizeof(std::int32_t));
  counts = GapCounts{};
}

bool allocGapCounts(GapCounts& counts, std::int32_t length) {
  counts.entries = static_cast<std::size_t>(length) + 2;
  counts.all = static_cast<std::int32_t*>(CALLOC(counts.entries, sizeof(std::int32_t)));
  counts.wide = static_cast<std::int32_t*>(CALLOC(counts.entries, sizeof(std::int32_t)));
  counts.short_ = static_cast<std::int32_t*>(CALLOC(counts.entries, sizeof(std::int32_t)));
  if (counts.all != nullptr && counts.wide != nullptr && counts.short_ != nullptr) return true;
  freeGapCounts(counts);
  return false;
}

void bump(std::int16_t& counter) { counter = static_cast<std::int16_t>(counter + 1); }

std::int32_t runLength(const Run& run) { return std::abs(run.end - run.start) + 1; }

// Adds the runs of one line to the statistics. `vertical` selects the gap
// rule of columns (runs going upwards).
void accumulateLine(const Run* runs, std::int32_t n, bool vertical, RunStats& stats, GapCounts& gaps) {
  stats.runCount += n;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t length = runLength(runs[i]);
    std::int32_t gap = 0;
    std::int32_t nextLength = 0;
    const bool hasNext = i + 1 < n;
    if (hasNext) {
      gap = vertical ? runs[i].end - runs[i + 1].start + 1 : runs[i + 1].start - runs[i].end + 1;
      nextLength = runLength(runs[i + 1]);
    }
    stats.blackCount += length;

    const std::int32_t pitch = gap + length;
    if (pitch <= kShortPitch) {
      const double p2 = static_cast<double>(pitch) * pitch;
      stats.s1 += 1.0 / p2;
      stats.s2 += p2;
    }

    if (gap >= kLongGapMin && gap <= kLongGapMax) {
      const int bin = gap - kLongGapMin;
      auto both = [&](int lo, int hi) { return length >= lo && length <= hi && nextLength >= lo && nextLength <= hi; };
      if (both(1, 4)) {
        bump(stats.h1[bin]);
      } else if (both(5, 8)) {
        bump(stats.h2[bin]);
      } else if (both(9, 24)) {
        bump(stats.h3[bin]);
      }
    }

    if (hasNext && gap >= 0 && static_cast<std::size_t>(gap) < gaps.entries) {
      gaps.all[gap] += 1;
      if (length + nextLength > 10 && gap > 15) gaps.wide[gap] += 1;
      if (length + nextLength <= 25) gaps.short_[gap] += 1;
    }
  }
}

// The six texture values of one direction.
struct Texture {
  double e = 0, f = 0, g = 0;  // pitch density, pitch spread, long-gap regularity
  double m = 0, n = 0, o = 0;  // gap spectrum
};

// Sum of count * g^2 over the gaps g = from..length whose count passes
// `above`, divided by (their count sum * length^2), times 1000.
double gapMoment(const std::int32_t* counts, std::int32_t from, std::int32_t length, std::int64_t above) {
  double weighted = 0;
  double total = 0;
  for (std::int32_t g = from; g <= length; ++g) {
    if (counts[g] > above) {
      weighted += static_cast<double>(counts[g]) * g * g;
      total += counts[g];
    }
  }
  if (total == 0) return 0;
  return weighted / (total * static_cast<double>(length) * length) * 1000;
}

Texture textureOf(const RunStats& stats, const GapCounts& gaps, std::int32_t length) {
  Texture t;
  if (stats.runCount != 0) {
    t.e = stats.s1 / stats.runCount * 1000;
    t.f = stats.s2 / stats.runCount / 10;
  }

  double weighted = 0;
  double total = 0;
  for (int bin = 0; bin < kLongGapBins; ++bin) {
    const double g = kLongGapMin + bin;
    for (const std::int16_t h : {stats.h1[bin], stats.h2[bin], stats.h3[bin]}) {
      if (h > kLongGapCountMin) {
        weighted += h * g * g;
        total += h;
      }
    }
  }
  if (total != 0) t.g = weighted / total / 10000;

  std::int64_t sumAll = 0;
  std::int64_t sumShort = 0;
  double inverseSquares = 0;
  for (std::int32_t g = 1; g <= length; ++g) {
    sumAll += gaps.all[g];
    sumShort += gaps.short_[g];
    inverseSquares += static_cast<double>(gaps.all[g]) / (static_cast<double>(g) * g);
  }
  if (sumAll != 0) t.m = inverseSquares / static_cast<double>(sumAll) * 1000;

  // Median gap: the first gap at which half of all gaps are reached.
  const std::int64_t half = sumAll * 50 / 100;
  std::int32_t median = 1;
  std::int64_t running = 0;
  for (std::int32_t g = 1; g <= length; ++g) {
    running += gaps.all[g];
    if (running >= half) {
      median = g;
      break;
    }
  }
  t.n = gapMoment(gaps.wide, median, length, 0);
  t.o = gapMoment(gaps.short_, median, length, sumShort * 3 / 100);
  return t;
}

// Black runs of row y within the band. A run still open at the band's right
// edge ends one pixel short of it.
std::int32_t rowRuns(const std::uint8_t* row, const Band& band, Run* runs) {
  return dorvane::regions::bandRowRuns(row, band.x1, band.x2, runs);
}

// The 8 x 8 block of bits with byte 7 - i as its row i (leftmost pixel in
// the top bit) turned about its diagonal: bit j of row i becomes bit i of
// row j.
std::uint64_t transposeBitBlock(std::uint64_t x) {
  x = (x & 0xAA55AA55AA55AA55u) | ((x & 0x00AA00AA00AA00AAu) << 7) | ((x >> 7) & 0x00AA00AA00AA00AAu);
  x = (x & 0xCCCC3333CCCC3333u) | ((x & 0x0000CCCC0000CCCCu) << 14) | ((x >> 14) & 0x0000CCCC0000CCCCu);
  x = (x & 0xF0F0F0F00F0F0F0Fu) | ((x & 0x00000000F0F0F0F0u) << 28) | ((x >> 28) & 0x00000000F0F0F0F0u);
  return x;
}

// The band's columns as rows of bits: row x - x1 holds column x from the
// band's bottom row upwards (bit j is the pixel of row y2 - j). Only the
// black pixels are moved.
struct TurnedColumns {
  std::uint8_t* bits = nullptr;
  std::int32_t bytesPerColumn = 0;
  std::size_t size = 0;

  ~TurnedColumns() {
    if (bits != nullptr) FREE(bits, size);
  }
  // Eight rows at a time: the bytes of one byte column of the eight rows
  // are turned as an 8 x 8 block of bits, whose eight turned bytes are the
  // block's columns; an all-white block leaves its zeros.
  bool make(const CPICT_INFO& image, const Band& band) {
    bytesPerColumn = (band.height() + 7) / 8;
    size = std::size_t(band.width()) * std::size_t(bytesPerColumn);
    bits = static_cast<std::uint8_t*>(CALLOC(size, 1));
    if (bits == nullptr) return false;
    const std::int32_t firstByte = band.x1 >> 3, lastByte = band.x2 >> 3;
    const std::int32_t height = band.height();
    const std::uint8_t* rows[8];
    for (std::int32_t j0 = 0; j0 < height; j0 += 8) {
      const std::int32_t count = std::min(8, height - j0);
      for (std::int32_t i = 0; i < count; ++i) rows[i] = bitRow(image, band.y2 - (j0 + i));
      for (std::int32_t b = firstByte; b <= lastByte; ++b) {
        unsigned inside = 0xFFu;
        if (b == firstByte) inside &= bitMaskFrom(band.x1);
        if (b == lastByte) inside &= bitMaskTo(band.x2);
        // Row j0 + i in byte 7 - i of the block (the top byte first).
        std::uint64_t block = 0;
        for (std::int32_t i = 0; i < count; ++i) block |= std::uint64_t(rows[i][b] & inside) << (56 - 8 * i);
        if (block == 0) continue;
        block = transposeBitBlock(block);
        // Byte 7 - k of the turned block is column b * 8 + k, row j0 in its top bit.
        const std::size_t slot = std::size_t(j0 >> 3);
        for (std::int32_t k = 0; k < 8; ++k) {
          const auto turned = static_cast<std::uint8_t>(block >> (56 - 8 * k));
          if (turned != 0) bits[std::size_t(b * 8 + k - band.x1) * std::size_t(bytesPerColumn) + slot] = turned;
        }
      }
    }
    return true;
  }
  const std::uint8_t* column(std::int32_t i) const { return bits + std::size_t(i) * std::size_t(bytesPerColumn); }
};

// Black runs of column x within the band, from the bottom row upwards, read
// from its turned row. A run still open at the band's top row ends one row
// below it.
std::int32_t columnRuns(const TurnedColumns& turned, std::int32_t x, const Band& band, Run* runs) {
  // Along the turned row, position j is row y2 - j, and the row scan's rule
  // for a run open at the end is the column scan's for the top row.
  const Band along{0, 0, band.height() - 1, 0};
  const std::int32_t n = rowRuns(turned.column(x - band.x1), along, runs);
  for (std::int32_t i = 0; i < n; ++i) runs[i] = Run{band.y2 - runs[i].start, band.y2 - runs[i].end};
  return n;
}

// Scans the band's rows (or columns) into `stats` and their texture
// values. False when the work arrays cannot be had.
bool scanBand(const CPICT_INFO& image, const Band& band, bool vertical, RunStats& stats, Texture& texture) {
  // Room for every run of a line: half a row's pixels, or one per row.
  const std::size_t runCapacity =
      vertical ? static_cast<std::size_t>(image.height) : static_cast<std::size_t>(bitRowPixels(image)) / 2 + 4;
  const std::int32_t length = vertical ? band.height() : band.width();
  GapCounts gaps;
  if (!allocGapCounts(gaps, length)) return false;
  Run* runs = static_cast<Run*>(MALLOC(runCapacity * sizeof(Run)));
  if (runs == nullptr) {
    freeGapCounts(gaps);
    return false;
  }
  if (vertical) {
    TurnedColumns turned;
    if (!turned.make(image, band)) {
      FREE(runs, runCapacity * sizeof(Run));
      freeGapCounts(gaps);
      return false;
    }
    for (std::int32_t x = band.x1; x <= band.x2; ++x) accumulateLine(runs, columnRuns(turned, x, band, runs), true, stats, gaps);
  } else {
    for (std::int32_t y = band.y1; y <= band.y2; ++y) {
      accumulateLine(runs, rowRuns(bitRow(image, y), band, runs), false, stats, gaps);
    }
  }
  texture = textureOf(stats, gaps, length);
  FREE(runs, runCapacity * sizeof(Run));
  freeGapCounts(gaps);
  return true;
}

void storeTexture(RegionFeatures& f, const Texture& t, std::initializer_list<int> efg, std::initializer_list<int> mno) {
  const double efgValues[] = {t.e, t.f, t.g};
  const double mnoValues[] = {t.m, t.n, t.o};
  int i = 0;
  for (const int index : efg) f[index] = efgValues[i++ % 3];
  i = 0;
  for (const int index : mno) f[index] = mnoValues[i++];
}

void zero(RegionFeatures& f, int first, int last) { std::fill(f.begin() + first, f.begin() + last + 1, 0.0); }

// Running mean and sum of squared deviations, one value at a time.
struct RunningMoments {
  int count = 0;
  double mean = 0;
  double squares = 0;
  void add(double v) {
    ++count;
    const double d = v - mean;
    mean += d / count;
    squares += d * d * (count - 1) / count;
  }
  double deviation() const {
    if (count == 0) return 0;
    return std::sqrt(squares / (count >= 2 ? count - 1 : count));
  }
};

double boxArea(const Outline& o) { return static_cast<double>(o.x2 - o.x1 + 1) * (o.y2 - o.y1 + 1); }
double fillDensity(const Outline& o) { return o.pixelCount * 100.0 / boxArea(o); }
double aspect(const Outline& o) { return static_cast<double>(o.x2 - o.x1 + 1) / (o.y2 - o.y1 + 1); }

enum class Band1 { kStrict, kInclusive };

// Mean, deviation and percentage of the nodes within one deviation of the
// mean of value(node); also the smallest and largest value.
struct Spread {
  double mean = 0;
  double deviation = 0;
  double percentWithin = 0;
  double smallest = 0;
  double largest = 0;
};

template <class Value>
Spread spreadOf(const Outline* list, Value value, Band1 band) {
  Spread s;
  if (list == nullptr || list->next == list) return s;
  RunningMoments moments;
  bool first = true;
  for (const Outline* o = list->next; o != list; o = o->next) {
    const double v = value(*o);
    moments.add(v);
    s.smallest = first ? v : std::min(s.smallest, v);
    s.largest = first ? v : std::max(s.largest, v);
    first = false;
  }
  s.mean = moments.mean;
  s.deviation = moments.deviation();
  const double lo = s.mean - s.deviation;
  const double hi = s.mean + s.deviation;
  int within = 0;
  for (const Outline* o = list->next; o != list; o = o->next) {
    const double v = value(*o);
    within += band == Band1::kStrict ? (lo < v && v < hi) : (lo <= v && v <= hi);
  }
  s.percentWithin = 100.0 * within / moments.count;
  return s;
}

void storeSpread(RegionFeatures& f, int first, const Spread& s) {
  f[first] = s.mean;
  f[first + 1] = s.deviation;
  f[first + 2] = s.percentWithin;
}

// Smallest-to-largest ratio with the tiny offset that keeps its logarithm
// finite.
double areaRatio(const Spread& areas) {
  const double ratio = areas.smallest > 0 && areas.largest > 0 ? areas.smallest / areas.largest : 0;
  return ratio + 0.000001;
}

double logOf(double v) { return std::log(v + 0.01); }

// Where the run features of one scan direction go: the texture's e, f, g
// entries (repeated every three slots) and m, n, o entries, and the ranges
// zeroed when the band holds no pixel.
struct RunFeatureSlots {
  bool vertical;  // scan columns; rows otherwise
  std::initializer_list<int> efg;
  std::initializer_list<int> mno;
  std::initializer_list<std::pair<int, int>> emptyRanges;
};

int computeRunFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                       std::int16_t reduction, const RunFeatureSlots& slots) {
  Band band{};
  if (!scannedBand(image, rect, reduction, band)) {
    for (const auto& [first, last] : slots.emptyRanges) zero(features, first, last);
    return kFeaturesOk;
  }
  Texture t;
  RunStats stats;
  if (!scanBand(image, band, slots.vertical, stats, t)) return kFeaturesNoMemory;
  storeTexture(features, t, slots.efg, slots.mno);
  // The row scan also gives the share of black pixels.
  if (!slots.vertical) {
    features[kFeatureBlackPercent] =
        stats.blackCount * 100.0 / (static_cast<double>(band.width()) * band.height());
  }
  return kFeaturesOk;
}

}  // namespace

int computeRowRunFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                          std::int16_t reduction) {
  return computeRunFeatures(features, image, rect, reduction,
                            {false, {0, 1, 2, 8, 9, 10}, {18, 19, 20}, {{0, 3}, {18, 23}}});
}

int computeColumnRunFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                             std::int16_t reduction) {
  return computeRunFeatures(features, image, rect, reduction, {true, {15, 16, 17}, {21, 22, 23}, {{8, 11}, {15, 23}}});
}

int computeComponentAreaStats(RegionFeatures& features, const Outline* list) {
  const Spread areas = spreadOf(list, boxArea, Band1::kStrict);
  storeSpread(features, 4, areas);
  return kFeaturesOk;
}

int computeComponentShapeStats(RegionFeatures& features, Outline* list) {
  zero(features, 12, 14);
  zero(features, 24, 42);
  const int count = numberOfOutline(list);
  features[kFeatureComponentCount] = count;
  if (count == 0) return kFeaturesOk;
  for (int i = 0; i < 3; ++i) features[12 + i] = features[4 + i];

  // Over every component.
  const Spread density = spreadOf(list, fillDensity, Band1::kInclusive);
  storeSpread(features, 26, density);
  features[29] = areaRatio(spreadOf(list, boxArea, Band1::kInclusive));
  storeSpread(features, 30, spreadOf(list, aspect, Band1::kInclusive));

  // Over the components after overlapping boxes are united.
  features[kFeatureMergedCount] = mergeOverlappedOutline(list, 0, 0, 1000000);
  const Spread mergedAreas = spreadOf(list, boxArea, Band1::kStrict);
  storeSpread(features, 33, mergedAreas);
  storeSpread(features, 36, spreadOf(list, fillDensity, Band1::kInclusive));
  features[39] = areaRatio(mergedAreas);
  storeSpread(features, 40, spreadOf(list, aspect, Band1::kInclusive));
  return kFeaturesOk;
}

int computeRegionBaseFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                              std::int16_t reduction, const Outline* list) {
  const int result = computeRowRunFeatures(features, image, rect, reduction);
  if (result != kFeaturesOk) return result;
  return computeComponentAreaStats(features, list);
}

int computeExtendedRegionFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                                  std::int16_t reduction, Outline* list) {
  for (int i = 0; i <= 6; ++i) features[8 + i] = features[i];
  const int result = computeColumnRunFeatures(features, image, rect, reduction);
  if (result != kFeaturesOk) return result;
  computeComponentShapeStats(features, list);
  for (const int index : {12, 13, 29, 31, 33, 34, 39, 41}) features[index] = logOf(features[index]);
  return kFeaturesOk;
}
