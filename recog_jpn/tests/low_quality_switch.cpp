/*
 * Answers GetLowQualityRecog from one int, which starts at 0 and keeps its value between tests.
 */
#include "recog_jpn/tests/low_quality_switch.h"

namespace {
int lowQuality = 0;
}

extern "C" int GetLowQualityRecog() { return lowQuality; }

namespace quvel::kestrun::test {

void setLowQualitySwitch(int on) { lowQuality = on; }

}  // namespace quvel::kestrun::test
