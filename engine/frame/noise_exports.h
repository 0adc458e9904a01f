#pragma once
// The noise exports of the engine: RemoveNoise, SetBorderNoiseRemove and
// GetBorderNoiseRemove (declared with the other exports in dorvane.h).
// GetLayout reaches the switch and the border noise removal of
// engine/imageprep.

#include "engine/frame/dorvane.h"
