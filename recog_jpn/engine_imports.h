#pragma once
// What the recogniser reads from the layout engine (libdorvane). The engine
// links this library, not the other way round: its functions are bound
// when both are loaded, and read as "off" when the engine is not (tools and
// tests that load the recogniser alone).

#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// The engine's low-quality switch: 1 when degraded print is to be repaired.
int engineLowQualityRecog();
// The engine's reject output switch, 0..2.
int engineRejectoutRecog();
// The grey image of the engine's current page, or null when there is none
// or it holds no pixels.
const CPICT_INFO* engineGreyImage();

}  // namespace quvel::kestrun
