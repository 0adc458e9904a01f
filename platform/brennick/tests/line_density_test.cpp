// The line densities of the box normalisation: the word-wise stroke pitches
// against strokes found cell by cell.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/brennick/line_density.h"

using quvel::brennick::detail::addPitchSteps;
using quvel::brennick::detail::addPitchStepsOfLines;
using quvel::brennick::detail::kLineCellsMax;
using quvel::brennick::detail::kLineWords;
using quvel::brennick::detail::kStrokeUnit;

namespace {

bool inked(const std::uint64_t* ink, int x) { return ((ink[x / 64] >> (x % 64)) & 1) != 0; }

// The steps of the strokes found cell by cell.
std::vector<std::int32_t> pitchStepsCellByCell(const std::uint64_t* ink, int n) {
  std::vector<std::int32_t> steps(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> starts, ends;
  for (int x = 0; x < n; ++x) {
    if (inked(ink, x) && (x == 0 || !inked(ink, x - 1))) starts.push_back(x);
    if (inked(ink, x) && (x + 1 == n || !inked(ink, x + 1))) ends.push_back(x + 1);
  }
  for (std::size_t s = 0; s < starts.size(); ++s) {
    const int to = s + 1 < starts.size() ? starts[s + 1] : ends[s];
    steps[static_cast<std::size_t>(starts[s])] += kStrokeUnit / (to - starts[s]);
    steps[static_cast<std::size_t>(to)] -= kStrokeUnit / (to - starts[s]);
  }
  return steps;
}

}  // namespace

TEST(LineDensity, PitchStepsEqualTheStrokesFoundCellByCell) {
  std::mt19937_64 random(11);
  // Lines of every length, with sparse to solid ink and bits set past the
  // line's end (which must not count), plus strokes across the word edge.
  for (int n = 1; n <= kLineCellsMax; ++n) {
    for (int trial = 0; trial < 12; ++trial) {
      std::uint64_t ink[kLineWords];
      for (std::uint64_t& word : ink) {
        word = random();
        if (trial % 4 == 1) word &= random() & random();
        if (trial % 4 == 2) word |= random() | random();
      }
      if (trial == 3) ink[0] = ~std::uint64_t{0}, ink[1] = ~std::uint64_t{0};
      if (trial == 7) ink[0] = std::uint64_t{1} << 63, ink[1] = 1;
      if (trial == 11) ink[0] = 0, ink[1] = 0;
      std::vector<std::int32_t> steps(static_cast<std::size_t>(n) + 1, 0);
      addPitchSteps(ink, n, steps.data());
      EXPECT_EQ(steps, pitchStepsCellByCell(ink, n)) << "n " << n << " trial " << trial;
    }
  }
}

TEST(LineDensity, PitchStepsOfLinesAddUpTheLinesOneByOne) {
  std::mt19937_64 random(12);
  // Lines of one word, across the word edge and of both words, with blank
  // words before and after inked ones and bits past the lines' end.
  for (const int n : {1, 5, 63, 64, 65, 100, 127, kLineCellsMax}) {
    std::uint64_t lines[9][kLineWords] = {};
    for (int line = 0; line < 9; ++line) {
      for (int k = 0; k < kLineWords; ++k) lines[line][k] = line % 3 == k + 1 ? 0 : random() & random();
    }
    std::vector<std::int32_t> batch(static_cast<std::size_t>(n) + 1, 0), expected(batch);
    addPitchStepsOfLines(lines, 9, n, batch.data());
    for (int line = 0; line < 9; ++line) {
      const std::vector<std::int32_t> one = pitchStepsCellByCell(lines[line], n);
      for (std::size_t i = 0; i < one.size(); ++i) expected[i] += one[i];
    }
    EXPECT_EQ(batch, expected) << "n " << n;
  }
}
