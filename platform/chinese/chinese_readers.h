#pragma once
// The Chinese and Korean readers that line recognition hands fields to in
// its Chinese modes, on Tesseract: the settings reader (mode, direction,
// its folder) and the box and field reader.
//
// Modes: 0 off (the Japanese recogniser reads), 100 simplified Chinese, 200
// traditional Chinese, 300 Hangul. A mode reads with Tesseract's language
// data of Debian's packs in Tesseract's tessdata folder ($TESSDATA_PREFIX,
// else /usr/share/tesseract-ocr/5/tessdata): chi_sim and chi_sim_vert
// (tesseract-ocr-chi-sim, tesseract-ocr-chi-sim-vert), chi_tra and
// chi_tra_vert (tesseract-ocr-chi-tra, -chi-tra-vert), kor and kor_vert
// (tesseract-ocr-kor, -kor-vert). A mode whose data is missing is refused,
// and the refusal names the missing packages once (quellinTakeMessage).
//
// Codes are 16-bit values of the mode's code page
// (platform/base/code_pages.h); distances lie on the Japanese recogniser's
// scale, mapped from Tesseract's confidences (chinese_distances.h). One Tesseract instance per language
// data, started on first use, serves every call on the caller's thread.

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Statuses.
enum : int {
  kChineseOk = 0,
  kChineseNotAvailable = -1,  // the mode's language data is missing
  kChineseNoMemory = -111,
  kChineseBadData = -128,     // a file of the Chinese folder is broken
  kChineseBadArgument = -150,
};

// Selects the reading mode: 0 off, 100 simplified, 200 traditional
// Chinese, 300 Hangul. kChineseOk; kChineseNotAvailable (the mode in force
// stays) when the mode's language data is missing; kChineseBadArgument for
// any other value.
QUVEL_C_EXPORT int quellinSetLanguage(int mode);
// Opens the Chinese folder (CP932 path or null). The folder holds the
// readers' own settings, not Tesseract's data: a distance map
// "distance.lin" (platform/ferrisk/distance_map.h; its language list is not
// used) replaces the built-in one when present. kChineseOk, also when there
// is no folder or map; kChineseBadData when the map is broken (the built-in
// one stays).
QUVEL_C_EXPORT int quellinOpenDic(const char* folder);
// The writing direction of the boxes that follow: 0 horizontal, 1
// vertical. kChineseOk or kChineseBadArgument.
QUVEL_C_EXPORT int quellinSetDirection(int direction);
// The text naming the packages a refused mode misses (CP932), the first
// time it is asked after the refusal; null otherwise.
QUVEL_C_EXPORT const char* quellinTakeMessage(void);
// Opens the box and field reader. kChineseOk (its Tesseract instances start
// on first use).
QUVEL_C_EXPORT int zanthelOpenDic(void);
// Reads the single character in box's rectangle of the 1-bit page into the
// box's candidates (up to ten), in the mode and direction in force. 1 (a
// box where nothing is read keeps no candidate, with a high distance); 0
// when the mode is off or the reader cannot start. The line is not used.
QUVEL_C_EXPORT short zanthelRecognizeBox(const CPICT_INFO* image, Recg* box, const TextLine* line);
// Reads every line of `field` (direction 0 horizontal, any other vertical)
// into the line's chosen list: character boxes in page coordinates with up
// to ten candidates, in Hangul a space box between words. 1 read; 0 when
// the mode is off or the reader cannot start (the field unchanged); -111
// out of memory.
QUVEL_C_EXPORT int zanthelRecognizeFld(const CPICT_INFO* image, Fld* field);

namespace quvel::chinese {
// The tessdata folder the modes' data is looked for in; empty goes back to
// $TESSDATA_PREFIX or Debian's folder. Takes effect at the next mode set.
QUVEL_EXPORT void setTessdataFolder(const char* folder);
}  // namespace quvel::chinese
