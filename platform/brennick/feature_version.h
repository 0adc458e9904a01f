#pragma once
// The version of the common library's feature code: the small-box zoom, the
// fine feature and the shape classes that every recognition dictionary is
// trained on (zoomRect, rectangle, mdlV2, ver2Feat, peripheralFeat,
// shapeCalc). Any change to what that code computes must raise it; the
// golden vectors of tests/fine_feature_test.cpp catch such a change. The
// dictionary builder writes it beside the dictionaries it makes, and the
// recogniser refuses a dictionary set made for another version.

#include <cstdint>

namespace quvel::brennick {

inline constexpr std::uint32_t kFeatureVersion = 2;

}  // namespace quvel::brennick
