// The version of the feature code that the dictionaries are trained on.

#include "platform/brennick/feature_version.h"

std::uint32_t getFeatureVersion() { return quvel::brennick::kFeatureVersion; }
