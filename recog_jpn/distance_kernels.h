#pragma once
// Distance functions (kernels) with which features are compared, in a
// scalar form and in vector forms, and their choice by processor level;
// with them the level gap kernels of the fine distance bounds
// (fine_mean_levels.h), which sum integers and agree exactly.
//
// Both distances are squared Euclidean distances that may stop early: each
// variant compares its partial sum with `bound` at fixed points and returns
// the partial sum as soon as it exceeds the bound. A stopped result is then
// above the bound but is not the full distance, so a caller that keeps a
// candidate only when the result is at most the bound never keeps one. A
// full distance at most the bound is always returned exactly.
//
// Stopping points:
//   byteDistanceScalar    after every block of 8 elements; the last
//                         length mod 8 elements are added without a test
//   byteDistance64        (length 196) after each of the first 11 blocks of
//                         16; the twelfth block and the last 4 untested
//   byteDistance128       (length 196) once, after the first 160 elements
//   floatDistanceScalar   after every block of 8 elements, the rest untested
//   floatDistance128      after every block of 16, then of 4, that more
//                         elements follow; the last 1 to 3 untested
// The 256-bit kernels (built with AVX2, chosen where the processor has it)
// give their 128-bit counterparts' results bit for bit, stops included.
//
// The float kernels add in single precision. floatDistance128 keeps four
// partial sums (element i in sum i mod 4) and adds them as
// (s0 + s2) + (s1 + s3) whenever it tests or ends; its results may differ
// from the scalar form in the last bits.

#include <cstddef>
#include <cstdint>

namespace quvel::kestrun {

using ByteDistanceKernel = std::uint32_t (*)(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                                             std::uint32_t bound);
using FloatDistanceKernel = float (*)(const float* a, const float* b, std::int32_t length, float bound);
// out[i] = sum over k < d of x[k] x rows[i x d + k], for i < n.
using ProjectionKernel = void (*)(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out);
// A projection kernel that reads the whole groups of eight rows from
// `columns` (projectionColumnsOf of the same rows) and the rest from `rows`.
using ColumnProjectionKernel = void (*)(const float* x, const float* rows, const float* columns, std::int32_t n,
                                        std::int32_t d, float* out);
// floatDistance128 from `a` to eight vectors b[0..7] with one bound: out[k]
// is bit for bit floatDistance128(a, b[k], length, bound).
using FloatDistance8Kernel = void (*)(const float* a, const float* const* b, std::int32_t length, float bound,
                                      float* out);
// The level gaps of two rows of integer levels: the sum over k < length of
// max(0, |a[k] - b[k]| - 1)^2 (fine_mean_levels.h). Every kernel gives the
// same sum: length a multiple of 16, levels of magnitude at most 1023 and
// length at most 464, so that no sum leaves 32 bits.
using LevelGapKernel = std::uint32_t (*)(const std::int16_t* a, const std::int16_t* b, std::int32_t length);
// The level gaps of `a` to eight rows b[0..7] against one limit: bit k of
// the result is set when the level gaps of a and b[k] exceed `limit`.
using LevelGap8Kernel = unsigned (*)(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                                     std::uint32_t limit);

std::uint32_t byteDistanceScalar(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                                 std::uint32_t bound);
// The vector byte kernels are made for the 196-byte directional feature;
// other lengths are passed to byteDistanceScalar.
std::uint32_t byteDistance64(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length, std::uint32_t bound);
std::uint32_t byteDistance128(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound);

float floatDistanceScalar(const float* a, const float* b, std::int32_t length, float bound);
float floatDistance128(const float* a, const float* b, std::int32_t length, float bound);
// floatDistance128 from `a` to four vectors b[0..3] with one bound, the
// four sums side by side: out[k] is bit for bit
// floatDistance128(a, b[k], length, bound).
void floatDistance128x4(const float* a, const float* const* b, std::int32_t length, float bound, float* out);
// Eight vectors as two groups of four.
void floatDistance128x8(const float* a, const float* const* b, std::int32_t length, float bound, float* out);

std::uint32_t levelGapsScalar(const std::int16_t* a, const std::int16_t* b, std::int32_t length);
std::uint32_t levelGaps128(const std::int16_t* a, const std::int16_t* b, std::int32_t length);
// out[k] = the nearest integer (ties to even) to (values[k] - centre) x
// perStep, for k < n; each result of magnitude below 2^15. The vector form
// (SSE2, with the scalar one where SSE2 is not built) gives the same.
void levelsOfScalar(const float* values, std::size_t n, double centre, double perStep, std::int16_t* out);
void levelsOf128(const float* values, std::size_t n, double centre, double perStep, std::int16_t* out);
// The least and the greatest of n >= 1 finite values.
void valueRangeScalar(const float* values, std::size_t n, float* low, float* high);
void valueRange128(const float* values, std::size_t n, float* low, float* high);
unsigned levelGapsScalarx8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                           std::uint32_t limit);
unsigned levelGaps128x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit);

// Accumulates each row in ascending k in single precision.
void projectScalar(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out);
// Four partial sums per row (element k in sum k mod 4 over the first
// d - d mod 4 elements), added as (s0 + s2) + (s1 + s3), then the last
// d mod 4 elements in ascending order.
void project128(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out);

// The rows' whole groups of eight (rows 0 .. n - n mod 8 - 1) laid out by
// columns for the 256-bit projection, in blocks of rows: from the first
// row on, blocks of projectionBlockRows(rows left) rows, one after the
// other. A block of R rows holds, for each partial sum j = 0..3 and each
// element k = j, j + 4, ... below d - d mod 4, the block's R elements k
// (the element's column), so that one element of eight rows is one load
// and a block's columns are read in their order. projectionColumnsSize
// floats.
std::size_t projectionColumnsSize(std::int32_t n, std::int32_t d);
void projectionColumnsOf(const float* rows, std::int32_t n, std::int32_t d, float* columns);
// The rows of the next block of the column layout, `left` (a multiple of 8,
// at least 8) rows still to lay out: 80 (ten registers of eight sums) while
// as many are left, then 64, 32, 16 or 8.
constexpr std::int32_t projectionBlockRows(std::int32_t left) {
  return left >= 80 ? 80 : left >= 64 ? 64 : left >= 32 ? 32 : left >= 16 ? 16 : 8;
}

// The 256-bit kernels: byteDistance128, eight floatDistance128 side by side
// and project128, each with its counterpart's results. Where this build
// holds no AVX2 kernels (wideKernelsBuilt() false) they pass every call on
// to their counterparts and are never chosen.
bool wideKernelsBuilt();
std::uint32_t byteDistance256(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound);
void floatDistance256x8(const float* a, const float* const* b, std::int32_t length, float bound, float* out);
void project256(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out);
// project256 with the groups' rows read from `columns`: its results bit for
// bit when every row element is finite. Each row's four partial sums take
// the same products in the same order, but the elements of x that are 0
// are passed: their products are zeros, and adding a zero leaves a sum
// that began at +0 as it is (such a sum is never -0).
void project256Columns(const float* x, const float* rows, const float* columns, std::int32_t n, std::int32_t d,
                       float* out);
std::uint32_t levelGaps256(const std::int16_t* a, const std::int16_t* b, std::int32_t length);
// Eight rows side by side, one register of sums each; the eight totals
// are compared with the limit in one register, also after the first 128
// levels (of a longer length): when all eight are above the limit there,
// it returns 0xFF without reading the rest (the gaps are not negative).
unsigned levelGaps256x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit);

// The 512-bit integer kernels (built with AVX-512 BW and VL and its word
// dot products): byteDistance256 and levelGaps256x8 with the same results,
// stops included. Where this build holds none (avx512KernelsBuilt() false)
// they pass every call on to the 256-bit ones and are never chosen.
bool avx512KernelsBuilt();
std::uint32_t byteDistance512(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound);
unsigned levelGaps512x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit);

// Processor levels.
enum : std::int16_t {
  kSimdUnknown = 0,  // not yet determined
  kSimdNone = -1,    // no vector unit usable
  kSimdMmx = 1,      // 64-bit integer vectors
  kSimdSse = 2,      // 128-bit float vectors
  kSse2Usable = 3,   // second value: 128-bit integer vectors
  kSse2Unusable = -1,
  kAvx2Usable = 4,  // third value: 256-bit vectors
  kAvx2Unusable = -1,
  kAvx512Usable = 5,  // fourth value: 512-bit integer vectors with word dot products
  kAvx512Unusable = -1,
};

// The processor level: determined on the first call, then kept for the
// process. kSimdNone on processors without x86 vector units, and wherever
// the vector kernels are not built.
std::int16_t chooseSimdLevel();
// kSse2Usable when the 128-bit integer kernels can run, else kSse2Unusable.
std::int16_t sse2Level();
// kAvx2Usable when the 256-bit kernels are built and the processor (and
// system) can run them, else kAvx2Unusable.
std::int16_t avx2Level();
// kAvx512Usable when the 512-bit integer kernels are built and the
// processor (and system) can run them, else kAvx512Unusable.
std::int16_t avx512Level();

// The kernel slots that the classification uses. They hold the scalar
// kernels until selectDistanceKernels runs; floatDistance8 serves callers
// whose floatDistance is floatDistance128.
struct DistanceKernels {
  ByteDistanceKernel byteDistance = byteDistanceScalar;
  FloatDistanceKernel floatDistance = floatDistanceScalar;
  ProjectionKernel projection = projectScalar;
  FloatDistance8Kernel floatDistance8 = floatDistance128x8;
  LevelGapKernel levelGaps = levelGapsScalar;
  LevelGap8Kernel levelGaps8 = levelGapsScalarx8;
  // Null without the 256-bit kernels: `projection` reads the rows then.
  ColumnProjectionKernel columnProjection = nullptr;
};
DistanceKernels& distanceKernels();

// Fills the slots for the given processor level and second value: scalar
// kernels first; byteDistance64 at level 1 or more; the 128-bit float and
// projection kernels at level 2 or more; byteDistance128 and levelGaps128
// when the second value is kSse2Usable; with those, the 256-bit byte,
// eight-vector, projection (of rows and of columns) and level gap kernels
// when the third value is kAvx2Usable; with those, the 512-bit byte and
// eight-row level gap kernels when the fourth value is kAvx512Usable.
void selectDistanceKernels(std::int16_t level, std::int16_t sse2, std::int16_t avx2 = kAvx2Unusable,
                           std::int16_t avx512 = kAvx512Unusable);
// The same for this processor (run when the dictionaries open).
void selectDistanceKernels();

}  // namespace quvel::kestrun
