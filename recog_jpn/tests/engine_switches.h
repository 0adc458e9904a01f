#pragma once
// The engine's switches as the recogniser's tests set them: the tests
// define GetLowQualityRecog and GetRejectoutRecog themselves instead of
// loading the engine. Both start at 0.

namespace quvel::kestrun::test {

void setLowQualitySwitch(int on);
void setRejectOutput(int mode);

}  // namespace quvel::kestrun::test
