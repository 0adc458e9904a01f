#pragma once
// pellory: the multi-valued classifier of the Japanese recogniser, which
// reads grey page images.
//
// No such classifier exists on this platform. Its dictionary opens (there is
// nothing to read) and it reports itself not available: a classification
// returns no candidate, and the engine modes that rely on it report so.

#include <cstdint>

#include "platform/base/export.h"

struct CPICT_INFO;

// Statuses.
enum : std::int16_t {
  kPelloryOk = 1,
  kPelloryNotAvailable = 0,
};

// Sets the classifier's dictionary folder (copied; null counts as empty).
// Returns 1.
QUVEL_C_EXPORT std::int16_t SetMVDicPath(const char* folder);
// Opens the dictionary of the folder set last. Returns 1.
QUVEL_C_EXPORT std::int16_t OpenMVDic(void);
// Closes it. Returns 1; closing a closed dictionary does nothing.
QUVEL_C_EXPORT std::int16_t CloseMVDic(void);
// 1 when the classifier can classify, else 0 (always 0 here).
QUVEL_C_EXPORT std::int16_t IsMVClassifierAvailable(void);
// Classifies the box x1..x2, y1..y2 of a grey page into up to 10 codes with
// distances, best first. Returns the number of candidates written; 0 here,
// where the classifier is not available.
QUVEL_C_EXPORT std::int16_t CharClassificationMultiValued(const CPICT_INFO* greyPage, std::int32_t x1, std::int32_t y1,
                                                          std::int32_t x2, std::int32_t y2, std::uint16_t codes[10],
                                                          std::int32_t distances[10], const std::uint8_t* kindMap,
                                                          std::int32_t directionMask);
