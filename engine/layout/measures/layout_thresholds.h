#pragma once
// Layout thresholds: the lengths, percentages and counts that the layout
// analysis and the segmentation compare against.
//
// Every table comes twice: a raw table filled once with the defaults, in the
// units the defaults are written in (tenths or hundredths of a millimetre, or
// plain numbers), and a table scaled to the working resolution of the page
// being laid out. Lengths scale with u = dpi * 4 / 100 pixels per millimetre
// (about 16 at 400 dpi), truncated toward zero; every other entry is a copy.
// Steps that run inside one layout read the scaled tables without rescaling,
// so each layout run rescales before it extracts components.
//
// One page at a time on the caller's thread: the tables are not protected.

#include <cstdint>

#include "platform/base/export.h"

// Horizontal-writing layout thresholds, in storage order. The comment gives
// the unit of the raw value.
struct LayoutThresholds {
  std::int32_t minOutlineSize;       // 0.01 mm: smallest component kept at extraction
  std::int32_t charAspectPercent;    // %: height/width window of a character candidate
  std::int32_t minCharWidth;         // 0.1 mm: narrowest character candidate
  std::int32_t minCharHeight;        // 0.1 mm: lowest character candidate
  std::int32_t dotAlongPercent;      // %: dot length along a dotted line, of the character size
  std::int32_t dotAcrossPercent;     // %: dot thickness across a dotted line
  std::int32_t hDotJoinPercent;      // %: of the pitch, a dot joins a horizontal chain
  std::int32_t hDotScanPercent;      // %: of the pitch, gap that ends a horizontal chain
  std::int32_t hDotLineMinLength;    // 0.1 mm: shortest horizontal dotted separator
  std::int32_t vDotJoinPercent;      // %: vertical twin of hDotJoinPercent
  std::int32_t vDotScanPercent;      // %: vertical twin of hDotScanPercent
  std::int32_t vDotLineMinLength;    // 0.1 mm: shortest vertical dotted separator
  std::int32_t vSliverMargin;        // 0.1 mm: margin across a vertical ruled line
  std::int32_t hSliverMargin;        // 0.1 mm: margin across a horizontal ruled line
  std::int32_t vSliverMaxWidth;      // 0.1 mm: widest sliver of a vertical ruled line
  std::int32_t hSliverMaxHeight;     // 0.1 mm: tallest sliver of a horizontal ruled line
  std::int32_t tinySize;             // 0.01 mm: tiny component in both directions
  std::int32_t lineLikeLongPercent;  // %: of the character size, long side of a line-like component
  std::int32_t lineLikeThinPercent;  // %: of the character size, short side of a line-like component
  std::int32_t pictureMinHeight;     // 0.1 mm: taller components are picture candidates
  std::int32_t pictureMinWidth;      // 0.1 mm: wider components are picture candidates
  std::int32_t maxAspectPercent;     // %: side ratio above which a component is deleted
  std::int32_t pageSizePercent;      // %: of the image size, page-filling components
  std::int32_t mergeMinSize;         // 0.01 mm: narrowest component of an overlap merge
  std::int32_t mergeMaxSize;         // 0.1 mm: widest component of an overlap merge
  std::int32_t hGapPitchPercent;     // %: of the pitch, gap records of horizontal text
  std::int32_t hGapMergePercent;     // %: merging of gap records
  std::int32_t hGapLinePercent;      // %: of the line pitch, merging of gap records
  std::int32_t bandPitchPercent;     // %: of the pitch, join distance of a line band
  std::int32_t lineGapPercent;       // %: of the line gap, lines into blocks
  std::int32_t bandOverlapPercent;   // %: of a band's extent, band merge
  std::int32_t speckSize;            // 0.1 mm: speck tests of the block steps
  std::int32_t smallGapSize;         // 0.01 mm: small distances of the line steps
  std::int32_t columnGapPercent;     // %: of the character width, column-separator candidates
  std::int32_t columnSpanPercent;    // %: column-separator candidates
  std::int32_t lineSplitPercent;     // %: of the typical line height, a small line
  std::int32_t lineHeightPercent;    // %: of the line height, an ordinary line
  std::int32_t captionGapPercent;    // %: virtual separators between result fields
  std::int32_t captionSpanPercent;   // %: virtual separators between result fields
};

inline constexpr int kLayoutThresholdCount = 39;
static_assert(sizeof(LayoutThresholds) == kLayoutThresholdCount * sizeof(std::int32_t));

// Vertical-writing segmentation thresholds, in storage order.
struct VLayoutThresholds {
  std::int32_t vDotSize;              // 0.01 mm: dotted-line test
  std::int32_t vPieceMinOverlap;      // 0.01 mm: character-piece merge inside a line
  std::int32_t vPieceMaxSize;         // 0.1 mm: character-piece merge inside a line
  std::int32_t vGapMinPercent;        // %: white gaps between characters of a line
  std::int32_t vBandReachPercent;     // %: joining white gaps into bands
  std::int32_t vBandMinWidthPercent;  // %: narrowest band
  std::int32_t vBlockReachPercent;    // %: block building in fixed areas
  std::int32_t vPitchPercent;         // %: grouping reach, band heights, merges, heading split
  std::int32_t vCentreBandPercent;    // %: first line building
  std::int32_t vTinySize;             // 0.1 mm: tiny lines, dotted lines, stray blocks
  std::int32_t vAttachMinSize;        // 0.01 mm: small components attached to lines
  std::int32_t vTierBinPercent;       // %: tier-candidate histogram bin
  std::int32_t vTierPoolPercent;      // %: tier-candidate pooling reach
  std::int32_t vNarrowLinePercent;    // %: narrow-line class, ruby lines
  std::int32_t vNormalLinePercent;    // %: normal-line class
  std::int32_t vFldGapYPercent;       // %: horizontal virtual separators between fields
  std::int32_t vFldGapXPercent;       // %: vertical virtual separators between fields
};

inline constexpr int kVLayoutThresholdCount = 17;
static_assert(sizeof(VLayoutThresholds) == kVLayoutThresholdCount * sizeof(std::int32_t));

// The process-wide tables. The raw ones are written only by the two init
// calls; the scaled ones by the two normalize calls (and, for
// lineSplitPercent, by the line-role steps, which restore it).
extern LayoutThresholds rawLayoutThresholds;
extern LayoutThresholds scaledLayoutThresholds;
extern VLayoutThresholds rawVLayoutThresholds;
extern VLayoutThresholds activeVLayoutThresholds;

// Writes the 39 horizontal defaults into rawLayoutThresholds. Called when
// the engine sets up its parameters.
QUVEL_C_EXPORT void LayoutThresholdInit();

// Fills scaledLayoutThresholds from rawLayoutThresholds for a page whose
// working resolution is `dpi` (the picture record's working resolution).
void normalizeLayoutThreshold(std::int16_t dpi);

// Writes the vertical defaults into rawVLayoutThresholds. Called with
// LayoutThresholdInit.
extern "C" void VLayoutThresholdInit();

// Fills activeVLayoutThresholds from rawVLayoutThresholds for a page of
// working resolution `dpi`. `flag` is always 1 and changes nothing.
void normalizeVLayoutThreshold(int flag, std::int16_t dpi);

// The set-up of every layout run: scales both layout tables to `dpi` (the
// picture record's working resolution) and brings the default recognition
// thresholds of both writing directions into effect.
void prepareLayoutThresholds(std::int16_t dpi);
