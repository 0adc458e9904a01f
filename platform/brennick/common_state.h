#pragma once
// The shared state of the common recogniser library (common_state.cpp):
// - RcgCommon and rcg__, the shared recognition state;
// - initCommonData, getCommonDataReady, freeCommonData: the common data (the
//   pseudo-code table and the recogniser's dictionary arrays);
// - the per-code tables (attribute bits kAttr*, width and height rates) and
//   the character-kind map in use.
// All of it is process-wide and not thread-safe.

#include <cstdint>

#include "platform/base/export.h"

// The shared recognition state. The recogniser's line driver writes the
// field and line figures into it, the line statistics add their results,
// and the context corrections read them. The byte offsets of the original
// 32-bit layout name the fields; this is the native record of this build
// and is never stored.
struct RcgCommon {
  std::int32_t reserved0 = 0;             // 0: not used
  std::int16_t direction = 0;             // 4: 0 horizontal, 1 vertical
  std::uint16_t kindRestriction = 0;      // 6: the field's first kind mask; non-zero = restricted
  float fieldCharWidth = 0;               // 8: the field's character model, as given
  float fieldCharHeight = 0;              // 12
  float fieldRefHeight = 0;               // 16
  float stdWidth = 0;                     // 20: the line's standard width
  float stdHeight = 0;                    // 24: the line's standard height
  float stdGap = 0;                       // 28
  float stdPitch = 0;                     // 32
  float meanWidth = 0;                    // 36: trimmed mean box width of the line
  float meanHeight = 0;                   // 40
  std::uint32_t reserved44 = 0;           // 44: cleared per line
  float centreSlope = 0;                  // 48: fitted centre line
  float centreOffset = 0;                 // 52
  float fitResidual = 0;                  // 56
  std::int16_t fitCount = 0;              // 60: points of the fit, -1 below 3
  char* greenLinkPath = nullptr;          // 64: the recogniser's path buffers (it owns them)
  char* userTemplatePath = nullptr;       // 68
  char* userIndexPath = nullptr;          // 72
  std::int16_t latinCount = 0;            // 80: full-width Latin letters and digits
  std::int16_t capitalHeight = 0;         // 82
  std::int16_t smallLetterHeight = 0;     // 84
  std::int16_t kanaHeight = 0;            // 86
  std::int16_t kanaWidth = 0;             // 88
  std::int16_t japaneseCount = 0;         // 90
};

// Bits of the character attribute table (one 32-bit word per code).
enum : std::uint32_t {
  kAttrSmallMark = 0x04,        // punctuation or mark that is always small (、。・ quotes ...)
  kAttrBarRuleExempt = 0x10,    // tall thin glyph that is not a bar (brackets, ！, ｌ ...)
  kAttrKatakanaContext = 0x200, // katakana or a look-alike judged by the katakana word check
};

// The shared recognition state.
QUVEL_C_EXPORT RcgCommon rcg__;

// Loads the common data: the pseudo-code table `transTblPath` (format in
// pseudo_table.h; new pseudo codes are saved back to it, so it must lie in
// a writable folder for learning). templates/fineClasses are the recogniser's loaded
// dictionary arrays, borrowed until freeCommonData. Returns 1 ready;
// -121 the table cannot be read; -123 it is malformed; -110 out of memory;
// 0 bad arguments. After a failure the data reports 2 until freed.
QUVEL_C_EXPORT std::int16_t initCommonData(const char* transTblPath, const void* templates, std::int32_t templateCount,
                                          const void* fineClasses, std::int32_t classCount, std::int16_t mode);
// 0 nothing loaded, 1 ready, 2 a failed load that must be freed first.
QUVEL_C_EXPORT std::int16_t getCommonDataReady();
// Frees the common data; the per-code tables stay.
QUVEL_C_EXPORT void freeCommonData();

// The per-code tables, 65536 entries each, indexed by code. They live as long
// as the library; the recogniser's dictionary loader fills the rate tables.
QUVEL_C_EXPORT std::uint32_t* getCharAttrFlagTable();
QUVEL_C_EXPORT std::uint8_t* getCharWRateTable();
QUVEL_C_EXPORT std::uint8_t* getCharHRateTable();
// The current character-kind map (non-zero = the code may be a candidate).
QUVEL_C_EXPORT std::uint8_t* getRcgAttrtbl();
// The variable that holds the current map; a caller may point it at its own
// map for a while and must point it back.
QUVEL_C_EXPORT std::uint8_t** getRcgAttrTblList();
