#pragma once
// Lower bounds of the fine distances that let the fine classification pass
// over a class without reading its mean: the class means kept as integer
// levels on one grid (FineMeanLevels), the box's projection put on the same
// grid, and the test that a class's bound lies above the list's bound.
//
// Every mean value m and every projection value x (first clamped to the
// means' range, which only moves it towards each mean) lies within half a
// step of its grid point, so |x - m| >= step x (|X - M| - 1) for their
// levels X and M. The sum over the elements of max(0, |X - M| - 1)^2 (the
// level gaps, distance_kernels.h) times step^2 is thus at most the real
// squared distance, and the float distance the kernels compute lies within
// a relative 2.7e-5 of that (at most 456 rounded squares of rounded
// differences, summed in any order): a class whose bound exceeds the list's
// bound by a thousandth has a float distance above that bound too.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/alloc/alloc_array.h"
#include "platform/base/mapped_file.h"
#include "recog_jpn/distance_kernels.h"

namespace quvel::kestrun {

// Largest level magnitude: two levels differ by at most 2046, whose squared
// gaps over 456 elements stay below 2^31.
inline constexpr std::int32_t kFineMeanLevelLimit = 1023;
// Element count of a row of levels is rounded up to this (zeros follow).
inline constexpr std::size_t kFineMeanLevelBlock = 16;

struct FineMeanLevels {
  std::span<const std::int16_t> levels;  // `stride` levels per class
  std::size_t stride = 0;                // n rounded up to kFineMeanLevelBlock
  std::size_t length = 0;                // n, the elements of a mean
  double low = 0;                        // range of every mean value
  double high = 0;
  double centre = 0;  // value of level 0
  double step = 0;    // value of one level
  // The means the levels were made from: they serve those alone.
  const float* source = nullptr;
  std::size_t classCount = 0;
  // What `levels` lies in: an array of their own when made here, or the
  // mapped levels file of the set (fine_mean_levels_file.h) used in place.
  struct Storage {
    alloc::AllocArray<std::int16_t> own;
    MappedFile file;
  } storage;

  bool usable() const { return stride != 0; }
  bool madeFrom(std::span<const float> means, std::size_t classes) const {
    return usable() && source == means.data() && classCount == classes;
  }
  const std::int16_t* row(std::size_t cls) const { return levels.data() + cls * stride; }
};

// The grid of means whose values range over [low, high]: its centre (the
// value of level 0) and step (the value of one level).
struct FineMeanGrid {
  double centre = 0;
  double step = 0;
};
FineMeanGrid fineMeanGrid(double low, double high);

// Puts the `classCount` means of `n` values (`means`, class after class) on
// the grid; false when out of memory or the means are not finite, and then
// `out` is left empty (unusable: no class is passed over).
[[nodiscard]] bool buildFineMeanLevels(std::span<const float> means, std::size_t n, std::size_t classCount,
                                       FineMeanLevels& out);

// The levels of one mean of levels.length values into out[0 .. stride),
// zeros after the length, as buildFineMeanLevels makes them.
void meanLevels(const FineMeanLevels& levels, const float* mean, std::int16_t* out);

// The levels of a projection of levels.length values into out[0 ..
// stride); false (nothing to bound with) when a value is not a number.
bool projectionLevels(const FineMeanLevels& levels, const float* x, std::int16_t* out);

// Largest stride: the longest projection (456) rounded up.
inline constexpr std::size_t kMaxFineMeanLevelStride = 464;

// The largest level gap sum that does not prove a float distance above
// `bound`: a class whose level gaps exceed it has a float distance above
// `bound` whatever order the kernel adds in (the gaps times step^2 less a
// thousandth lie above the bound; the division's rounding is far inside
// that margin). UINT32_MAX (nothing exceeds it) for a bound beyond reach
// or not a number.
inline std::uint32_t levelGapLimit(const FineMeanLevels& levels, float bound) {
  constexpr double kSafeFraction = 1.0 - 1.0 / 1024.0;
  const double limit = static_cast<double>(bound) / (levels.step * levels.step * kSafeFraction);
  if (!(limit < 4294967295.0)) return UINT32_MAX;
  return limit <= 0 ? 0 : static_cast<std::uint32_t>(limit);
}

}  // namespace quvel::kestrun

namespace quvel::kestrun {

// The bounds of one box's projection against the classes of the levels.
class ClassDistanceBounds {
 public:
  // No bound at all (usable() false, exceeds() always false) when not
  // `wanted`, when the levels are unusable or the projection holds a value
  // that is not a number.
  ClassDistanceBounds(const FineMeanLevels& levels, const float* projection, const DistanceKernels& kernels,
                      bool wanted)
      : levels_(levels), one_(kernels.levelGaps), eight_(kernels.levelGaps8) {
    usable_ = wanted && levels.usable() && levels.stride <= kMaxFineMeanLevelStride &&
              projectionLevels(levels, projection, box_);
  }
  bool usable() const { return usable_; }
  // True when class `cls`'s float distance from the projection is above
  // `bound`, so that it cannot enter a list whose bound is `bound`.
  bool exceeds(std::size_t cls, float bound) const {
    return usable_ && one_(box_, levels_.row(cls), length()) > levelGapLimit(levels_, bound);
  }
  // The level gap limit of `bound` (levelGapLimit); usable() only.
  std::uint32_t gapLimit(float bound) const { return levelGapLimit(levels_, bound); }
  // exceeds() of eight classes at once against the gap limit of a bound
  // (gapLimit), as bit k for class cls[k]; usable() only.
  unsigned exceedEight(const std::size_t* cls, std::uint32_t limit) const {
    return exceedEightOver(cls, limit, levels_.stride);
  }
  // exceedEight() over the first `count` levels of each row alone (a
  // multiple of kFineMeanLevelBlock, at most the stride): the gaps of a part
  // of the levels are at most those of all, so a class whose part exceeds
  // the limit exceeds it too.
  unsigned exceedEightOver(const std::size_t* cls, std::uint32_t limit, std::size_t count) const {
    const std::int16_t* rows[8];
    for (int k = 0; k < 8; ++k) rows[k] = levels_.row(cls[k]);
    return eight_(box_, rows, static_cast<std::int32_t>(count), limit);
  }
  std::size_t stride() const { return levels_.stride; }
  // Fetches ahead of their test the lines of the first `bytes` bytes of the
  // rows of `count` classes: the rows lie scattered over the levels, and
  // the tests wait on them more than they compute.
  void prefetchRows(const std::size_t* cls, std::size_t count, std::size_t bytes) const {
    for (std::size_t k = 0; k < count; ++k) {
      const auto* row = reinterpret_cast<const char*>(levels_.row(cls[k]));
      for (std::size_t line = 0; line < bytes; line += 64) __builtin_prefetch(row + line);
    }
  }

 private:
  std::int32_t length() const { return static_cast<std::int32_t>(levels_.stride); }

  const FineMeanLevels& levels_;
  LevelGapKernel one_;
  LevelGap8Kernel eight_;
  bool usable_ = false;
  alignas(32) std::int16_t box_[kMaxFineMeanLevelStride];
};

}  // namespace quvel::kestrun
