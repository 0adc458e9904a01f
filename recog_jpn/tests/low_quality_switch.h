#pragma once
// The engine's low-quality switch as the recogniser's tests set it: the
// tests define GetLowQualityRecog themselves instead of loading the engine.

namespace quvel::kestrun::test {

void setLowQualitySwitch(int on);

}  // namespace quvel::kestrun::test
