// The built-in confidence-to-distance map of the Chinese and Korean readers.

#include "platform/chinese/chinese_distances.h"

namespace quvel::chinese {

const ferrisk::DistanceMap& builtInDistanceMap() {
  // Confidences in tenths of a percent, rising; distances falling.
  static const ferrisk::DistanceMap map{{"chi_sim"}, {{0, kNothingDistance}, {30, 1200}, {985, 700}, {1000, 100}}};
  return map;
}

}  // namespace quvel::chinese
