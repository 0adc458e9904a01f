#pragma once
// The engine's reject output switch as the recogniser's tests set it: the
// tests define GetRejectoutRecog themselves instead of loading the engine.

namespace quvel::kestrun::test {

void setRejectOutput(int mode);

}  // namespace quvel::kestrun::test
