#include "recog_jpn/tests/engine_switches.h"

namespace {
int lowQuality = 0;
int rejectOutput = 0;
CPICT_INFO* greyImage = nullptr;
}  // namespace

extern "C" int GetLowQualityRecog() { return lowQuality; }
extern "C" int GetRejectoutRecog() { return rejectOutput; }
extern "C" CPICT_INFO* GetGimg0() { return greyImage; }

namespace quvel::kestrun::test {

void setLowQualitySwitch(int on) { lowQuality = on; }
void setRejectOutput(int mode) { rejectOutput = mode; }
void setGreyImage(CPICT_INFO* grey) { greyImage = grey; }

}  // namespace quvel::kestrun::test
