#pragma once
// The line-recognition thresholds: two tables of integer percentages, H0-H19
// for horizontal lines and V0-V16 for vertical lines, each held twice. The
// default set is written once at start-up (initHRecgThreshold,
// initVRecgThreshold); the active set, which the line stages read, receives
// a copy of the defaults whenever a driver applies them. Before the first
// apply the active sets hold zeros.
//
// A value multiplies a base of the line (its standard width, gap or pitch,
// its height, or the expected character width of the field pre-pass) in
// integer arithmetic: base * value / 100.

#include <array>
#include <cstdint>

inline constexpr int kHRecgThresholdCount = 20;
inline constexpr int kVRecgThresholdCount = 17;

using HRecgThresholds = std::array<std::int32_t, kHRecgThresholdCount>;
using VRecgThresholds = std::array<std::int32_t, kVRecgThresholdCount>;

// Indices of the horizontal set. E: expected character width of the field
// pre-pass, H: the line's height, G: stdGap, T: stdPitch, W: stdWidth.
enum : int {
  kHUnionWidth = 0,          // H0 of E: widest union of two overlapping boxes
  kHReach = 1,               // H1 of E: search reach and small size
  kHLargeOverlap = 2,        // H2 of E: overlap margin of two large boxes
  kHSmallProximity = 3,      // H3 of E: proximity margin of a small box
  kHSmallMarkSize = 4,       // H4 of H: small-mark size
  kHSmallMarkZone = 5,       // H5 of H: small-mark bottom zone
  kHSmallGap = 6,            // H6 of G
  kHShortCentreDistance = 7, // H7 of T
  kHPitchLimit = 9,          // H9 of W: pitch-acceptance limit
  kHNarrowLimit = 10,        // H10 of W
  kHHalfSplitSize = 11,      // H11 of W: half-width split size (halved), neighbour-join reach
  kHHalfSplitTolerance = 12, // H12 of W: half-width split tolerance (halved)
  kHAlternativeSpan = 14,    // H14 of W: span limit of alternatives
  kHLatinSpaceMin = 17,      // H17 of W: smallest base gap of Latin word spaces
  kHLatinSpaceMax = 18,      // H18 of W: largest base gap of Latin word spaces
  kHLatinSpaceBase = 19,     // H19 of G: base gap of Latin word spaces
};

// Indices of the vertical set. E: expected character height of the field
// pre-pass, X: the line's width, S: stdHeight, G: stdGap, T: stdPitch.
enum : int {
  kVUnionHeight = 0,         // V0 of E: widest union along y
  kVReach = 1,               // V1 of E: search reach and small size
  kVLargeOverlap = 2,        // V2 of E
  kVSmallProximity = 3,      // V3 of E
  kVSmallMarkSize = 4,       // V4 of X
  kVSmallMarkZone = 5,       // V5 of X: small-mark right zone
  kVSmallGap = 6,            // V6 of G
  kVShortCentreDistance = 7, // V7 of T
  kVShortLimit = 8,          // V8 of S
  kVPairLimit = 9,           // V9 of S
  kVPitchLimit = 10,         // V10 of S
  kVSplitSize = 11,          // V11 of S (halved in half-height mode)
  kVHalfSplitTolerance = 12, // V12 of S (halved)
  kVAlternativeSpan = 14,    // V14 of S
};

// Write the defaults into the default sets.
void initHRecgThreshold();
void initVRecgThreshold();

// Copy the default set into the active set.
void applyHRecgThreshold();
void applyVRecgThreshold();

// The active sets.
const HRecgThresholds& hRecgThreshold();
const VRecgThresholds& vRecgThreshold();

// The active value at `index` as a percentage of `base`: base * value / 100.
std::int32_t hRecgPercentOf(int index, std::int32_t base);
std::int32_t vRecgPercentOf(int index, std::int32_t base);
