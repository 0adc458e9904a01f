#pragma once
// ostrel: the font-classification dictionary of the Japanese recogniser.
//
// Its dictionary lies in the recognition dictionary folder. The classifier
// needs no data of its own (font_classes.h says how it decides): opening
// succeeds on any existing folder.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

struct Fld;

// Statuses.
enum : std::int16_t {
  kOstrelOk = 1,
  kOstrelCannotOpen = -121,  // the folder does not exist or is no folder
  kOstrelNoImage = -122,     // no 1-bit page picture to classify on
};

// Sets the dictionary folder (copied; null counts as the empty text, the
// current folder). Returns 1.
QUVEL_C_EXPORT std::int16_t SetKwDicPath(const char* folder);
// Opens the font-classification dictionary of the folder set last.
// Returns 1, or -121 when the folder is missing.
QUVEL_C_EXPORT std::int16_t OpenKwDic(void);

// Opens the font-class dictionary of the recognised characters (once per
// process is enough). Returns 1.
QUVEL_C_EXPORT std::int16_t OpenKwFDic(void);
// Classifies the fonts of the recognised characters of `fields` (a field
// list; null is an empty one) on the 1-bit page `image`: every box of the
// lines' chosen lists gets its typeface class (0 Mincho, 1 Gothic) in byte
// 107, its field's class in byte 108, its line's class in byte 109 and its
// weight in work byte 106 (font_classes.h). `mode` is not read. Returns 1,
// or -122 without touching a box when `image` is null, empty or not 1-bit.
QUVEL_C_EXPORT std::int16_t FontClassificationALL(const CPICT_INFO* image, Fld* fields, int mode);
