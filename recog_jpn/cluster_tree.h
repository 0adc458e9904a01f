#pragma once
// The cluster tree's plain record files and the tables built from them:
// centroid arrays, link tables sorted by parent with their parent indexes,
// and the system template array.

#include <cstdint>
#include <span>
#include <string>

#include "platform/alloc/alloc_array.h"
#include "platform/base/set_manifest.h"
#include "recog_jpn/dictionary_records.h"

namespace quvel::kestrun {

// A parent index entry of a parent without links.
inline constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;

// The links of one level, sorted by parent ascending (the order among the
// links of one parent is not significant), followed by kLinkEndMark; and the
// parent index: entry p is the index of parent p's first link, or kNoLink.
// The index has one entry more than the level above has centroids.
struct LinkTable {
  alloc::AllocArray<ClusterLink> links;  // count + 1 records
  std::size_t count = 0;
  alloc::AllocArray<std::uint32_t> parentIndex;
  void reset() {
    links.reset();
    count = 0;
    parentIndex.reset();
  }
};

// Number of whole records in a file of `bytes` bytes, or -1 when the last
// record is cut short (or the count does not fit 32 bits).
std::int64_t recordCount(std::size_t bytes, std::size_t recordSize);

// The readers below compare a file that `seals` seals with its seal
// (file_bytes.h): a file of another size or CRC-32 is bad.

// Reads a centroid file. Every record's id must be its own index. Returns
// kRcgOk; kRcgCannotOpen; kRcgBadFile (no record, a partial record, a wrong
// id); kRcgNoMemoryLoading. `out` is empty on failure.
[[nodiscard]] std::int16_t readCentroidFile(const std::string& path, alloc::AllocArray<CentroidRecord>& out,
                                            const SetManifest* seals = nullptr);

// Reads the links from the centroids of one level (parentCount of them) to
// the level below (childCount centroids or templates), sorts them and
// builds the parent index. Links naming a parent or child that does not
// exist, or flagged as learned, make the file bad; so does a child no link
// reaches (of a level below with `childCount` entries; SIZE_MAX when that
// level is not read yet): the search would never reach it. Returns kRcgOk, kRcgCannotOpen, kRcgBadFile or
// kRcgNoMemoryLoading; `out` is empty on failure.
[[nodiscard]] std::int16_t readLinkFile(const std::string& path, std::size_t parentCount, std::size_t childCount,
                                        LinkTable& out, const SetManifest* seals = nullptr);

// Every link names a child below `childCount`, and every such child is
// reached by one.
[[nodiscard]] bool linksReachEveryChild(std::span<const ClusterLink> links, std::size_t childCount);

// Parses links from whole 12-byte records into count + 1 records of `out`,
// the last one the end mark. Returns kRcgOk, kRcgBadFile when `bytes` is not
// a whole number of records, or kRcgNoMemoryLoading.
[[nodiscard]] std::int16_t parseLinks(std::span<const std::uint8_t> bytes, alloc::AllocArray<ClusterLink>& out,
                                      std::size_t& count);

// Parses templates from whole 220-byte records and applies the load fixes
// to each. Returns kRcgOk, kRcgBadFile (a partial record, a norm or
// parameter that is no finite number, a negative norm) or
// kRcgNoMemoryLoading; `out` is empty on failure.
[[nodiscard]] std::int16_t parseTemplates(std::span<const std::uint8_t> bytes, alloc::AllocArray<CharTemplate>& out);

// Reads a template file and applies the load fixes to every template.
// Returns kRcgOk, kRcgCannotOpen, kRcgBadFile (as parseTemplates, or no
// template at all) or kRcgNoMemoryLoading; `out` is empty on failure.
[[nodiscard]] std::int16_t readTemplateFile(const std::string& path, alloc::AllocArray<CharTemplate>& out,
                                            const SetManifest* seals = nullptr);

// Sorts the first `count` links by parent, ascending, keeping the order of
// equal parents, and builds their parent index (as buildParentIndex).
// `offsets`, when given, holds one value per link, which moves with its
// link. Linear in the links and parents when every parent is below
// parentCount (the readers check that first). False when out of memory.
[[nodiscard]] bool sortLinksAndIndexParents(alloc::AllocArray<ClusterLink>& links, std::size_t count,
                                            alloc::AllocArray<std::uint32_t>* offsets, std::size_t parentCount,
                                            alloc::AllocArray<std::uint32_t>& index);

// Builds the parent index of links sorted by parent: parentCount + 1
// entries. False when out of memory.
[[nodiscard]] bool buildParentIndex(std::span<const ClusterLink> sorted, std::size_t parentCount,
                                    alloc::AllocArray<std::uint32_t>& index);

}  // namespace quvel::kestrun
