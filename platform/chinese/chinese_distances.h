#pragma once
// The built-in mapping of Tesseract's confidences (percent) onto the
// Japanese recogniser's distance scale for the Chinese and Korean readers.
//
// Fitted on the fifteen lines of everyday sentences that the readers'
// tests draw in the training faces Noto Sans CJK SC, TC and KR (clean, 300
// dpi, read line by line by each mode's reader; 302 right first choices, 813
// wrong alternatives): right first choices lie at or above 98.5 % in 95 of
// 100 cases and wrong alternatives at or below 2.6 % in 95 of 100, so 98.5 %
// maps to 700 and 3 % to 1200, the bounds the English recogniser's map
// keeps for right and wrong letters; 100 % is 100 and 0 % the distance of
// nothing read.

#include "platform/ferrisk/distance_map.h"

namespace quvel::chinese {

// The distance of a box where nothing was read.
inline constexpr std::uint16_t kNothingDistance = 2000;

const ferrisk::DistanceMap& builtInDistanceMap();

}  // namespace quvel::chinese
