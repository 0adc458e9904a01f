#pragma once
// The system templates ready for use, "brevik10blue.idx": the records of
// brevik10blue.lin with the load fixes made (a shape mask of 0 made every
// shape class, a norm of 0.0 computed), derived from the finished template
// file by the builder's index step and sealed in dict.version, so that
// opening the set maps it and uses the templates in place instead of
// parsing some 9 MB of records into the heap at every start.
//
// Layout (little-endian):
//   0   8          "BluTplIx"
//   8   u32        version, 1
//   12  u32 T      templates
//   16  u64        size of brevik10blue.lin
//   24  u32        CRC-32 of brevik10blue.lin
//   28  36 x 0
//   64  T x 220    the templates as stored (dictionary_records.h), fixed
//
// The reader trusts no number: the size must follow from T, T from the
// template file's size, that size and its CRC-32 from its seal, and every
// record must be one the parse would give: its norm finite and not
// negative, its parameters finite, its shape mask not 0.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/set_manifest.h"
#include "recog_jpn/dictionary_records.h"

namespace quvel::kestrun {

inline constexpr char kTemplateIndexName[] = "brevik10blue.idx";
inline constexpr std::uint32_t kTemplateIndexVersion = 1;
inline constexpr std::size_t kTemplateIndexHeaderBytes = 64;

// Whether this host can use the stored records in place (the stored record
// is the in-memory one); elsewhere the template file is parsed.
bool templateIndexUsableInPlace();

// The fixed templates of a template file of `templateFileSize` bytes and
// CRC-32 `templateFileCrc`, parsed with the load fixes made.
std::vector<std::uint8_t> templateIndexBytes(std::span<const CharTemplate> fixed, std::uint64_t templateFileSize,
                                             std::uint32_t templateFileCrc);

// The tag of the records' check among the seal verdicts (seal_verdicts.h).
inline constexpr std::uint32_t kTemplateIndexCheck = 0x49'4c'50'54;  // "TPLI"

// Checks index bytes against the template file's seal and points
// `templates` into them. True when they are sound (see above); with
// ContentCheck::kKnownSound the records are taken as sound (an earlier
// check of the same file found them so) and only the layout is checked.
[[nodiscard]] bool checkTemplateIndex(std::span<const std::uint8_t> bytes, const FileSeal& templateFileSeal,
                                      std::span<const CharTemplate>& templates,
                                      ContentCheck records = ContentCheck::kMake);

}  // namespace quvel::kestrun
