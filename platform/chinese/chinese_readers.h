#pragma once
// The Chinese and Korean readers that line recognition hands fields to in
// its Chinese modes: the mode and direction settings and the dictionary of
// the one, the dictionary and the field reading of the other.
//
// No such reader is part of this system: every call answers "not
// available". Mode 0 (the Japanese recogniser, no Chinese reader) is the
// only mode accepted; the dictionaries open to nothing; a field is never
// read.

#include <cstdint>

#include "engine/records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Statuses.
enum : int {
  kChineseOk = 0,
  kChineseNotAvailable = -1,
};

// Selects the reading mode: 0 off, 100 simplified, 200 traditional
// Chinese, 300 Korean. kChineseOk for mode 0, else kChineseNotAvailable.
QUVEL_C_EXPORT int quellinSetLanguage(int mode);
// Opens the dictionary folder (CP932 path or null). kChineseNotAvailable.
QUVEL_C_EXPORT int quellinOpenDic(const char* folder);
// The writing direction of the lines that follow: 0 horizontal, 1
// vertical. kChineseNotAvailable.
QUVEL_C_EXPORT int quellinSetDirection(int direction);
// Opens the field reader's dictionaries. kChineseNotAvailable.
QUVEL_C_EXPORT int zanthelOpenDic();
// Reads the lines of `field` into their chosen lists: 1 or more done.
// Here 0 (not read), with the field unchanged.
QUVEL_C_EXPORT int zanthelRecognizeFld(const CPICT_INFO* image, Fld* field);
