/*
 * Keeps one process-wide table of engine functions, which registration replaces whole and the
 * three readers consult at each call.
 */
#include "recog_jpn/engine_link.h"

namespace {

// The registered engine; all null while none is.
constinit KestrunEngineLink engine{};

}  // namespace

// The functions must stay callable until another call replaces or clears them.
void RegisterKestrunEngineLink(const KestrunEngineLink* link) { engine = link != nullptr ? *link : KestrunEngineLink{}; }

namespace quvel::kestrun {

int engineLowQualityRecog() { return engine.lowQualityRecog != nullptr ? engine.lowQualityRecog() : 0; }

int engineRejectoutRecog() { return engine.rejectoutRecog != nullptr ? engine.rejectoutRecog() : 0; }

const CPICT_INFO* engineGreyImage() {
  const CPICT_INFO* grey = engine.greyImage != nullptr ? engine.greyImage() : nullptr;
  return grey != nullptr && grey->pixels != nullptr ? grey : nullptr;
}

}  // namespace quvel::kestrun
