#pragma once
// The result codes of the page preparation steps: kOk when a step did its
// work, kNoMemory when memory ran out (the engine's kEngineNoMemory). The
// steps' own result enums (bit images, zoom, rotation, skew, dewarping,
// binarisation and the rest) share kNoMemory.

namespace dorvane::imageprep {

enum Result : int {
  kOk = 1,
  kNoMemory = -111,
};

}  // namespace dorvane::imageprep
