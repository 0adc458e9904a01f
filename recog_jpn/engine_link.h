#pragma once
// What the recogniser reads from the layout engine (libdorvane). The engine
// links this library, not the other way round: when it loads it registers
// the functions below with RegisterKestrunEngineLink, and takes them back
// when it unloads. Without a registered engine (tools and tests that load
// the recogniser alone) the switches read as "off" and there is no grey
// page.

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// The engine's functions the recogniser calls. A null entry reads as "off".
struct KestrunEngineLink {
  int (*lowQualityRecog)();   // 1 when degraded print is to be repaired
  int (*rejectoutRecog)();    // the reject output switch, 0..2
  CPICT_INFO* (*greyImage)(); // the grey image of the current page, or null
};

// Registers the engine's functions (copied); null takes them back.
QUVEL_C_EXPORT void RegisterKestrunEngineLink(const KestrunEngineLink* link);

namespace quvel::kestrun {

// The engine's low-quality switch: 1 when degraded print is to be repaired.
int engineLowQualityRecog();
// The engine's reject output switch, 0..2.
int engineRejectoutRecog();
// The grey image of the engine's current page, or null when there is none
// or it holds no pixels.
const CPICT_INFO* engineGreyImage();

}  // namespace quvel::kestrun
