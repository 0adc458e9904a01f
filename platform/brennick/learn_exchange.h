#pragma once
// The learning exchange file (learn_exchange.cpp): a user's learned
// character patterns packed into one file, to be kept or carried to another
// installation: the exports exportUserLearnDic and importUserLearnDic, and
// the file's stored form (serialiseLearnExchange, parseLearnExchange).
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

// Packs the user learning dictionary's template file and index file with the
// strings of its pseudo codes into `exchangePath` (replaced whole). A
// template whose pseudo code the loaded table does not know is packed as
// deleted. `maxLength` is not used. Returns 1; -121 a user file cannot be
// read or the exchange file cannot be written; -123 a user file is damaged
// (not a whole number of records, too large, a link to no template); -110
// out of memory; 0 a null path.
QUVEL_C_EXPORT std::int16_t exportUserLearnDic(const char* templatePath, const char* indexPath,
                                              const char* exchangePath, std::int16_t maxLength);
// Writes the two user files from `exchangePath`, both replaced whole and
// only when everything succeeded. Pseudo codes take the numbers of the
// loaded table (getPseudoCode with `maxLength`), which gains the strings it
// lacks. Returns 1; -121 the exchange file cannot be read or a user file
// cannot be written; -123 the exchange file is malformed or made by another
// feature version; -600 a string gets no pseudo code (also when no common
// data is loaded); -110 out of memory; 0 a null path.
QUVEL_C_EXPORT std::int16_t importUserLearnDic(const char* templatePath, const char* indexPath,
                                              const char* exchangePath, std::int16_t maxLength);
