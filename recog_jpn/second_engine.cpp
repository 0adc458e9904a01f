// The second English engine: absent on this system, never started.

#include "recog_jpn/second_engine.h"

namespace quvel::kestrun {
namespace {

constexpr std::int16_t kNotStarted = -1;
constexpr std::int16_t kPassDone = 1;

}  // namespace

std::int16_t OmniPageRecogRestart() {
  OmniPageRecogQuit();
  return OmniPageRecogInit(nullptr) == 0 ? 1 : 0;
}

void OmniPageSetCharFilter(std::uint16_t, std::uint32_t) {}

// Never started: nothing is read.
std::int16_t OmniPageRecogBox(const CPICT_INFO*, const std::int32_t*, Recg**, std::uint8_t) { return kPassDone; }

std::int16_t OmniPageRecogBoxV(const CPICT_INFO*, const std::int32_t*, Recg**, std::uint8_t) { return kPassDone; }

}  // namespace quvel::kestrun

std::int16_t OmniPageRecogInit(const char*) { return quvel::kestrun::kNotStarted; }

void OmniPageRecogQuit() {}

std::uint16_t GetOmniPageValid() { return 0; }
