/*
 * Checks how the horizontal and vertical threshold tables follow the working resolution: lengths
 * are scaled, percentages are carried over unchanged. Init has to run before normalize, which
 * fills the scaled table for one resolution and overwrites the result of the previous call. The
 * tables are globals shared between tests, so each test calls init itself and does not depend on
 * what ran earlier.
 */
#include "engine/layout/measures/layout_thresholds.h"

#include <gtest/gtest.h>

#include <cstring>


namespace {

template <class Table>
struct ScaleCase {
  std::int16_t dpi;
  // A pointer to member lets one loop read a different entry for each case, from either table
  // type.
  std::int32_t Table::*entry;
  const char* name;
  std::int32_t expected;
};

// Scales `table` for each case's resolution and checks the entry.
template <class Table, std::size_t N, class Normalize>
void expectScaled(const ScaleCase<Table> (&cases)[N], const Table& table, Normalize normalize) {
  // The table is a reference to the global that normalize rewrites, so each check has to follow
  // its own call. Cases may mix resolutions in any order.
  for (const ScaleCase<Table>& c : cases) {
    normalize(c.dpi);
    EXPECT_EQ(table.*c.entry, c.expected) << c.name << " at " << c.dpi << " dpi";
  }
}

using HCase = ScaleCase<LayoutThresholds>;
using VCase = ScaleCase<VLayoutThresholds>;

TEST(LayoutThresholds, ScalesLengthsToWorkingResolution) {
  // The raw entries checked by position below fit raw * dpi / 2500 with the fraction dropped: 35
  // at 400 dpi is 5.6 and gives 5, at 150 dpi it is 2.1 and gives 2, and 50 at 400 dpi gives
  // exactly 8. A resolution of 0 turns a length into 0.
  const HCase cases[] = {
      {400, &LayoutThresholds::minOutlineSize, "minOutlineSize", 5},
      {400, &LayoutThresholds::pictureMinHeight, "pictureMinHeight", 320},
      {400, &LayoutThresholds::minCharWidth, "minCharWidth", 32},
      {400, &LayoutThresholds::tinySize, "tinySize", 6},
      {400, &LayoutThresholds::smallGapSize, "smallGapSize", 8},
      {400, &LayoutThresholds::vSliverMaxWidth, "vSliverMaxWidth", 11},
      {150, &LayoutThresholds::minOutlineSize, "minOutlineSize", 2},
      {150, &LayoutThresholds::mergeMaxSize, "mergeMaxSize", 42},
      {150, &LayoutThresholds::mergeMinSize, "mergeMinSize", 1},
      {150, &LayoutThresholds::hSliverMargin, "hSliverMargin", 1},
      {200, &LayoutThresholds::speckSize, "speckSize", 3},
      {300, &LayoutThresholds::hDotLineMinLength, "hDotLineMinLength", 120},
      {0, &LayoutThresholds::pictureMinWidth, "pictureMinWidth", 0},
  };
  LayoutThresholdInit();
  expectScaled(cases, scaledLayoutThresholds, normalizeLayoutThreshold);
}

TEST(LayoutThresholds, PercentEntriesAreCopiesAndRawTableStays) {
  LayoutThresholdInit();
  // Copied before the loop, so a normalize call that wrote into the raw table would show up, as
  // would scaling that builds on an earlier result.
  const LayoutThresholds raw = rawLayoutThresholds;
  for (std::int16_t dpi : {0, 150, 400, 1200}) {
    normalizeLayoutThreshold(dpi);
    EXPECT_EQ(scaledLayoutThresholds.charAspectPercent, 80);
    EXPECT_EQ(scaledLayoutThresholds.maxAspectPercent, 3000);
    EXPECT_EQ(scaledLayoutThresholds.lineSplitPercent, 60);
    EXPECT_EQ(scaledLayoutThresholds.captionSpanPercent, 130);
    EXPECT_EQ(std::memcmp(&raw, &rawLayoutThresholds, sizeof raw), 0) << dpi;
  }
}

TEST(LayoutThresholds, StorageOrderKeepsPositions) {
  // Callers that address entries by position see the same order.
  LayoutThresholdInit();
  // Views the struct as a plain run of 32-bit integers, so inserting or moving a field shifts the
  // positions below.
  const auto* at = reinterpret_cast<const std::int32_t*>(&rawLayoutThresholds);
  EXPECT_EQ(at[0], 35);     // minOutlineSize
  EXPECT_EQ(at[16], 40);    // tinySize
  EXPECT_EQ(at[21], 3000);  // maxAspectPercent
  EXPECT_EQ(at[32], 50);    // smallGapSize
  EXPECT_EQ(at[38], 130);   // captionSpanPercent
}

TEST(VLayoutThresholds, ScalesLengthsToWorkingResolution) {
  const VCase cases[] = {
      {400, &VLayoutThresholds::vDotSize, "vDotSize", 6},
      {400, &VLayoutThresholds::vPieceMinOverlap, "vPieceMinOverlap", 4},
      {400, &VLayoutThresholds::vPieceMaxSize, "vPieceMaxSize", 112},
      {400, &VLayoutThresholds::vTinySize, "vTinySize", 6},
      {400, &VLayoutThresholds::vAttachMinSize, "vAttachMinSize", 8},
      {200, &VLayoutThresholds::vDotSize, "vDotSize", 3},
      {200, &VLayoutThresholds::vPieceMinOverlap, "vPieceMinOverlap", 2},
      {200, &VLayoutThresholds::vPieceMaxSize, "vPieceMaxSize", 56},
      {200, &VLayoutThresholds::vTinySize, "vTinySize", 3},
      {200, &VLayoutThresholds::vAttachMinSize, "vAttachMinSize", 4},
      {0, &VLayoutThresholds::vPieceMaxSize, "vPieceMaxSize", 0},
      {0, &VLayoutThresholds::vAttachMinSize, "vAttachMinSize", 0},
  };
  VLayoutThresholdInit();
  // The lambda fixes the first argument at 1, because expectScaled passes only the resolution.
  expectScaled(cases, activeVLayoutThresholds, [](std::int16_t dpi) { normalizeVLayoutThreshold(1, dpi); });
}

TEST(VLayoutThresholds, PercentEntriesAreCopies) {
  VLayoutThresholdInit();
  // At 0 dpi the lengths vanish, which makes it the clearest check that percentages are not
  // scaled.
  for (std::int16_t dpi : {0, 200, 400}) {
    normalizeVLayoutThreshold(1, dpi);
    EXPECT_EQ(activeVLayoutThresholds.vGapMinPercent, 80);
    EXPECT_EQ(activeVLayoutThresholds.vBandMinWidthPercent, 370);
    EXPECT_EQ(activeVLayoutThresholds.vPitchPercent, 60);
    EXPECT_EQ(activeVLayoutThresholds.vFldGapXPercent, 200);
  }
}

}  // namespace
