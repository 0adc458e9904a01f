#pragma once
// The engine's switches and grey page image as the recogniser's tests set
// them: the tests register their own engine link instead of loading the
// engine. The switches start at 0, the grey image at none.

#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun::test {

void setLowQualitySwitch(int on);
void setRejectOutput(int mode);
void setGreyImage(CPICT_INFO* grey);

}  // namespace quvel::kestrun::test
