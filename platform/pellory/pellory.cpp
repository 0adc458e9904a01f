/*
 * Remembers a folder and an open flag, but no answer depends on them: the classifier stays
 * unavailable and finds no candidate whatever was set or opened.
 */
#include "platform/pellory/pellory.h"

#include <string>

namespace {

struct MultiValuedState {
  std::string folder;
  bool open = false;
};

// Built on the first call, so it is ready even for callers that run during static initialisation.
MultiValuedState& state() {
  static MultiValuedState s;
  return s;
}

}  // namespace

std::int16_t SetMVDicPath(const char* folder) {
  state().folder = folder ? folder : "";
  return kPelloryOk;
}

std::int16_t OpenMVDic(void) {
  state().open = true;
  return kPelloryOk;
}

std::int16_t CloseMVDic(void) {
  state().open = false;
  return kPelloryOk;
}

std::int16_t IsMVClassifierAvailable(void) { return kPelloryNotAvailable; }

// Leaves the output arrays unwritten; callers must go by the returned count.
std::int16_t CharClassificationMultiValued(const CPICT_INFO*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                           std::uint16_t*, std::int32_t*, const std::uint8_t*, std::int32_t) {
  return 0;
}
