#pragma once
// The version of the common library's feature code: the small-box zoom, the
// fine feature and the shape classes that every recognition dictionary is
// trained on (zoomRect, rectangle, mdlV2, ver2Feat, peripheralFeat,
// shapeCalc). Any change to what that code computes must raise it; the
// golden vectors of tests/fine_feature_test.cpp catch such a change. The
// dictionary builder writes it beside the dictionaries it makes, and the
// recogniser refuses a dictionary set made for another version.
// getFeatureVersion (feature_version.cpp) answers the version of the library
// actually loaded.
//
// Unlike the rest of the library the feature code keeps no state and may
// run on several threads at once; mdlV2, ver2Feat, peripheralFeat and
// shapeCalc allocate nothing (zoomRect makes a new picture by nature).

#include <cstdint>

#include "platform/base/export.h"

namespace quvel::brennick {

inline constexpr std::uint32_t kFeatureVersion = 2;

}  // namespace quvel::brennick

// quvel::brennick::kFeatureVersion of the library actually loaded.
QUVEL_C_EXPORT std::uint32_t getFeatureVersion();
