#pragma once
// The second English engine of the line driver: its start, stop, restart,
// languages and character filter, and its two box passes.
//
// That engine is an outside product with no form on this system, so it is
// never loaded (from no folder at all: code is never taken from a folder a
// caller names) and never started. Starting reports -1, the started flag
// stays 0, a restart fails, the filter has no engine to go to, and both box
// passes answer 1 with nothing done; the English passes of the line driver
// then take the English recogniser's branch. Nothing here shows a message.

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Starts the engine from `folder`: -1 (not started).
QUVEL_C_EXPORT std::int16_t OmniPageRecogInit(const char* folder);
// Stops the engine; the started flag is 0 afterwards.
QUVEL_C_EXPORT void OmniPageRecogQuit(void);
// The started flag: 0.
QUVEL_C_EXPORT std::uint16_t GetOmniPageValid(void);

namespace quvel::kestrun {

// Stop, then start again from the folder of the last start: 1 when the
// start succeeded, else 0 (here always 0).
std::int16_t OmniPageRecogRestart();
// The engine's languages and character filter (classes: 1 digits, 2 small
// letters, 4 capitals; the caller's language mask). Nothing to set here.
void OmniPageSetCharFilter(std::uint16_t classes, std::uint32_t languageMask);
// Reads box (x1, y1, x2, y2 inclusive) of the page into *result (a Recg
// list) with the engine, upright or turned for vertical lines. 1 with
// nothing done while the engine is not started (always here).
std::int16_t OmniPageRecogBox(const CPICT_INFO* page, const std::int32_t* box, Recg** result,
                              std::uint8_t keepInnerSpaces);
std::int16_t OmniPageRecogBoxV(const CPICT_INFO* page, const std::int32_t* box, Recg** result,
                               std::uint8_t keepInnerSpaces);

}  // namespace quvel::kestrun
