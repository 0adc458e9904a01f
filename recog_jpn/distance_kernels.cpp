// The scalar kernels, the processor level and the kernel slots.

#include "recog_jpn/distance_kernels.h"

#include <algorithm>
#include <cstdlib>

namespace quvel::kestrun {

namespace {

constexpr std::int32_t kScalarBlock = 8;

// Whether this build holds the vector kernels (distance_kernels_sse.cpp).
#if defined(__SSE2__) && (defined(__i386__) || defined(__x86_64__))
constexpr bool kVectorKernelsBuilt = true;
#else
constexpr bool kVectorKernelsBuilt = false;
#endif

// The processor's vector units as the kernels need them: the system saves
// the vector registers on every x86 kernel this runs on, so the processor's
// feature flags decide alone. None where the vector kernels are not built.
struct VectorUnits {
  bool mmx = false;
  bool sse = false;
  bool sse2 = false;
  bool avx2 = false;  // with the system saving the 256-bit registers
  bool avx512 = false;  // BW, VL and VNNI, with the system saving the 512-bit registers
};
VectorUnits vectorUnits() {
  VectorUnits units;
#if defined(__SSE2__) && (defined(__i386__) || defined(__x86_64__))
  __builtin_cpu_init();
  units.mmx = __builtin_cpu_supports("mmx");
  units.sse = __builtin_cpu_supports("sse");
  units.sse2 = __builtin_cpu_supports("sse2");
  // The run-time library reports AVX2 only where the system saves the
  // 256-bit registers as well.
  units.avx2 = __builtin_cpu_supports("avx2");
  // Likewise AVX-512 where the system saves the 512-bit registers and the
  // mask registers.
  units.avx512 = units.avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                 __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni");
#endif
  return units;
}

std::int16_t storedSimdLevel = kSimdUnknown;

}  // namespace

std::uint32_t byteDistanceScalar(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                                 std::uint32_t bound) {
  std::uint32_t sum = 0;
  std::int32_t i = 0;
  for (; i + kScalarBlock <= length; i += kScalarBlock) {
    for (std::int32_t k = i; k < i + kScalarBlock; ++k) {
      const std::int32_t d = std::int32_t(a[k]) - std::int32_t(b[k]);
      sum += static_cast<std::uint32_t>(d * d);
    }
    if (sum > bound) return sum;
  }
  for (; i < length; ++i) {
    const std::int32_t d = std::int32_t(a[i]) - std::int32_t(b[i]);
    sum += static_cast<std::uint32_t>(d * d);
  }
  return sum;
}

float floatDistanceScalar(const float* a, const float* b, std::int32_t length, float bound) {
  float sum = 0.0f;
  std::int32_t i = 0;
  for (; i + kScalarBlock <= length; i += kScalarBlock) {
    for (std::int32_t k = i; k < i + kScalarBlock; ++k) {
      const float d = a[k] - b[k];
      sum += d * d;
    }
    if (sum > bound) return sum;
  }
  for (; i < length; ++i) {
    const float d = a[i] - b[i];
    sum += d * d;
  }
  return sum;
}

std::uint32_t levelGapsScalar(const std::int16_t* a, const std::int16_t* b, std::int32_t length) {
  std::uint32_t sum = 0;
  for (std::int32_t k = 0; k < length; ++k) {
    const std::int32_t gap = std::max(std::abs(std::int32_t(a[k]) - std::int32_t(b[k])) - 1, 0);
    sum += static_cast<std::uint32_t>(gap * gap);
  }
  return sum;
}

void levelsOfScalar(const float* values, std::size_t n, double centre, double perStep, std::int16_t* out) {
  // Added and taken away, this rounds a double of magnitude below 2^51 to
  // the nearest integer, ties to even, as the vector conversion does.
  constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 x 2^52
  for (std::size_t k = 0; k < n; ++k) {
    const double v = (static_cast<double>(values[k]) - centre) * perStep;
    out[k] = static_cast<std::int16_t>(static_cast<std::int32_t>((v + kRoundingShift) - kRoundingShift));
  }
}

void valueRangeScalar(const float* values, std::size_t n, float* low, float* high) {
  float lo = values[0], hi = values[0];
  for (std::size_t k = 1; k < n; ++k) {
    lo = std::min(lo, values[k]);
    hi = std::max(hi, values[k]);
  }
  *low = lo;
  *high = hi;
}

unsigned levelGapsScalarx8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                           std::uint32_t limit) {
  unsigned over = 0;
  for (int k = 0; k < 8; ++k) over |= static_cast<unsigned>(levelGapsScalar(a, b[k], length) > limit) << k;
  return over;
}

void projectScalar(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out) {
  for (std::int32_t i = 0; i < n; ++i) {
    const float* row = rows + static_cast<std::ptrdiff_t>(i) * d;
    float sum = 0.0f;
    for (std::int32_t k = 0; k < d; ++k) sum += x[k] * row[k];
    out[i] = sum;
  }
}

std::size_t projectionColumnsSize(std::int32_t n, std::int32_t d) {
  if (n < 8 || d < 4) return 0;
  return static_cast<std::size_t>(n / 8) * 8 * static_cast<std::size_t>(d - d % 4);
}

void projectionColumnsOf(const float* rows, std::int32_t n, std::int32_t d, float* columns) {
  const std::int32_t whole = d - d % 4, grouped = n - n % 8;
  if (grouped == 0 || whole == 0) return;
  for (std::int32_t base = 0; base < grouped;) {
    const std::int32_t blockRows = projectionBlockRows(grouped - base);
    for (std::int32_t j = 0; j < 4; ++j)
      for (std::int32_t k = j; k < whole; k += 4)
        for (std::int32_t r = base; r < base + blockRows; ++r) *columns++ = rows[static_cast<std::ptrdiff_t>(r) * d + k];
    base += blockRows;
  }
}

std::int16_t chooseSimdLevel() {
  if (storedSimdLevel == kSimdUnknown) {
    const VectorUnits units = vectorUnits();
    storedSimdLevel = units.sse ? kSimdSse : units.mmx ? kSimdMmx : kSimdNone;
  }
  return storedSimdLevel;
}

std::int16_t sse2Level() { return vectorUnits().sse2 ? kSse2Usable : kSse2Unusable; }

std::int16_t avx2Level() { return wideKernelsBuilt() && vectorUnits().avx2 ? kAvx2Usable : kAvx2Unusable; }

std::int16_t avx512Level() {
  return avx512KernelsBuilt() && vectorUnits().avx512 ? kAvx512Usable : kAvx512Unusable;
}

DistanceKernels& distanceKernels() {
  static DistanceKernels slots;
  return slots;
}

void selectDistanceKernels(std::int16_t level, std::int16_t sse2, std::int16_t avx2, std::int16_t avx512) {
  DistanceKernels& slots = distanceKernels();
  slots = DistanceKernels{};
  if (!kVectorKernelsBuilt) return;
  if (level >= kSimdMmx) slots.byteDistance = byteDistance64;
  if (level >= kSimdSse) {
    slots.floatDistance = floatDistance128;
    slots.projection = project128;
  }
  if (sse2 >= kSse2Usable) {
    slots.byteDistance = byteDistance128;
    slots.levelGaps = levelGaps128;
    slots.levelGaps8 = levelGaps128x8;
  }
  if (level >= kSimdSse && sse2 >= kSse2Usable && avx2 >= kAvx2Usable && wideKernelsBuilt()) {
    slots.byteDistance = byteDistance256;
    slots.projection = project256;
    slots.columnProjection = project256Columns;
    slots.floatDistance8 = floatDistance256x8;
    slots.levelGaps = levelGaps256;
    slots.levelGaps8 = levelGaps256x8;
    if (avx512 >= kAvx512Usable && avx512KernelsBuilt()) {
      slots.byteDistance = byteDistance512;
      slots.levelGaps8 = levelGaps512x8;
    }
  }
}

void selectDistanceKernels() { selectDistanceKernels(chooseSimdLevel(), sse2Level(), avx2Level(), avx512Level()); }

}  // namespace quvel::kestrun
