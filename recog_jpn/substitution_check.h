#pragma once
// The substitution-check mode: which replacements of a box's reading are
// allowed (SetPostProcMode, CheckValidCode in kestrun.h), and the fixed
// tables of look-alike codes it consults.

#include <cstdint>

namespace quvel::kestrun {

// Bits of the substitution-check mode.
enum : std::uint32_t {
  kSubstitutionCaseBit = 0x1,         // full-width letters differing only in size
  kSubstitutionKanaBit = 0x2,         // small and large kana
  kSubstitutionPunctuationBit = 0x4,  // any punctuation target
  kSubstitutionUserPairsBit = 0x2000,
  kSubstitutionCheckingBit = 0x8000,
};

// True when (a, b) is a fixed case pair, or kana pair, in either order.
bool isCasePair(std::uint16_t a, std::uint16_t b);
bool isKanaPair(std::uint16_t a, std::uint16_t b);
// True when `code` is one of the punctuation targets.
bool isPunctuationTarget(std::uint16_t code);

}  // namespace quvel::kestrun
