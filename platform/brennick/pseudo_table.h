#pragma once
// The pseudo-code table "transTbl.lin": which pseudo code stands for which
// string of character codes. Learning gives a pattern of several characters
// one pseudo code (a code below 0x8000); this table turns it back.
//
// Stored form (little-endian), 12 + 24 x N bytes exactly:
//   0  4 bytes  magic "QVPT"
//   4  u16      format version, 1
//   6  u16      reserved, 0
//   8  u32      N, the number of entries (at most 32767)
//   12 N x 24   entries:
//        0  u16      pseudo code, 0x0001..0x7FFF, each at most once
//        2  u16      length n of the string, 1..10
//        4  10 x u16 the string's codes, each 0x8140 or above; the slots
//                    after the first n are 0
// An empty table (N = 0) is valid.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace quvel::brennick {

inline constexpr std::size_t kPseudoHeaderSize = 12;
inline constexpr std::size_t kPseudoEntrySize = 24;
inline constexpr std::size_t kPseudoMaxCodes = 10;
inline constexpr std::uint16_t kPseudoTableVersion = 1;
inline constexpr std::uint16_t kPseudoCodeFirst = 0x0001;
inline constexpr std::uint16_t kPseudoCodeLast = 0x7FFF;
inline constexpr std::uint16_t kNoPseudoCode = 0xFFFF;

struct PseudoCodeEntry {
  std::uint16_t code = 0;
  std::uint16_t length = 0;
  std::array<std::uint16_t, kPseudoMaxCodes> codes{};

  friend bool operator==(const PseudoCodeEntry&, const PseudoCodeEntry&) = default;
};

constexpr bool isPseudoCode(std::uint16_t code) { return code >= kPseudoCodeFirst && code <= kPseudoCodeLast; }

// True when one entry keeps the rules above.
QUVEL_EXPORT bool isValidPseudoEntry(const PseudoCodeEntry& entry);

// One entry's stored form (kPseudoEntrySize bytes), read from `p` or
// appended to `out`.
QUVEL_EXPORT PseudoCodeEntry readPseudoEntry(const std::uint8_t* p);
QUVEL_EXPORT void appendPseudoEntry(std::vector<std::uint8_t>& out, const PseudoCodeEntry& entry);

// Parses a whole table. Returns 1 and the entries in file order, or -123
// (kBrennickMalformed) with `out` empty when any rule above is broken.
QUVEL_EXPORT std::int16_t parsePseudoTable(std::span<const std::uint8_t> bytes, std::vector<PseudoCodeEntry>& out);
// The stored form of the entries. The entries must keep the rules above.
QUVEL_EXPORT std::vector<std::uint8_t> serialisePseudoTable(std::span<const PseudoCodeEntry> entries);
// Reads a table file: 1; -121 it cannot be opened or read; -123 malformed.
QUVEL_EXPORT std::int16_t readPseudoTableFile(const std::string& path, std::vector<PseudoCodeEntry>& out);
// Writes a table file through a temporary file in the same folder that
// replaces it when complete. 1, -121 when it cannot be written, -123 when an
// entry breaks the rules.
QUVEL_EXPORT std::int16_t writePseudoTableFile(const std::string& path, std::span<const PseudoCodeEntry> entries);

// The table loaded by initCommonData, ascending by pseudo code (empty before
// and after freeCommonData).
QUVEL_EXPORT const std::vector<PseudoCodeEntry>& commonPseudoTable();
// The loaded entry of a pseudo code, or null.
QUVEL_EXPORT const PseudoCodeEntry* findCommonPseudoCode(std::uint16_t code);

}  // namespace quvel::brennick
