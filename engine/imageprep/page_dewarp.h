#pragma once
// Distortion analysis and correction of book pages and two-page spreads:
// the analysis measures the skew on a 1-bit working copy, decides the
// writing direction and builds the text-line model; the correction turns a
// picture by the skew and, where a model was built, moves every pixel by the
// local slope of the lines (a page on an enlarged canvas, each half of a
// spread in place). The analysis never changes the caller's picture.

#include <cstdint>
#include <functional>

#include "engine/imageprep/dewarp_model.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Analysis results.
enum : int {
  kDistortionNoEstimate = 0,
  kDistortionNone = 1,        // skew below tolerance
  kDistortionRotateOnly = 2,  // rotate by the skew angle only
  kDistortionNoPixels = 3,
  kDistortionTooSteep = 4,    // skew over 20 degrees
  kDistortionModelled = 8,    // rotate and straighten with the model
  kDistortionMeasureFailed = -1,
  kDistortionBadKind = -5,
  kDistortionNoModel = -7,
  kDistortionBadDepth = -8,
  kDistortionPortrait = -9,  // a spread narrower than tall, or no gutter
  kDistortionNoMemory = dorvane::imageprep::kNoMemory,
};

// Skew measurement without correction: of the whole picture (region null)
// or of one region of it. `result` uses the skew measurement's codes (0 no
// estimate, 1 below tolerance, 2 rotate, 4 too steep, -1 failed).
struct SkewReading {
  int result;
  double angle;  // degrees
};
using SkewMeter = std::function<SkewReading(const CPICT_INFO* picture, const quvel::Rect* region, int areaCode,
                                            int direction, int thoroughness)>;

// Builds the model of a page from the picture and its 1-bit working copy
// (see measurePageDistortion for the results).
int buildPageDewarpModel(const CPICT_INFO* picture, const CPICT_INFO* work, int kind, int areaCode, int direction,
                         DewarpModel* model, int thoroughness, const SkewMeter& meter);

// The two half-page models of a spread.
int buildSpreadDewarpModel(const CPICT_INFO* picture, const CPICT_INFO* work, int kind, int areaCode, int direction,
                           DewarpModel* leftModel, DewarpModel* rightModel, int thoroughness, const SkewMeter& meter);

// Page analysis. kind 2 is the full analysis; kind 1 answers with a fresh
// whole-page skew reading; other kinds kDistortionBadKind.
int measurePageDistortion(const CPICT_INFO* picture, int kind, int areaCode, int direction, DewarpModel* model,
                          int thoroughness, const SkewMeter& meter);

// Spread analysis: kinds 0..2; a portrait picture gives kDistortionPortrait at once.
int measureSpreadDistortion(const CPICT_INFO* picture, int kind, int areaCode, int direction, DewarpModel* leftModel,
                            DewarpModel* rightModel, int thoroughness, const SkewMeter& meter);

// Correction of a page into `out`: type 1 turns by the skew (kNoMemory when that
// fails), type 2 turns and straightens (-5 when it fails or for another
// type); -8 for an unsupported depth. `picture` is not changed.
int correctPageImage(const CPICT_INFO* picture, int type, DewarpModel* model, CPICT_INFO* out);

// Correction of a spread in place, half by half. Results as correctPageImage;
// a failure leaves the picture unchanged.
int correctSpreadImage(CPICT_INFO* picture, int type, DewarpModel* leftModel, DewarpModel* rightModel);

// 8-bit grey back to 1 bit at level 128, and 24-bit back to a palette, in place. 1.
int thresholdToBinary(CPICT_INFO* picture);
int reduceToPaletteColour(CPICT_INFO* picture);
