#include "engine/layout/layout_thresholds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct HCase {
  std::int16_t dpi;
  std::int32_t LayoutThresholds::*entry;
  const char* name;
  std::int32_t expected;
};

TEST(LayoutThresholds, ScalesLengthsToWorkingResolution) {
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
  for (const HCase& c : cases) {
    normalizeLayoutThreshold(c.dpi);
    EXPECT_EQ(scaledLayoutThresholds.*c.entry, c.expected) << c.name << " at " << c.dpi << " dpi";
  }
}

TEST(LayoutThresholds, PercentEntriesAreCopiesAndRawTableStays) {
  LayoutThresholdInit();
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
  const auto* at = reinterpret_cast<const std::int32_t*>(&rawLayoutThresholds);
  EXPECT_EQ(at[0], 35);     // minOutlineSize
  EXPECT_EQ(at[16], 40);    // tinySize
  EXPECT_EQ(at[21], 3000);  // maxAspectPercent
  EXPECT_EQ(at[32], 50);    // smallGapSize
  EXPECT_EQ(at[38], 130);   // captionSpanPercent
}

struct VCase {
  std::int16_t dpi;
  std::int32_t VLayoutThresholds::*entry;
  const char* name;
  std::int32_t expected;
};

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
  for (const VCase& c : cases) {
    normalizeVLayoutThreshold(1, c.dpi);
    EXPECT_EQ(activeVLayoutThresholds.*c.entry, c.expected) << c.name << " at " << c.dpi << " dpi";
  }
}

TEST(VLayoutThresholds, PercentEntriesAreCopies) {
  VLayoutThresholdInit();
  for (std::int16_t dpi : {0, 200, 400}) {
    normalizeVLayoutThreshold(1, dpi);
    EXPECT_EQ(activeVLayoutThresholds.vGapMinPercent, 80);
    EXPECT_EQ(activeVLayoutThresholds.vBandMinWidthPercent, 370);
    EXPECT_EQ(activeVLayoutThresholds.vPitchPercent, 60);
    EXPECT_EQ(activeVLayoutThresholds.vFldGapXPercent, 200);
  }
}

}  // namespace
