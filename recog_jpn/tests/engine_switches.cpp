/*
 * Setters write plain variables that the registered callbacks read at each call, so a test's
 * change shows without registering again.
 */
#include "recog_jpn/tests/engine_switches.h"

#include "recog_jpn/engine_link.h"

namespace {
// Constant initialisation sets these three before the registration object's constructor runs.
int lowQuality = 0;
int rejectOutput = 0;
CPICT_INFO* greyImage = nullptr;

int lowQualitySwitch() { return lowQuality; }
int rejectOutputSwitch() { return rejectOutput; }
CPICT_INFO* registeredGreyImage() { return greyImage; }

// Registers the switches below as the engine's when the test program starts.
struct LinkRegistration {
  LinkRegistration() {
    const KestrunEngineLink link{lowQualitySwitch, rejectOutputSwitch, registeredGreyImage};
    RegisterKestrunEngineLink(&link);
  }
} registration;
}  // namespace

namespace quvel::kestrun::test {

void setLowQualitySwitch(int on) { lowQuality = on; }
void setRejectOutput(int mode) { rejectOutput = mode; }
// Stores the pointer alone and never frees the image; it stays set until the next call.
void setGreyImage(CPICT_INFO* grey) { greyImage = grey; }

}  // namespace quvel::kestrun::test
