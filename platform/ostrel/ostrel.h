#pragma once
// ostrel: the font-classification dictionary of the Japanese recogniser.
//
// Its dictionary lies in the recognition dictionary folder. The font
// classification itself is not built yet: opening succeeds on any existing
// folder, with or without font-class data in it.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

struct Fld;

// Statuses.
enum : std::int16_t {
  kOstrelOk = 1,
  kOstrelCannotOpen = -121,  // the folder does not exist or is no folder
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
// list) on `image`. No font classes are known here: every character keeps
// class 0 (its font bytes are not touched). Returns 1.
QUVEL_C_EXPORT std::int16_t FontClassificationALL(const CPICT_INFO* image, Fld* fields, int mode);
