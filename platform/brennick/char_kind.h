#pragma once
// The character-kind filter (char_kind.cpp): which codes the recogniser may
// answer with.
// - kKind* bits of a kind mask and the code range of a kind table file;
// - setRecogCharKind: builds the kind map and makes it current;
// - SetCharspecFilename, SetSysCharspecFilename, UpdateCharSpecTable: the
//   user and system kind table files;
// - GetDefaultRcgCharSpec: the default recognition targets;
// - kindMapGeneration: counts the builds of the kind map.

#include <cstdint>

#include "platform/base/export.h"

// Bits of a character-kind mask: the kinds a field may be recognised as.
enum : std::uint16_t {
  kKindHiragana = 1,
  kKindKatakana = 2,
  kKindKanji = 4,
  kKindDigit = 8,
  kKindLetter = 16,
  kKindSymbol = 32,
  kKindAll = 63,
  kKindTable = 128,  // use the character-kind table whose index is the second mask
};

// Codes of a character-kind table file: one flag per code from 0x8141 to
// 0xEAA5; the flag of 0x8140 is never stored.
inline constexpr std::uint16_t kKindTableFirstCode = 0x8140;
inline constexpr std::uint16_t kKindTableLastCode = 0xEAA5;
inline constexpr std::int32_t kKindTableFlagCount = kKindTableLastCode - kKindTableFirstCode + 1;  // 26982

// Builds this library's kind map from a kind mask and, with kKindTable, the
// index of a character-kind table (positive: a user table, negative: a system
// table), and makes it current. Returns 1; -121 the table file cannot be
// read; -128 it has the wrong size; -5 a flag is neither 0 nor 1.
QUVEL_C_EXPORT std::int16_t setRecogCharKind(std::uint16_t mask, std::uint16_t tableIndex);
// Base names of the user and system character-kind tables ("<folder>/Charkind");
// user table n is "<base>00012", system table n is "<base>@00012".
// Returns 1, or 0 for a null name.
QUVEL_C_EXPORT std::int16_t SetCharspecFilename(const char* baseName);
QUVEL_C_EXPORT std::int16_t SetSysCharspecFilename(const char* baseName);
// A user table changed on disk: forget it, and rebuild the current map when
// it came from that table. Returns 1, or the status of the rebuild.
QUVEL_C_EXPORT std::int16_t UpdateCharSpecTable(std::int16_t tableIndex);
// Fills `length` flags for the codes from 0x8140 on with the default
// recognition targets: 1 for every JIS X 0208 character, 0 elsewhere and for
// the ideographic space. Returns 1, or 0 for a null buffer or length < 1.
QUVEL_C_EXPORT std::int16_t GetDefaultRcgCharSpec(std::uint8_t* flags, std::int32_t length);

namespace quvel::brennick {
// How many times this library's kind map was built or rebuilt: a map found
// at the same address with the same generation holds the same codes, unless
// a caller wrote into it directly.
QUVEL_EXPORT std::uint64_t kindMapGeneration();
}  // namespace quvel::brennick
