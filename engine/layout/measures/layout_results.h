#pragma once
// The result codes of the layout steps: kOk when a step did its work,
// kNoMemory when memory ran out (the engine's kEngineNoMemory). The region
// classifier's and the region model's own codes share kNoMemory.

namespace dorvane::layout {

enum Result : int {
  kOk = 1,
  kNoMemory = -111,
};

}  // namespace dorvane::layout
