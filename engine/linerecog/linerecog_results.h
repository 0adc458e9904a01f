#pragma once
// The result codes of line recognition's steps: kOk when a step did its
// work, kNoMemory when memory ran out (the engine's kEngineNoMemory). The
// box cache's, the cut candidates', the box groups' and the language reject
// dictionary's own codes share kNoMemory.

namespace dorvane::linerecog {

enum Result : int {
  kOk = 1,
  kNoMemory = -111,
};

}  // namespace dorvane::linerecog
