// The 256-bit kernels, built with AVX2 and chosen at run time where the
// processor has it. Each gives the result of its 128-bit counterpart bit for
// bit: the byte and level gap kernels sum integers, and the float kernels
// lay two vectors side by side in one register, each half doing exactly the
// additions of the 128-bit kernel on one vector (separate multiplies and
// additions: this file is built without fused multiply-adds). Where the file is built
// without AVX2 its kernels pass every call to the 128-bit ones and
// wideKernelsBuilt() says so. Its only inline function from a header is
// the distance schedule, instantiated here with this file's own lambdas: an
// AVX2 copy of a function shared with other files could otherwise stand in
// for the plain one elsewhere in the library.

#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/distance_schedule.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstring>
#endif

namespace quvel::kestrun {

#if defined(__AVX2__)

namespace {

constexpr std::int32_t kFeatureLength = 196;

// Squares of the byte differences of 32 elements, added as eight 32-bit sums.
inline __m256i squaredDifferences256(const std::uint8_t* a, const std::uint8_t* b) {
  const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  const __m256i diff = _mm256_or_si256(_mm256_subs_epu8(va, vb), _mm256_subs_epu8(vb, va));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_unpacklo_epi8(diff, zero);
  const __m256i high = _mm256_unpackhi_epi8(diff, zero);
  return _mm256_add_epi32(_mm256_madd_epi16(low, low), _mm256_madd_epi16(high, high));
}

// Squares of the byte differences of 4 elements, added as two 32-bit sums
// (the other two are 0).
inline __m128i squaredDifferences4(const std::uint8_t* a, const std::uint8_t* b) {
  std::int32_t fourA, fourB;
  std::memcpy(&fourA, a, sizeof fourA);
  std::memcpy(&fourB, b, sizeof fourB);
  const __m128i diff =
      _mm_sub_epi16(_mm_cvtepu8_epi16(_mm_cvtsi32_si128(fourA)), _mm_cvtepu8_epi16(_mm_cvtsi32_si128(fourB)));
  return _mm_madd_epi16(diff, diff);
}

inline std::uint32_t horizontalSum(__m256i v) {
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(s));
}

// Two vectors' four-element pieces at i: the first in the low half, the
// second in the high half.
inline __m256 loadPair(const float* low, const float* high, std::int32_t i) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low + i)), _mm_loadu_ps(high + i), 1);
}

// The totals of four registers of paired sums, in one register: each
// half's four sums added as (s0 + s2) + (s1 + s3), the additions the
// 128-bit kernels make when they total a sum. Element j of the low half is
// register j's low vector, element j of the high half its high vector. Each
// half's sums are put in the order s0, s2, s1, s3, so that the horizontal
// additions pair s0 with s2 and s1 with s3, then those two pairs.
inline __m256 pairedTotals(const __m256* sums) {
  __m256 ordered[4];
  for (int j = 0; j < 4; ++j) ordered[j] = _mm256_permute_ps(sums[j], _MM_SHUFFLE(3, 1, 2, 0));
  return _mm256_hadd_ps(_mm256_hadd_ps(ordered[0], ordered[1]), _mm256_hadd_ps(ordered[2], ordered[3]));
}

// The vector whose total element `lane` of pairedTotals holds.
constexpr int vectorOfLane(int lane) { return lane < 4 ? 2 * lane : 2 * (lane - 4) + 1; }

}  // namespace

bool wideKernelsBuilt() { return true; }

std::uint32_t byteDistance256(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound) {
  if (length != kFeatureLength) return byteDistanceScalar(a, b, length, bound);
  // The one test of byteDistance128, after the first 160 elements.
  constexpr std::int32_t kTestAfter = 160;
  __m256i sums = _mm256_setzero_si256();
  std::int32_t i = 0;
  for (; i < kTestAfter; i += 32) sums = _mm256_add_epi32(sums, squaredDifferences256(a + i, b + i));
  const std::uint32_t partial = horizontalSum(sums);
  if (partial > bound) return partial;
  sums = _mm256_add_epi32(sums, squaredDifferences256(a + i, b + i));
  i += 32;
  static_assert(kFeatureLength - kTestAfter - 32 == 4, "four elements follow the last block");
  return horizontalSum(_mm256_add_epi32(sums, _mm256_zextsi128_si256(squaredDifferences4(a + i, b + i))));
}

void floatDistance256x8(const float* a, const float* const* b, std::int32_t length, float bound, float* out) {
  // Register j holds vectors 2j (low half) and 2j + 1 (high half).
  constexpr int kRegisters = 4;
  __m256 sums[kRegisters];
  for (__m256& s : sums) s = _mm256_setzero_ps();
  // Bit l: the vector of total l (vectorOfLane) stopped, its out holds its
  // partial sum.
  unsigned stopped = 0;
  auto addFour = [&](std::int32_t i) {
    const __m256 va = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a + i));
    for (int j = 0; j < kRegisters; ++j) {
      const __m256 d = _mm256_sub_ps(va, loadPair(b[2 * j], b[2 * j + 1], i));
      sums[j] = _mm256_add_ps(sums[j], _mm256_mul_ps(d, d));
    }
  };
  // The 128-bit kernel's test of each vector not stopped yet; true when
  // every vector has stopped.
  const __m256 limit = _mm256_set1_ps(bound);
  auto test = [&] {
    const __m256 totals = pairedTotals(sums);
    const auto over = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(totals, limit, _CMP_GT_OQ)));
    const unsigned fresh = over & ~stopped;
    if (fresh == 0) return false;
    alignas(32) float total[8];
    _mm256_store_ps(total, totals);
    for (int lane = 0; lane < 8; ++lane)
      if ((fresh >> lane & 1u) != 0) out[vectorOfLane(lane)] = total[lane];
    stopped |= fresh;
    return stopped == 0xFFu;
  };
  const std::int32_t i = runDistanceSchedule(length, addFour, test);
  if (i < 0) return;
  alignas(32) float total[8];
  _mm256_store_ps(total, pairedTotals(sums));
  for (int lane = 0; lane < 8; ++lane) {
    if ((stopped >> lane & 1u) != 0) continue;
    const int k = vectorOfLane(lane);
    float sum = total[lane];
    for (std::int32_t e = i; e < length; ++e) {
      const float d = a[e] - b[k][e];
      sum += d * d;
    }
    out[k] = sum;
  }
}

void project256(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out) {
  const std::int32_t whole = d - d % 4;
  // Eight rows at a time, two to a register.
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const float* row[8];
    for (int r = 0; r < 8; ++r) row[r] = rows + static_cast<std::ptrdiff_t>(i + r) * d;
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(), s3 = _mm256_setzero_ps();
    for (std::int32_t k = 0; k < whole; k += 4) {
      const __m256 xk = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x + k));
      s0 = _mm256_add_ps(s0, _mm256_mul_ps(xk, loadPair(row[0], row[1], k)));
      s1 = _mm256_add_ps(s1, _mm256_mul_ps(xk, loadPair(row[2], row[3], k)));
      s2 = _mm256_add_ps(s2, _mm256_mul_ps(xk, loadPair(row[4], row[5], k)));
      s3 = _mm256_add_ps(s3, _mm256_mul_ps(xk, loadPair(row[6], row[7], k)));
    }
    const __m256 sums[4] = {s0, s1, s2, s3};
    alignas(32) float total[8];
    _mm256_store_ps(total, pairedTotals(sums));
    for (int lane = 0; lane < 8; ++lane) {
      const int r = vectorOfLane(lane);
      float sum = total[lane];
      for (std::int32_t k = whole; k < d; ++k) sum += x[k] * row[r][k];
      out[i + r] = sum;
    }
  }
  // The last rows as the 128-bit kernel reads them.
  if (i < n) project128(x, rows + static_cast<std::ptrdiff_t>(i) * d, n - i, d, out + i);
}

namespace {

// Longest rows the column kernel reads by columns; longer ones are read by
// project256, whose results it gives.
constexpr std::int32_t kColumnElementsMax = 1024;

// For each mask of eight lanes: the lanes set, lowest first, then the
// others (a permutation that packs the set lanes), and how many are set.
struct LanePacking {
  alignas(32) std::int32_t order[256][8];
  std::uint8_t count[256];
  constexpr LanePacking() : order{}, count{} {
    for (int m = 0; m < 256; ++m) {
      int n = 0;
      for (int lane = 0; lane < 8; ++lane)
        if ((m >> lane & 1) != 0) order[m][n++] = lane;
      count[m] = static_cast<std::uint8_t>(n);
      for (int lane = 0; lane < 8; ++lane)
        if ((m >> lane & 1) == 0) order[m][n++] = lane;
    }
  }
};
constexpr LanePacking kLanePacking;

// The elements of x below `whole` that are not 0, by the partial sum they
// go to (element k to sum k mod 4), ascending within each: their values,
// and their columns' places in a block of the layout (the column of
// element k is the ((k mod 4) x whole / 4 + k / 4)-th). The elements are
// first put in the order of their places (four at a time, turned as a
// 4 x 4 block), then packed eight at a time.
struct PickedElements {
  // Eight places past the last for the packing's whole stores.
  float value[kColumnElementsMax + 8];
  std::int32_t place[kColumnElementsMax + 8];
  std::int32_t first[5];  // sum j's elements are first[j] .. first[j + 1] - 1

  PickedElements(const float* x, std::int32_t whole) {
    const std::int32_t quarter = whole / 4;
    // x by place: sum j's elements from j x quarter on.
    alignas(32) float byPlace[kColumnElementsMax + 8];
    std::int32_t i = 0;
    for (; i + 4 <= quarter; i += 4) {
      __m128 r0 = _mm_loadu_ps(x + 4 * i), r1 = _mm_loadu_ps(x + 4 * i + 4), r2 = _mm_loadu_ps(x + 4 * i + 8),
             r3 = _mm_loadu_ps(x + 4 * i + 12);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      _mm_storeu_ps(byPlace + i, r0);
      _mm_storeu_ps(byPlace + quarter + i, r1);
      _mm_storeu_ps(byPlace + 2 * quarter + i, r2);
      _mm_storeu_ps(byPlace + 3 * quarter + i, r3);
    }
    for (; i < quarter; ++i)
      for (std::int32_t j = 0; j < 4; ++j) byPlace[j * quarter + i] = x[4 * i + j];
    // The last eight loaded are masked off, but read defined values.
    _mm256_storeu_ps(byPlace + 4 * quarter, _mm256_setzero_ps());
    const __m256 zero = _mm256_setzero_ps();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::int32_t count = 0;
    for (std::int32_t j = 0; j < 4; ++j) {
      first[j] = count;
      const std::int32_t end = (j + 1) * quarter;
      for (std::int32_t at = j * quarter; at < end; at += 8) {
        const __m256 v = _mm256_loadu_ps(byPlace + at);
        // Not equal to 0 (a NaN is not): every value but +0 and -0.
        unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(v, zero, _CMP_NEQ_UQ)));
        if (end - at < 8) mask &= (1u << (end - at)) - 1u;
        const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLanePacking.order[mask]));
        _mm256_storeu_ps(value + count, _mm256_permutevar8x32_ps(v, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(place + count),
                            _mm256_permutevar8x32_epi32(_mm256_add_epi32(_mm256_set1_epi32(at), lanes), order));
        count += kLanePacking.count[mask];
      }
    }
    first[4] = count;
  }
};

// The 8 x Groups rows of the block whose columns start at `block`: each
// row's four partial sums over the picked elements, added as
// (s0 + s2) + (s1 + s3), into out[0 .. 8 x Groups - 1].
template <int Groups>
void projectColumnBlock(const PickedElements& picked, const float* block, float* out) {
  __m256 partial[4][Groups];
  for (int j = 0; j < 4; ++j) {
    __m256 sums[Groups];
    for (__m256& s : sums) s = _mm256_setzero_ps();
    for (std::int32_t t = picked.first[j]; t < picked.first[j + 1]; ++t) {
      const __m256 xk = _mm256_set1_ps(picked.value[t]);
      const float* column = block + static_cast<std::ptrdiff_t>(picked.place[t]) * (8 * Groups);
      for (int g = 0; g < Groups; ++g) sums[g] = _mm256_add_ps(sums[g], _mm256_mul_ps(xk, _mm256_loadu_ps(column + 8 * g)));
    }
    for (int g = 0; g < Groups; ++g) partial[j][g] = sums[g];
  }
  for (int g = 0; g < Groups; ++g)
    _mm256_storeu_ps(out + 8 * g, _mm256_add_ps(_mm256_add_ps(partial[0][g], partial[2][g]),
                                                _mm256_add_ps(partial[1][g], partial[3][g])));
}

}  // namespace

void project256Columns(const float* x, const float* rows, const float* columns, std::int32_t n, std::int32_t d,
                       float* out) {
  const std::int32_t whole = d - d % 4, grouped = n - n % 8;
  if (whole > kColumnElementsMax) return project256(x, rows, n, d, out);
  if (grouped > 0) {
    const PickedElements picked(x, whole);
    // The blocks of the layout: up to ten groups of eight rows at once (the
    // registers hold their sums), whose chains of additions overlap in the
    // processor; the picked elements are read once a block.
    const float* block = columns;
    for (std::int32_t base = 0; base < grouped;) {
      const std::int32_t blockRows = projectionBlockRows(grouped - base);
      switch (blockRows) {
        case 80: projectColumnBlock<10>(picked, block, out + base); break;
        case 64: projectColumnBlock<8>(picked, block, out + base); break;
        case 32: projectColumnBlock<4>(picked, block, out + base); break;
        case 16: projectColumnBlock<2>(picked, block, out + base); break;
        default: projectColumnBlock<1>(picked, block, out + base); break;
      }
      block += static_cast<std::ptrdiff_t>(blockRows) * whole;
      base += blockRows;
    }
    for (std::int32_t r = 0; r < grouped; ++r) {
      const float* row = rows + static_cast<std::ptrdiff_t>(r) * d;
      for (std::int32_t k = whole; k < d; ++k) out[r] += x[k] * row[k];
    }
  }
  // The last rows as the 128-bit kernel reads them.
  if (grouped < n) project128(x, rows + static_cast<std::ptrdiff_t>(grouped) * d, n - grouped, d, out + grouped);
}

std::uint32_t levelGaps256(const std::int16_t* a, const std::int16_t* b, std::int32_t length) {
  const __m256i one = _mm256_set1_epi16(1);
  __m256i sums = _mm256_setzero_si256();
  std::int32_t k = 0;
  for (; k + 16 <= length; k += 16) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
    const __m256i gap = _mm256_subs_epu16(_mm256_abs_epi16(_mm256_sub_epi16(va, vb)), one);
    sums = _mm256_add_epi32(sums, _mm256_madd_epi16(gap, gap));
  }
  return horizontalSum(sums) + levelGapsScalar(a + k, b + k, length - k);
}

namespace {

// The totals of eight rows' registers of 32-bit sums, row k in element k.
// Integer sums: any order of additions gives the same totals. After two
// rounds of pairwise additions each 128-bit half holds four partial totals
// (rows 0-3, then 4-7), one per row.
inline __m256i rowTotals(const __m256i* sums) {
  const __m256i h01 = _mm256_hadd_epi32(sums[0], sums[1]);
  const __m256i h23 = _mm256_hadd_epi32(sums[2], sums[3]);
  const __m256i h45 = _mm256_hadd_epi32(sums[4], sums[5]);
  const __m256i h67 = _mm256_hadd_epi32(sums[6], sums[7]);
  const __m256i low = _mm256_hadd_epi32(h01, h23);   // rows 0..3 in each half
  const __m256i high = _mm256_hadd_epi32(h45, h67);  // rows 4..7 in each half
  return _mm256_add_epi32(_mm256_permute2x128_si256(low, high, 0x20), _mm256_permute2x128_si256(low, high, 0x31));
}

// Bit k set when total k exceeds `limit`. Every total stays below 2^31
// (distance_kernels.h), so the signed comparison is exact for a limit below
// 2^31; none exceeds a larger one.
inline unsigned totalsOver(__m256i totals, std::uint32_t limit) {
  if (limit >= 0x80000000u) return 0;
  const __m256i over = _mm256_cmpgt_epi32(totals, _mm256_set1_epi32(static_cast<std::int32_t>(limit)));
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(over)));
}

}  // namespace

unsigned levelGaps256x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit) {
  const __m256i one = _mm256_set1_epi16(1);
  __m256i sums[8];
  for (__m256i& v : sums) v = _mm256_setzero_si256();
  auto addBlocks = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t k = from; k < to; k += 16) {
      const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
      for (int j = 0; j < 8; ++j) {
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b[j] + k));
        const __m256i gap = _mm256_subs_epu16(_mm256_abs_epi16(_mm256_sub_epi16(va, vb)), one);
        sums[j] = _mm256_add_epi32(sums[j], _mm256_madd_epi16(gap, gap));
      }
    }
  };
  // The gaps are not negative, so a partial total above the limit is a
  // total above it: when every row's total after the first levels of a
  // test is, the rest is not read (the axes come in their order of
  // spread, so most rows that end above the limit are above it by 128
  // levels; a test costs about a block's work). The test after 64 levels
  // pays on a degraded 200 dpi page (36 M of 1,135 M instructions), one
  // after 48 or 96 more does not.
  constexpr std::int32_t kEarlyTests[] = {64, 128};
  const std::int32_t whole = length - length % 16;
  std::int32_t done = 0;
  for (const std::int32_t test : kEarlyTests) {
    if (whole <= test) break;
    addBlocks(done, test);
    done = test;
    if (totalsOver(rowTotals(sums), limit) == 0xFFu) return 0xFFu;
  }
  addBlocks(done, whole);
  __m256i totals = rowTotals(sums);
  if (whole < length) {
    alignas(32) std::uint32_t rest[8];
    for (int j = 0; j < 8; ++j) rest[j] = levelGapsScalar(a + whole, b[j] + whole, length - whole);
    totals = _mm256_add_epi32(totals, _mm256_load_si256(reinterpret_cast<const __m256i*>(rest)));
  }
  return totalsOver(totals, limit);
}

#else

bool wideKernelsBuilt() { return false; }

std::uint32_t byteDistance256(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound) {
  return byteDistance128(a, b, length, bound);
}

void floatDistance256x8(const float* a, const float* const* b, std::int32_t length, float bound, float* out) {
  floatDistance128x8(a, b, length, bound, out);
}

void project256(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out) {
  project128(x, rows, n, d, out);
}

void project256Columns(const float* x, const float* rows, const float*, std::int32_t n, std::int32_t d, float* out) {
  project128(x, rows, n, d, out);
}

std::uint32_t levelGaps256(const std::int16_t* a, const std::int16_t* b, std::int32_t length) {
  return levelGaps128(a, b, length);
}

unsigned levelGaps256x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit) {
  return levelGaps128x8(a, b, length, limit);
}

#endif

}  // namespace quvel::kestrun
