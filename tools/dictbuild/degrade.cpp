/*
 * Draws random print and scan defects as a Degradation and applies them to a grey coverage
 * picture. Drawing uses the caller's generator, but the noise of each picture comes from the seed
 * stored in its Degradation, so the same picture and parameters give the same result. degrade runs
 * the grey steps in place on one raster, thresholds it to bits, then repairs ownership and
 * enlarges. Ink and owner travel side by side: the grey noise steps change only ink, and
 * propagateOwners later gives the new black pixels an owner where they touch owned ink.
 * mapScanPoint repeats the geometry for single points, so it must stay in step with rotateRaster
 * and the enlargement.
 */
#include "tools/dictbuild/degrade.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <vector>

namespace quvel::dictbuild {

namespace {

// Fax pages are scanned at 204 x 98 dots per inch.
constexpr double kFaxVerticalRatio = 98.0 / 204.0;

// Pure paper and solid ink are skipped, so only the grey rim of a stroke gets noise. The offset is
// uniform from -amplitude to +amplitude: with 20, below(41) gives 0..40, shifted to -20..20.
void roughenRaster(GreyRaster& r, int amplitude, SeededRandom& rng) {
  for (auto& v : r.ink) {
    if (v == 0 || v == 255) continue;
    const int noisy = v + static_cast<int>(rng.below(2 * amplitude + 1)) - amplitude;
    v = static_cast<std::uint8_t>(std::clamp(noisy, 0, 255));
  }
}

// Black specks of one or two pixels square anywhere, and single white holes
// where they land on ink.
void speckleRaster(GreyRaster& r, int per10k, SeededRandom& rng) {
  const std::size_t area = static_cast<std::size_t>(r.width) * r.height;
  // Integer division rounds down: 200 x 100 pixels at 12 per 10,000 give 24 specks and 12 holes,
  // while 30 x 30 pixels at 1 give none. An empty raster gives zero too, so below is not called
  // with a zero width or height.
  const std::size_t specks = area * per10k / 10000;
  for (std::size_t i = 0; i < specks; ++i) {
    const int x = static_cast<int>(rng.below(r.width));
    const int y = static_cast<int>(rng.below(r.height));
    const int size = rng.chance(0.3) ? 2 : 1;
    for (int dy = 0; dy < size && y + dy < r.height; ++dy) {
      for (int dx = 0; dx < size && x + dx < r.width; ++dx) r.ink[r.index(x + dx, y + dy)] = 255;
    }
  }
  const std::size_t holes = specks / 2;
  for (std::size_t i = 0; i < holes; ++i) {
    const int x = static_cast<int>(rng.below(r.width));
    const int y = static_cast<int>(rng.below(r.height));
    r.ink[r.index(x, y)] = 0;
  }
}

// Nearest-pixel scaling of ink and owner together. The source column is the one under the centre
// of the target pixel, (x + 0.5) * src.width / width, written in integers. From 3 to 6 columns, x
// = 0..5 reads 0, 0, 1, 1, 2, 2. The 64-bit factor keeps the product from overflowing int.
BitImage enlargeBits(const BitImage& src, int width, int height) {
  if (src.width == width && src.height == height) return src;
  BitImage out(width, height);
  std::vector<int> sx(width);
  for (int x = 0; x < width; ++x) sx[x] = std::min(src.width - 1, static_cast<int>((2LL * x + 1) * src.width / (2LL * width)));
  for (int y = 0; y < height; ++y) {
    const int syy = std::min(src.height - 1, static_cast<int>((2LL * y + 1) * src.height / (2LL * height)));
    for (int x = 0; x < width; ++x) {
      if (!src.black(sx[x], syy)) continue;
      out.set(x, y, true);
      out.owner[out.index(x, y)] = src.owner[src.index(sx[x], syy)];
    }
  }
  return out;
}

// Uses the same centre rule as enlargeBits, so a grey pixel and the bit at the same place come
// from the same scan pixel. Change both together.
GreyRaster enlargeGrey(const GreyRaster& src, int width, int height) {
  if (src.width == width && src.height == height) return src;
  GreyRaster out(width, height);
  for (int y = 0; y < height; ++y) {
    const int syy = std::min(src.height - 1, static_cast<int>((2LL * y + 1) * src.height / (2LL * height)));
    for (int x = 0; x < width; ++x) {
      const int sxx = std::min(src.width - 1, static_cast<int>((2LL * x + 1) * src.width / (2LL * width)));
      out.ink[out.index(x, y)] = src.ink[src.index(sxx, syy)];
      out.owner[out.index(x, y)] = src.owner[src.index(sxx, syy)];
    }
  }
  return out;
}

// A standard normal number (Box-Muller).
double normal(SeededRandom& rng) {
  // The floor keeps log away from zero, which would give an infinite value. It also limits the
  // result to about 7.4 in either direction.
  const double u = std::max(rng.uniform(), 1e-12);
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * rng.uniform());
}

// One pass of the kernel 1 2 1 along rows and along columns.
void smoothField(std::vector<float>& f, int width, int height) {
  // The row pass writes to a second buffer and the column pass reads only from it, so no pixel is
  // averaged with neighbours already smoothed in the same pass. At the borders the edge pixel
  // stands in for its missing neighbour.
  std::vector<float> t(f.size());
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const float left = f[row + std::max(x - 1, 0)];
      const float right = f[row + std::min(x + 1, width - 1)];
      t[row + x] = 0.25f * left + 0.5f * f[row + x] + 0.25f * right;
    }
  }
  for (int y = 0; y < height; ++y) {
    const std::size_t up = static_cast<std::size_t>(std::max(y - 1, 0)) * width;
    const std::size_t row = static_cast<std::size_t>(y) * width;
    const std::size_t down = static_cast<std::size_t>(std::min(y + 1, height - 1)) * width;
    for (int x = 0; x < width; ++x) f[row + x] = 0.25f * t[up + x] + 0.5f * t[row + x] + 0.25f * t[down + x];
  }
}

// Both ends are included, and hi must not be below lo: between(rng, -100, 100) takes below(201),
// 0..200, and shifts it to -100..100.
int between(SeededRandom& rng, int lo, int hi) { return lo + static_cast<int>(rng.below(static_cast<std::uint32_t>(hi - lo + 1))); }

}  // namespace

double scanScaleX(const Degradation& d) { return d.scanPercent / 100.0; }
double scanScaleY(const Degradation& d) { return d.scanPercent / 100.0 * (d.fax ? kFaxVerticalRatio : 1.0); }

// The number of values taken from rng depends on which defects are chosen, so adding or reordering
// a draw changes what follows for a given generator state. Ems under 24 pixels get narrower
// ranges, for example a threshold of 90..160 instead of 70..190, since their strokes are only a
// few pixels wide.
Degradation drawDegradation(SeededRandom& rng, double emPx) {
  Degradation d;
  d.seed = rng.next();
  const bool small = emPx < 24;
  if (rng.chance(0.6)) d.blurTenths = static_cast<int>(3 + rng.below(small ? 6 : 10));
  // Thin print (high threshold) and bold print (low threshold).
  if (rng.chance(0.7)) d.threshold = small ? static_cast<int>(90 + rng.below(71)) : static_cast<int>(70 + rng.below(121));
  if (rng.chance(0.3)) d.edgeNoise = static_cast<int>(20 + rng.below(61));
  if (rng.chance(0.25)) {
    d.morph = rng.chance(0.5) ? -1 : 1;
    d.morphPercent = static_cast<int>(30 + rng.below(small ? 21 : 71));
  }
  if (rng.chance(0.2)) d.speckle = static_cast<int>(1 + rng.below(12));
  if (rng.chance(0.5)) d.rotationHundredths = static_cast<int>(rng.below(301)) - 150;
  if (rng.chance(0.15)) {
    const int percent = static_cast<int>(50 + rng.below(31));
    // An em of 16 pixels at 50 % would leave 8 and keeps full resolution; at 57 % it leaves 9.12
    // and is accepted.
    if (emPx * percent / 100.0 >= 9) d.scanPercent = percent;
  }
  // The limit counts the reduced resolution chosen just above, so this must come after it. At 100
  // % an em of 20 pixels leaves 9.6 fax rows and passes, while 18 leaves 8.6 and does not.
  if (rng.chance(0.08) && emPx * d.scanPercent / 100.0 * kFaxVerticalRatio >= 9) d.fax = true;
  return d;
}

const char* scanKindName(ScanKind kind) {
  switch (kind) {
    case ScanKind::Speckle: return "speckle";
    case ScanKind::Heavy: return "heavy";
    case ScanKind::Light: return "light";
    case ScanKind::Fax: return "fax";
    case ScanKind::Photocopy: return "photocopy";
  }
  return "?";
}

// Fields a kind doesn't set keep their defaults: Speckle thresholds at 128, and Light has no paper
// noise. Heavy draws its blur a second time, replacing the common one.
Degradation drawScanDegradation(ScanKind kind, SeededRandom& rng, double emPx) {
  Degradation d;
  d.seed = rng.next();
  d.scan = kind;
  d.blurTenths = between(rng, 4, 10);
  d.rotationHundredths = between(rng, -100, 100);
  switch (kind) {
    case ScanKind::Speckle:
      d.paperNoise = between(rng, 36, 48);
      break;
    case ScanKind::Heavy:
      d.blurTenths = between(rng, 8, 14);
      d.threshold = between(rng, 55, 80);
      d.paperNoise = between(rng, 0, 20);
      break;
    case ScanKind::Light:
      d.threshold = between(rng, 175, 200);
      break;
    case ScanKind::Fax:
      d.threshold = between(rng, 110, 145);
      d.paperNoise = between(rng, 15, 30);
      // Ems below about 18.7 pixels keep the full vertical resolution, yet still get the fax
      // threshold and noise and still carry the Fax kind.
      d.fax = emPx * kFaxVerticalRatio >= 9;
      break;
    case ScanKind::Photocopy:
      d.threshold = between(rng, 95, 120);
      d.paperNoise = between(rng, 25, 36);
      break;
  }
  return d;
}

Degradation drawSampleDegradation(SeededRandom& rng, double emPx) {
  constexpr ScanKind kKinds[] = {ScanKind::Speckle, ScanKind::Heavy, ScanKind::Light, ScanKind::Fax,
                                 ScanKind::Photocopy};
  if (!rng.chance(kScanSampleShare)) return drawDegradation(rng, emPx);
  // With a share of 0.4 and five kinds, each kind makes up about 8 % of the samples.
  return drawScanDegradation(kKinds[rng.below(std::size(kKinds))], rng, emPx);
}

void darkEdgeBand(BitImage& page, int widthPx, SeededRandom& rng) {
  if (widthPx <= 0 || page.width <= 0 || page.height <= 0) return;
  const int edge = static_cast<int>(rng.below(3));  // 0 left, 1 right, 2 bottom
  const int across = edge == 2 ? page.height : page.width;
  const int along = edge == 2 ? page.width : page.height;
  // Limiting the reach to the page size keeps the coordinates below inside the page when the band
  // is wider than half of it.
  const int reach = std::min(2 * widthPx, across);
  // The band's inner border wanders a little along the edge.
  double wander = 0;
  for (int a = 0; a < along; ++a) {
    // The border moves at most half a pixel per step and stays within 15 % of the width, so inner
    // is at least 0.85 * widthPx and the division by it is sound. A width of 20 wanders between 17
    // and 23.
    wander = std::clamp(wander + rng.uniform(-0.5, 0.5), -widthPx * 0.15, widthPx * 0.15);
    const double inner = widthPx + wander;
    for (int d = 0; d < reach; ++d) {
      // Solid up to 60 % of the band, greying to a fifth at its border,
      // then scattered specks out to twice its width.
      const double t = d / inner;
      // With inner at 20, d = 10 is solid, d = 16 (t = 0.8) is black with chance 0.6, and d = 30
      // (t = 1.5) with chance 0.02.
      const double p = t < 0.6 ? 1.0 : t < 1.0 ? 1.0 - (t - 0.6) * 2.0 : std::max(0.0, 0.04 * (2.0 - t));
      if (p <= 0 || !rng.chance(p)) continue;
      const int x = edge == 0 ? d : edge == 1 ? page.width - 1 - d : a;
      const int y = edge == 2 ? page.height - 1 - d : a;
      page.set(x, y, true);
    }
  }
}

void paperNoiseRaster(GreyRaster& r, int amplitude, SeededRandom& rng) {
  if (amplitude <= 0 || r.width == 0 || r.height == 0) return;
  std::vector<float> field(static_cast<std::size_t>(r.width) * r.height);
  for (float& v : field) v = static_cast<float>(normal(rng));
  // Neighbouring pixels share their noise, so what crosses the threshold is
  // a speck of one to three pixels; the smoothing's loss of spread (to
  // 0.375) is given back.
  smoothField(field, r.width, r.height);
  const float scale = static_cast<float>(amplitude) / 0.375f;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Unlike roughenRaster this also changes pixels at 0 and 255. The amplitude acts as a standard
    // deviation, so single pixels can move by several times its value before the clamp.
    r.ink[i] = static_cast<std::uint8_t>(std::clamp(std::lround(r.ink[i] + field[i] * scale), 0L, 255L));
  }
}

// Walks the output pixels and looks up where each came from, so the result has no gaps. The raster
// keeps its size: ink turned past an edge is lost, and places whose source lies outside become
// paper.
void rotateRaster(GreyRaster& r, double degrees) {
  if (degrees == 0 || r.width == 0 || r.height == 0) return;
  const double theta = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const double cx = r.width / 2.0;
  const double cy = r.height / 2.0;
  GreyRaster out(r.width, r.height);
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      // Inverse of the counter-clockwise rotation, at pixel centres.
      const double u = x + 0.5 - cx;
      const double v = y + 0.5 - cy;
      const double fx = cx + u * c - v * s - 0.5;
      const double fy = cy + u * s + v * c - 0.5;
      // floor rather than a plain cast, because fx can be negative and a cast would round it
      // towards zero, giving a wrong cell and weight.
      const int ix = static_cast<int>(std::floor(fx));
      const int iy = static_cast<int>(std::floor(fy));
      const double ax = fx - ix;
      const double ay = fy - iy;
      double sum = 0;
      for (int k = 0; k < 4; ++k) {
        const int px = ix + (k & 1);
        const int py = iy + (k >> 1);
        if (px < 0 || py < 0 || px >= r.width || py >= r.height) continue;
        // Bit 0 of k picks the right column and bit 1 the lower row. With ax = 0.25 and ay = 0 the
        // left pixel weighs 0.75 and the right one 0.25. Corners outside the raster add nothing,
        // as paper would.
        const double w = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
        sum += w * r.ink[r.index(px, py)];
      }
      out.ink[out.index(x, y)] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
      // Owners are labels and can't be averaged, so the nearest source pixel supplies them.
      const int nx = static_cast<int>(std::lround(fx));
      const int ny = static_cast<int>(std::lround(fy));
      if (nx >= 0 && ny >= 0 && nx < r.width && ny < r.height) out.owner[out.index(x, y)] = r.owner[r.index(nx, ny)];
    }
  }
  r = std::move(out);
}

// Runs a Gaussian along rows, then along columns, which equals the two-dimensional one at less
// cost. The kernel reaches three sigma: 0.8 gives a radius of 3 and 7 weights. Owners stay as they
// were, so the grey halo around a stroke has none yet.
void blurRaster(GreyRaster& r, double sigma) {
  if (sigma <= 0 || r.width == 0 || r.height == 0) return;
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> kernel(2 * radius + 1);
  float total = 0;
  for (int i = -radius; i <= radius; ++i) total += kernel[i + radius] = static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma)));
  // With weights summing to one, the inside of a large solid area stays at 255.
  for (float& k : kernel) k /= total;
  // Paper beyond the edges: missing neighbours count as no ink.
  std::vector<float> rows(r.ink.size());
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      float sum = 0;
      for (int i = std::max(-radius, -x); i <= std::min(radius, r.width - 1 - x); ++i) {
        sum += kernel[i + radius] * r.ink[r.index(x + i, y)];
      }
      // The row sums stay in float, so rounding happens only once, after the columns.
      rows[r.index(x, y)] = sum;
    }
  }
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      float sum = 0;
      for (int i = std::max(-radius, -y); i <= std::min(radius, r.height - 1 - y); ++i) {
        sum += kernel[i + radius] * rows[r.index(x, y + i)];
      }
      r.ink[r.index(x, y)] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
    }
  }
}

// The threshold must be at least 1, since at 0 blank paper would turn black as well; degrade
// clamps it before the call.
BitImage thresholdRaster(const GreyRaster& r, int threshold) {
  BitImage b(r.width, r.height);
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      if (r.ink[r.index(x, y)] < threshold) continue;
      b.set(x, y, true);
      b.owner[b.index(x, y)] = r.owner[r.index(x, y)];
    }
  }
  return b;
}

void morphBits(BitImage& b, int direction, int percent, SeededRandom& rng) {
  if (direction == 0 || percent <= 0) return;
  // Each further step takes or grows another pixel.
  for (int step = 1; step < std::abs(direction); ++step) morphBits(b, direction < 0 ? -1 : 1, percent, rng);
  // Neighbours are read from this copy. Reading the picture being changed would let one pass eat
  // or grow along the scan direction by many pixels.
  const BitImage before = b;
  const bool erode = direction < 0;
  constexpr int kDx[4] = {1, -1, 0, 0};
  constexpr int kDy[4] = {0, 0, 1, -1};
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      // Erosion whitens black pixels beside paper; dilation blackens paper
      // beside ink, which then belongs to that ink.
      if (before.black(x, y) != erode) continue;
      bool boundary = false;
      std::size_t source = 0;
      for (int k = 0; k < 4 && !boundary; ++k) {
        const int nx = x + kDx[k];
        const int ny = y + kDy[k];
        const bool inside = nx >= 0 && ny >= 0 && nx < b.width && ny < b.height;
        // Outside the picture counts as paper, so ink at the border can be eroded there, while
        // dilation never grows in from outside.
        const bool neighbourBlack = inside && before.black(nx, ny);
        if (erode ? !neighbourBlack : neighbourBlack) {
          boundary = true;
          // The first match wins, in the order right, left, below, above. A paper pixel between
          // two characters, grown over, therefore goes to the one on its right.
          if (inside) source = before.index(nx, ny);
        }
      }
      if (!boundary || rng.below(100) >= static_cast<std::uint32_t>(percent)) continue;
      b.set(x, y, !erode);
      b.owner[b.index(x, y)] = erode ? 0 : before.owner[source];
    }
  }
}

// A breadth-first fill starting from all owned black pixels at once. An ownerless pixel takes the
// owner that reaches it in the fewest steps, and ties go to the one queued first. Owners left on
// white pixels are cleared first, or they would count as ink of a character.
void propagateOwners(BitImage& b) {
  std::vector<std::size_t> queue;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      std::uint16_t& o = b.owner[b.index(x, y)];
      if (!b.black(x, y)) o = 0;
      else if (o != 0) queue.push_back(b.index(x, y));
    }
  }
  // The queue grows inside the loop, hence the index instead of an iterator. A pixel gets its
  // owner before it is queued, so none is queued twice.
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int x = static_cast<int>(queue[head] % b.width);
    const int y = static_cast<int>(queue[head] / b.width);
    const std::uint16_t o = b.owner[queue[head]];
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height) continue;
        const std::size_t i = b.index(nx, ny);
        if (b.owner[i] != 0 || !b.black(nx, ny)) continue;
        b.owner[i] = o;
        queue.push_back(i);
      }
    }
  }
}

// The picture comes by value because the steps overwrite it. scanPercent, fax and the embolden
// fields are not read here: clean must already be rendered with them, so a fax for a 100 x 204
// result comes in as 100 x 98.
DegradedImage degrade(GreyRaster clean, const Degradation& d, int finalWidth, int finalHeight, bool keepGrey) {
  SeededRandom rng(d.seed);
  rotateRaster(clean, d.rotationHundredths / 100.0);
  blurRaster(clean, d.blurTenths / 10.0);
  // The noise steps and morphBits share one generator, so their order is part of what a seed
  // means; swapping two of them would change the pictures of stored seeds.
  if (d.edgeNoise > 0) roughenRaster(clean, d.edgeNoise, rng);
  if (d.speckle > 0) speckleRaster(clean, d.speckle, rng);
  if (d.paperNoise > 0) paperNoiseRaster(clean, d.paperNoise, rng);
  BitImage bits = thresholdRaster(clean, std::clamp(d.threshold, 1, 255));
  morphBits(bits, d.morph, d.morphPercent, rng);
  // Must follow morphBits, whose grown pixels may have copied an owner of 0, and precede the
  // enlargement, which copies owners along with the ink.
  propagateOwners(bits);
  DegradedImage out;
  out.bits = enlargeBits(bits, finalWidth, finalHeight);
  // Taken from the raster after its noise steps, so it shows blur and specks but not the erosion
  // or dilation, which act on the bits only.
  if (keepGrey) out.grey = enlargeGrey(clean, finalWidth, finalHeight);
  return out;
}

// Turns the point forwards, where rotateRaster looks backwards, hence the opposite signs of s.
// Coordinates are continuous, so there is no half-pixel shift. At 1 degree in a 100 x 100 scan,
// (100, 50) moves to about (99.99, 49.13), and a 200 x 200 final picture doubles that. The scan
// sizes must not be zero.
PointF mapScanPoint(const Degradation& d, int scanWidth, int scanHeight, int finalWidth, int finalHeight, PointF p) {
  const double theta = d.rotationHundredths / 100.0 * std::numbers::pi / 180.0;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const double cx = scanWidth / 2.0;
  const double cy = scanHeight / 2.0;
  const double u = p.x - cx;
  const double v = p.y - cy;
  const double rx = cx + u * c + v * s;
  const double ry = cy - u * s + v * c;
  return PointF{rx * finalWidth / scanWidth, ry * finalHeight / scanHeight};
}

}  // namespace quvel::dictbuild
