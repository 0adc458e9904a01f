#pragma once
// Services of other parts of the engine that the page image set-up calls:
// the virtual-resolution estimate, the camera-shake correction and the
// line-driven binarisation.
//
// They are declared weak: until the part that provides one is linked into
// the library its address is null. The set-up calls them through
// setupServices(), which starts with these addresses; tests put stand-ins
// there and restore the table afterwards.

#include <cstdint>

#include "platform/base/global_memory.h"
#include "platform/imageio/cpict_info.h"

extern "C" {

// Estimates the resolution at which the page's characters have their usual
// size. *virtualDpi is set to -1 first. 1 with *virtualDpi set; 0 when no
// character size could be measured; -111 out of memory.
__attribute__((weak)) int getVirtualDpi(std::int16_t* virtualDpi, CPICT_INFO* image);

}  // extern "C"

// Restores a blurred 24-bit bitmap in place. 0 restored, otherwise the
// picture is left as it was.
__attribute__((weak)) int deblurDib(quvel::GHandle dib, int level);

// Deskews the colour and grey pages and the caller's picture, then
// binarises the grey page text line by text line into `binary`. 1 done;
// 0 when there is nothing to binarise; -111 out of memory.
__attribute__((weak)) int deskewAndBinarizeByLines(CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary,
                                                   int colorSwitch, CPICT_INFO* picture);

struct SetupServices {
  int (*virtualDpi)(std::int16_t* virtualDpi, CPICT_INFO* image);
  int (*deblur)(quvel::GHandle dib, int level);
  int (*binarizeByLines)(CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary, int colorSwitch,
                         CPICT_INFO* picture);
};

// The services the set-up calls; an entry is null while its part is not in
// the library.
SetupServices& setupServices();
