#include "recog_jpn/tests/engine_switches.h"

namespace {
int lowQuality = 0;
int rejectOutput = 0;
}  // namespace

extern "C" int GetLowQualityRecog() { return lowQuality; }
extern "C" int GetRejectoutRecog() { return rejectOutput; }

namespace quvel::kestrun::test {

void setLowQualitySwitch(int on) { lowQuality = on; }
void setRejectOutput(int mode) { rejectOutput = mode; }

}  // namespace quvel::kestrun::test
