#pragma once
// The sorted green link file "brevik10greenspl.idx": the links of
// brevik10greenspl.lin sorted by parent (stably) with their parent index,
// written by the index step of a finished set (set_indexes.h) beside the
// link file and sealed in dict.version, so that opening the set maps it and
// uses it in place instead of parsing and sorting some 870,000 links.
//
// Layout (little-endian):
//   0   8           "GrnLnkIx"
//   8   u32         version, 1
//   12  u32 L       links
//   16  u32 P       parents: the green centroids
//   20  u32 T       children: the system templates
//   24  u64         size of brevik10greenspl.lin
//   32  u32         CRC-32 of brevik10greenspl.lin
//   36  u32         0
//   40  (L+1) x 12  the links as stored in the link file (u16 flags,
//                   u16 reserved, u32 parent, u32 child), sorted by
//                   parent, the end mark last
//       (P+1) x u32 the parent index: the first link of each parent, or
//                   0xFFFFFFFF for a parent without links (and entry P)
//
// The reader trusts no number: the size must follow from L and P, P and T
// must be the set's, the link file's size and CRC-32 its seal's, and every
// link and index entry is checked before the table is used.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/set_manifest.h"
#include "recog_jpn/dictionary_records.h"
#include "recog_jpn/green_link_table.h"

namespace quvel::kestrun {

inline constexpr char kGreenLinkIndexName[] = "brevik10greenspl.idx";
inline constexpr std::uint32_t kGreenLinkIndexVersion = 1;
inline constexpr std::size_t kGreenLinkIndexHeaderBytes = 40;

// Whether this host can use the stored links in place (the stored record
// is the in-memory one); elsewhere the link file is parsed.
bool greenLinkIndexUsableInPlace();

// The index of `links` (in link file order) for a set of `parentCount`
// green centroids and `childCount` templates, whose link file has
// `linkFileSize` bytes and CRC-32 `linkFileCrc`. Empty when the recogniser
// would refuse the links (a parent or child out of range, a learned link,
// a template no link reaches): such a set gets no index.
std::vector<std::uint8_t> greenLinkIndexBytes(std::span<const ClusterLink> links, std::size_t parentCount,
                                              std::size_t childCount, std::uint64_t linkFileSize,
                                              std::uint32_t linkFileCrc);

// The tag of the links' check among the seal verdicts (seal_verdicts.h).
inline constexpr std::uint32_t kGreenLinkIndexCheck = 0x49'4e'52'47;  // "GRNI"

// Checks index bytes against the set and points `links` (L + 1 records)
// and `index` (P + 1 entries) into them. True when they are sound: the
// layout above, P and T as given, the link file's seal as `linkFileSeal`,
// every link's parent below P, child below T and not learned, the links
// sorted by parent and reaching every template, the end mark last, and
// the parent index the one the links give. With ContentCheck::kKnownSound
// the links and the parent index are taken as sound (an earlier check of
// the same file found them so) and only the layout is checked.
[[nodiscard]] bool checkGreenLinkIndex(std::span<const std::uint8_t> bytes, std::size_t parentCount,
                                       std::size_t childCount, const FileSeal& linkFileSeal,
                                       std::span<const ClusterLink>& links, std::span<const std::uint32_t>& index,
                                       ContentCheck content = ContentCheck::kMake);

// Maps the sealed index at `path` and gives it to `out` to use in place.
// kRcgOk; kRcgCannotOpen; kRcgBadFile when it differs from its seal or
// fails checkGreenLinkIndex; kRcgNoMemoryLoading. The links' check is made
// once per file and set version (kGreenLinkIndexCheck).
[[nodiscard]] std::int16_t readGreenLinkIndex(const std::string& path, const SetManifest& seals,
                                              const FileSeal& linkFileSeal, std::size_t parentCount,
                                              std::size_t childCount, SystemGreenLinks& out);

}  // namespace quvel::kestrun
