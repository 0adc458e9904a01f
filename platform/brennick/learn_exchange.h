#pragma once
// The learning exchange file: a user's learned character patterns packed
// into one file, to be kept or carried to another installation
// (exportUserLearnDic, importUserLearnDic).
//
// It holds the user learning dictionary's two files record for record and
// the strings of the pseudo codes its templates use, because pseudo codes
// are numbered per installation: the import gives each string the pseudo
// code of the importing installation's table. The feature version says
// which feature code computed the templates; another version is refused.
//
// Stored form (little-endian), exactly 28 + 220 T + 12 L + 24 S bytes:
//   0   4 bytes  magic "QVLX"
//   4   u16      format version, 1
//   6   u16      reserved, 0
//   8   u32      feature version (kFeatureVersion of the writer)
//   12  u32      T, templates (at most kMaxLearnTemplates)
//   16  u32      L, links (at most kMaxLearnLinks)
//   20  u32      S, pseudo-code strings (at most 32767)
//   24  u32      reserved, 0
//   28  T x 220  the template file's records, as stored there
//       L x 12   the index file's records, as stored there; each link's
//                child (offset 8) is a template index below T
//       S x 24   one entry per pseudo code used, in the layout of the
//                pseudo-code table's entries (pseudo_table.h); every
//                template flagged 0x20 (offset 7) that is not deleted
//                (0x2000 in its flags) has its code among them

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/export.h"
#include "platform/brennick/pseudo_table.h"

namespace quvel::brennick {

inline constexpr std::size_t kExchangeHeaderSize = 28;
inline constexpr std::uint16_t kExchangeFormatVersion = 1;
inline constexpr std::size_t kTemplateRecordSize = 220;
inline constexpr std::size_t kLinkRecordSize = 12;
inline constexpr std::uint32_t kMaxLearnTemplates = 100000;
inline constexpr std::uint32_t kMaxLearnLinks = 8 * kMaxLearnTemplates;

// Fields of the stored records that the exchange reads.
inline constexpr std::size_t kTemplateFlagsOffset = 0;      // u32: 0x2000 deleted
inline constexpr std::size_t kTemplateCodeOffset = 4;       // u16
inline constexpr std::size_t kTemplateFlagByteOffset = 7;   // u8: 0x20 pseudo code
inline constexpr std::size_t kLinkChildOffset = 8;          // u32
inline constexpr std::uint32_t kTemplateDeleted = 0x2000;
inline constexpr std::uint8_t kTemplatePseudoCode = 0x20;

struct LearnExchange {
  std::uint32_t featureVersion = 0;
  std::vector<std::uint8_t> templates;  // T x 220 bytes
  std::vector<std::uint8_t> links;      // L x 12 bytes
  std::vector<PseudoCodeEntry> strings;
};

// The stored form of an exchange.
QUVEL_EXPORT std::vector<std::uint8_t> serialiseLearnExchange(const LearnExchange& exchange);
// Parses and checks a whole exchange file (every rule above but the feature
// version, which the import compares). Returns 1, or -123 with `out` empty.
QUVEL_EXPORT std::int16_t parseLearnExchange(std::span<const std::uint8_t> bytes, LearnExchange& out);

}  // namespace quvel::brennick
