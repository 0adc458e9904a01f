#pragma once
// Binarisation of an 8-bit grey page: one global Otsu threshold, a fixed
// threshold, the tile thresholds of tile_threshold.h, and the automatic
// choice between them from the shape of the grey histogram.
//
// Grey input: an 8-bit picture without a colour table, 255 white. 1-bit
// output: the input's width and height, bytesPerRow = CalculateCje(width, 1),
// 1 = black, bit 7 leftmost; the padding bits of every row are white.

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Result codes of the binarisations.
enum : int {
  kBinarizeOk = 1,
  kBinarizeNoMemory = dorvane::imageprep::kNoMemory,
  kBinarizeWrongPicture = -132,  // not an 8-bit grey picture with pixels
};

// Methods of binarizeGray.
enum BinarizeMethod : int {
  kBinarizeOtsu = 0,       // one global Otsu threshold
  kBinarizeTiles = 1,      // tile thresholds (devideFixedGrayImage2)
  kBinarizeAutomatic = 2,  // chosen by chooseBinarizeMethod
};

// Decisions of chooseBinarizeMethod.
enum BinarizeDecision : int {
  kDecisionFixed = -1,  // little contrast: the fixed level 128
  kDecisionOtsu = 0,    // clearly two-toned: one Otsu threshold
  kDecisionTiles = 2,   // anything else: tile thresholds
};

// Levels at or below this are black in the fixed binarisation.
inline constexpr int kFixedGrayThreshold = 128;

// The grey page of a colour page of any depth (4-bit, 8-bit palette,
// 24-bit) into `gray`: the image layer's conversion result.
short makeGrayFromColor(const CPICT_INFO* colour, CPICT_INFO* gray);

// True for an 8-bit grey picture (no colour table) with pixels.
bool isGrayPicture(const CPICT_INFO* gray);

// Makes `out` ready to take the 1-bit binarisation of `gray`: the geometry
// above, the resolutions of `gray` (or, with wholeRecord, every field of
// `gray`'s record), and zeroed pixels. An existing buffer is reused when it
// holds bytesPerRow * height bytes of the new picture; a smaller one gives
// kBinarizeNoMemory with `out` untouched. kBinarizeOk, kBinarizeNoMemory.
int prepareBitOutput(const CPICT_INFO& gray, CPICT_INFO& out, bool wholeRecord);

// Write every pixel of `out` (1-bit, gray's width and height): black where
// the grey level is <= t (thresholdToBits) or > t (thresholdToBitsInverted).
void thresholdToBits(const CPICT_INFO& gray, CPICT_INFO& out, int t);
void thresholdToBitsInverted(const CPICT_INFO& gray, CPICT_INFO& out, int t);

// One global Otsu threshold: black where the level is <= t. With
// detectPolarity a page whose dark class is over 70 % (or between 30 and
// 70 % with a border darker than t) is taken as light text on a dark
// background and inverted, so its text comes out black.
// kBinarizeOk, kBinarizeWrongPicture, kBinarizeNoMemory.
int binarizeOtsu(const CPICT_INFO* gray, CPICT_INFO* out, bool detectPolarity);

// Black where the level is <= t. `out` starts from a copy of gray's record.
// kBinarizeOk (also, writing nothing, for a picture without rows or with a
// colour table), kBinarizeNoMemory.
int binarizeFixed(const CPICT_INFO* gray, CPICT_INFO* out, int t);

// Chooses the method for a grey page from the Otsu statistics of its whole
// histogram and of the histograms below and above the threshold.
// *decision receives a BinarizeDecision, *threshold the whole histogram's
// Otsu threshold. kBinarizeOk, kBinarizeWrongPicture.
int chooseBinarizeMethod(int* decision, int* threshold, const CPICT_INFO* gray);

// Binarises `gray` into `out` by `mode` (a BinarizeMethod). Other modes do
// nothing and return kBinarizeOk. The tile thresholds set a working
// resolution below 10 in `gray` to 400. The result of the method used:
// kBinarizeOk, kBinarizeWrongPicture, kBinarizeNoMemory.
int binarizeGray(CPICT_INFO* gray, CPICT_INFO* out, int mode);
