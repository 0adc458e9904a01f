#pragma once
// The skew reading of the distortion analysis taken from the engine's skew
// measurement (skew_estimate.h), without correction.

#include "engine/imageprep/layout_measures.h"
#include "engine/imageprep/page_dewarp.h"

// The whole picture (region null, estimateWholeSkew) or one region of it
// (deskewRegionImage), measured on a copy: the measurement cleans the image
// it reads, and the analysis leaves its picture as it was. kSkewFailed when
// the copy cannot be made.
SkewReading measureDewarpSkew(const LayoutMeasures& layout, const CPICT_INFO* picture, const quvel::Rect* region,
                              int areaCode, int direction, int thoroughness);
