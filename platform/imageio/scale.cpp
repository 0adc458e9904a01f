// Enlargement and free scaling by nearest pixel, bilinear or bicubic
// interpolation.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/imageio/bit_rows.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"
#include "platform/imageio/scale_bits_wide.h"

using namespace quvel::imageio;

namespace {

constexpr int kModeBilinear = 2;
constexpr int kModeBicubic = 3;

// Interpolation taps of one target index along one axis.
struct Taps {
  std::int32_t index[4];
  float weight[4];
};

std::vector<Taps> axisTaps(std::int32_t size, std::int32_t target, double scale, int mode) {
  std::vector<Taps> taps(static_cast<std::size_t>(target));
  const int n = mode == kModeBicubic ? 4 : 2;
  for (std::int32_t t = 0; t < target; ++t) {
    const double s = (t + 0.5) / scale - 0.5;
    // floor(s): the truncation, one less where it rounded up (s is at least
    // -0.5; a scale so small that s leaves the 64-bit range takes floor).
    double base = s < 0x1p62 ? double(std::int64_t(s)) : std::floor(s);
    if (base > s) base -= 1.0;
    const double f = s - base;
    Taps& k = taps[t];
    for (int i = 0; i < 4; ++i) {
      const std::int64_t at = std::int64_t(base) + (n == 4 ? i - 1 : i);
      k.index[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, size - 1));
      k.weight[i] = 0;
    }
    if (n == 2) {
      k.weight[0] = float(1 - f);
      k.weight[1] = float(f);
    } else {
      // Catmull-Rom cubic.
      const double f2 = f * f, f3 = f2 * f;
      k.weight[0] = float(-0.5 * f3 + f2 - 0.5 * f);
      k.weight[1] = float(1.5 * f3 - 2.5 * f2 + 1);
      k.weight[2] = float(-1.5 * f3 + 2 * f2 + 0.5 * f);
      k.weight[3] = float(0.5 * f3 - 0.5 * f2);
    }
  }
  return taps;
}

std::int32_t scaledSize(std::int32_t size, double scale) {
  const double s = std::floor(size * scale + 0.5);
  return s < 1 ? 1 : s > kImgMaxDimension ? kImgMaxDimension + 1 : static_cast<std::int32_t>(s);
}

std::uint8_t toLevel(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

void scaleNearest(const CPICT_INFO& src, CPICT_INFO& out, double xScale, double yScale) {
  std::vector<std::int32_t> xs(static_cast<std::size_t>(out.width));
  for (std::int32_t t = 0; t < out.width; ++t)
    xs[t] = std::min<std::int32_t>(src.width - 1, static_cast<std::int32_t>((t + 0.5) / xScale));
  for (std::int32_t v = 0; v < out.height; ++v) {
    const auto y = std::min<std::int32_t>(src.height - 1, static_cast<std::int32_t>((v + 0.5) / yScale));
    const std::uint8_t* s = rowOf(src, y);
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u) copyPixel(o, u, s, xs[u], src.bitsPerPixel);
  }
}

// Separable interpolation over the source's levels (grey or colour).
void scaleInterpolated(const CPICT_INFO& src, CPICT_INFO& out, double xScale, double yScale, int mode) {
  const bool colour = out.bitsPerPixel == 24;
  const int ch = colour ? 3 : 1;
  const std::size_t w = std::size_t(src.width);
  std::vector<std::uint8_t> levels(w * ch * src.height);
  for (std::int32_t y = 0; y < src.height; ++y) levelsOfRow(src, y, levels.data() + y * w * ch, colour);
  const auto xt = axisTaps(src.width, out.width, xScale, mode);
  const auto yt = axisTaps(src.height, out.height, yScale, mode);
  const int n = mode == kModeBicubic ? 4 : 2;
  std::vector<float> column(w * ch);
  for (std::int32_t v = 0; v < out.height; ++v) {
    // Vertical pass into one row of floats, then the horizontal pass.
    std::fill(column.begin(), column.end(), 0.0f);
    for (int k = 0; k < n; ++k) {
      const std::uint8_t* l = levels.data() + std::size_t(yt[v].index[k]) * w * ch;
      const float wt = yt[v].weight[k];
      for (std::size_t i = 0; i < w * ch; ++i) column[i] += wt * l[i];
    }
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u) {
      const Taps& t = xt[u];
      for (int c = 0; c < ch; ++c) {
        float sum = 0;
        for (int k = 0; k < n; ++k) sum += t.weight[k] * column[std::size_t(t.index[k]) * ch + c];
        o[u * ch + c] = toLevel(sum);
      }
    }
  }
}

// Eight pixels of a byte of a 1-bit row spread to the eight bytes of a
// word, the leftmost pixel in the byte at the lowest address, 1 for black.
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = (b >> (7 - i)) & 1;
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = word << 8 | bytes[std::endian::native == std::endian::little ? i : 7 - i];
    table[b] = word;
  }
  return table;
}();

// The values of the vertical pass of one output row for every set of tap
// bits p (bit k black: tap k reads 0, else 255), each summed from 0 in the
// order of the taps as the general pass sums a column: the sums of the
// first k taps are shared by the sets that agree on them. The loops are
// unrolled for two and four taps.
template <int N>
void columnValuesOf(const Taps& rows, float value[16]) {
  float partial[1 << N];
  partial[0] = 0.0f;
  for (int k = 0; k < N; ++k) {
    const int count = 1 << k;
    const float white = rows.weight[k] * std::uint8_t{255}, black = rows.weight[k] * std::uint8_t{0};
    for (int p = 0; p < count; ++p) {
      partial[p | count] = partial[p] + black;
      partial[p] = partial[p] + white;
    }
  }
  std::copy(partial, partial + (1 << N), value);
}

void columnValues(const Taps& rows, int n, float value[16]) {
  if (n == 4) {
    columnValuesOf<4>(rows, value);
  } else {
    columnValuesOf<2>(rows, value);
  }
}

// The tap bits of every source column for the source rows of `rows` (bit
// k set where tap k reads black), a byte a column; `bits` has room for the
// source's bytes per row times eight.
void fillTapBits(const CPICT_INFO& src, const Taps& rows, int n, std::uint8_t* bits) {
  const std::uint8_t* r[4];
  for (int k = 0; k < n; ++k) r[k] = rowOf(src, rows.index[k]);
  const std::int32_t bytes = (src.width + 7) / 8;
  for (std::int32_t b = 0; b < bytes; ++b) {
    std::uint64_t word = 0;
    for (int k = 0; k < n; ++k) word |= kSpreadBits[r[k][b]] << k;
    std::memcpy(bits + std::size_t(b) * 8, &word, sizeof word);
  }
}

// Separable interpolation of a 1-bit picture into a 1-bit picture, black
// below `threshold`, with the sums of the general pass.
//
// A source level is 0 (black) or 255, so the vertical pass of a column takes
// one of 2^n values in an output row, named by the column's n tap bits:
// they are computed once a row and looked up.
//
// An output pixel whose taps all read the same column bits reads one value
// V. Its sum is then V times its weights, rounded: the weights add up to 1
// but for their rounding to float, and to at most 1.25 in magnitude
// (bilinear weights are not negative; the two negative Catmull-Rom lobes
// add up to -f(1 - f) / 2, at least -0.125), so with |V| at most 1.125 x 255
// the sum is within 0.001 of V. Such a pixel is black when V lies a grey
// level or more below the threshold and white when V lies a grey level or
// more above it; only the others are summed. A pixel's taps are consecutive
// columns, so they read the same bits when no change of bits lies between
// its first and last tap.
void scaleBitsThresholdedPlain(const CPICT_INFO& src, CPICT_INFO& out, double xScale, double yScale, int mode,
                               int threshold) {
  const std::int32_t w = src.width;
  const auto xt = axisTaps(src.width, out.width, xScale, mode);
  const auto yt = axisTaps(src.height, out.height, yScale, mode);
  const int n = mode == kModeBicubic ? 4 : 2;
  const float limit = float(threshold);
  constexpr float kSure = 1.0f;  // grey levels; the sum's rounding is far below
  const float white = limit + kSure, black = limit - kSure;
  const std::int32_t bytes = (w + 7) / 8;
  std::vector<std::uint8_t> bits(std::size_t(bytes) * 8);
  // For each column, the first column right of it with other bits.
  std::vector<std::int32_t> nextChange(static_cast<std::size_t>(w));
  const Taps* rowsBefore = nullptr;
  for (std::int32_t v = 0; v < out.height; ++v) {
    const Taps& rows = yt[v];
    float value[16];
    columnValues(rows, n, value);
    // Consecutive output rows often take the same source rows.
    if (rowsBefore == nullptr || !std::equal(rows.index, rows.index + n, rowsBefore->index)) {
      fillTapBits(src, rows, n, bits.data());
      nextChange[std::size_t(w - 1)] = w;
      for (std::size_t x = std::size_t(w) - 1; x-- > 0;) {
        nextChange[x] = bits[x + 1] != bits[x] ? std::int32_t(x) + 1 : nextChange[x + 1];
      }
      rowsBefore = &rows;
    }
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u) {
      const Taps& t = xt[u];
      const std::int32_t first = t.index[0];
      if (nextChange[std::size_t(first)] > t.index[n - 1]) {
        const float same = value[bits[std::size_t(first)]];
        if (same >= white) continue;
        if (same <= black) {
          setBit(o, u);
          continue;
        }
      }
      float sum = 0;
      for (int k = 0; k < n; ++k) sum += t.weight[k] * value[bits[std::size_t(t.index[k])]];
      if (sum < limit) setBit(o, u);
    }
  }
}


// The taps of one axis of a wide enlargement, with its pixels' taps laid out
// in lanes (detail::WideRowTaps) for the horizontal pass.
struct WideAxis {
  std::int32_t size = 0;
  std::int32_t target = 0;
  double scale = 0;
  int mode = 0;
  std::vector<Taps> taps;
  std::vector<std::int32_t> index;  // tap k's columns from index[padded x k]
  std::vector<float> weight;
  detail::WideRowTaps lanes;

  bool is(std::int32_t s, std::int32_t t, double sc, int m) const {
    return size == s && target == t && scale == sc && mode == m;
  }
  void make(std::int32_t s, std::int32_t t, double sc, int m) {
    size = s;
    target = t;
    scale = sc;
    mode = m;
    taps = axisTaps(s, t, sc, m);
    const int n = m == kModeBicubic ? 4 : 2;
    lanes = detail::WideRowTaps{};
    lanes.taps = n;
    lanes.width = t;
    lanes.padded = (t + 7) / 8 * 8;
    const std::size_t padded = std::size_t(lanes.padded);
    index.assign(padded * std::size_t(n), 0);
    weight.assign(padded * std::size_t(n), 0.0f);
    for (int k = 0; k < n; ++k) {
      std::int32_t* ik = index.data() + padded * std::size_t(k);
      float* wk = weight.data() + padded * std::size_t(k);
      for (std::size_t u = 0; u < taps.size(); ++u) {
        ik[u] = taps[u].index[k];
        wk[u] = taps[u].weight[k];
      }
      lanes.index[k] = ik;
      lanes.weight[k] = wk;
    }
  }
};

// The axes of the recent wide enlargements, one place for each key's hash:
// the boxes of a page come in a few hundred sizes, and the taps depend on
// the sizes, scale and mode alone. Each thread keeps its own.
class WideAxes {
 public:
  static std::size_t placeOf(std::int32_t size, std::int32_t target, double scale, int mode) {
    const std::uint64_t key = (std::uint64_t(std::uint32_t(size)) * 0x9E3779B97F4A7C15ull) ^
                              (std::uint64_t(std::uint32_t(target)) * 0xC2B2AE3D27D4EB4Full) ^
                              std::bit_cast<std::uint64_t>(scale) ^ std::uint64_t(mode);
    return static_cast<std::size_t>((key ^ (key >> 29) ^ (key >> 47)) % kPlaces);
  }
  // The axis in place `i` (placeOf), made there when the place held another.
  const WideAxis& at(std::size_t i, std::int32_t size, std::int32_t target, double scale, int mode) {
    if (!filled_[i] || !axes_[i].is(size, target, scale, mode)) {
      axes_[i].make(size, target, scale, mode);
      filled_[i] = true;
    }
    return axes_[i];
  }

 private:
  static constexpr std::size_t kPlaces = 256;
  std::array<WideAxis, kPlaces> axes_{};
  std::array<bool, kPlaces> filled_{};
};

// The same enlargement with the horizontal pass eight pixels at a time
// (scale_bits_wide.h): every pixel is summed, in the plain pass's order, so
// each bit is what the plain computation gives, which the pixels decided
// above without their sums give too.
void scaleBitsThresholdedWide(const CPICT_INFO& src, CPICT_INFO& out, double xScale, double yScale, int mode,
                              int threshold) {
  thread_local WideAxes axes;
  const std::size_t columnPlace = WideAxes::placeOf(src.width, out.width, xScale, mode);
  const std::size_t rowPlace = WideAxes::placeOf(src.height, out.height, yScale, mode);
  const WideAxis& columns = axes.at(columnPlace, src.width, out.width, xScale, mode);
  // The rows' axis: the columns' when the keys are the same; made apart
  // when another key shares the columns' place, which stays theirs.
  const bool sameAxis = columns.is(src.height, out.height, yScale, mode);
  std::vector<Taps> rowsApart;
  if (!sameAxis && rowPlace == columnPlace) rowsApart = axisTaps(src.height, out.height, yScale, mode);
  const std::vector<Taps>& yt = sameAxis                  ? columns.taps
                                : rowPlace == columnPlace ? rowsApart
                                                          : axes.at(rowPlace, src.height, out.height, yScale, mode).taps;
  const int n = mode == kModeBicubic ? 4 : 2;
  // Sixteen bytes past the columns: the lanes read four bytes at a column,
  // or sixteen from a block's first.
  std::vector<std::uint8_t> bits(std::size_t((src.width + 7) / 8) * 8 + 16, 0);
  const float limit = float(threshold);
  const Taps* rowsBefore = nullptr;
  for (std::int32_t v = 0; v < out.height; ++v) {
    const Taps& rows = yt[v];
    float value[16] = {};
    columnValues(rows, n, value);
    if (rowsBefore == nullptr || !std::equal(rows.index, rows.index + n, rowsBefore->index)) {
      fillTapBits(src, rows, n, bits.data());
      rowsBefore = &rows;
    }
    detail::thresholdRowWide(columns.lanes, bits.data(), value, limit, rowOf(out, v));
  }
}

// Whether the processor runs the wide path (the run-time library reports
// AVX2 only where the system saves the 256-bit registers as well).
bool wideRowsUsable() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return detail::wideThresholdRowBuilt() && __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void scaleBitsThresholded(const CPICT_INFO& src, CPICT_INFO& out, double xScale, double yScale, int mode,
                          int threshold, bool wide) {
  if (wide) {
    scaleBitsThresholdedWide(src, out, xScale, yScale, mode, threshold);
  } else {
    scaleBitsThresholdedPlain(src, out, xScale, yScale, mode, threshold);
  }
}

// `wide`: the 1-bit enlargement may take the wide path (where usable).
short scale(const CPICT_INFO* source, CPICT_INFO* destination, double xScale, double yScale, int mode,
            int threshold, bool wide = true) {
  if (!hasPixels(source) || destination == nullptr) return kImgInvalid;
  if (!std::isfinite(xScale) || !std::isfinite(yScale) || xScale <= 0 || yScale <= 0) return kImgInvalid;
  const std::int32_t w = scaledSize(source->width, xScale);
  const std::int32_t h = scaledSize(source->height, yScale);
  if (w > kImgMaxDimension || h > kImgMaxDimension) return kImgTooLarge;
  const bool interpolate = mode == kModeBilinear || mode == kModeBicubic;
  int bits = source->bitsPerPixel;
  if (interpolate && isPalette(*source)) bits = 24;
  return noThrow([&] {
    PictHolder out;
    const short r = newPicture(*out, *source, w, h, bits, bits == source->bitsPerPixel ? source : nullptr);
    if (r != kImgOk) return r;
    if (interpolate && source->bitsPerPixel == 1) {
      scaleBitsThresholded(*source, *out, xScale, yScale, mode, threshold, wide && wideRowsUsable());
    } else if (interpolate) {
      scaleInterpolated(*source, *out, xScale, yScale, mode);
    } else {
      scaleNearest(*source, *out, xScale, yScale);
    }
    out.moveTo(destination);
    return kImgOk;
  });
}

}  // namespace

short MakeXYScalingImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double xScale, double yScale,
                                 int, int mode, int) {
  return scale(source, destination, xScale, yScale, mode, 128);
}

short MakeXYExpandImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double xScale, double yScale,
                                int mode, int threshold) {
  return scale(source, destination, xScale, yScale, mode, std::clamp(threshold, 0, 256));
}

short MakeExpandImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double scale, int mode,
                              int threshold) {
  return MakeXYExpandImageFromPict(source, destination, scale, scale, mode, threshold);
}

namespace quvel::imageio::detail {

bool wideBitRowsUsable() { return wideRowsUsable(); }

short expandBitsBy(BitRowPath path, const CPICT_INFO* source, CPICT_INFO* destination, double xScale, double yScale,
                   int mode, int threshold) {
  return scale(source, destination, xScale, yScale, mode, std::clamp(threshold, 0, 256), path == BitRowPath::kWide);
}

}  // namespace quvel::imageio::detail
