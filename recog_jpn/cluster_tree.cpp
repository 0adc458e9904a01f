#include "recog_jpn/cluster_tree.h"

#include <algorithm>
#include <cmath>

#include <utility>
#include <vector>

#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

std::int64_t recordCount(std::size_t bytes, std::size_t recordSize) {
  if (bytes % recordSize != 0) return -1;
  const std::size_t count = bytes / recordSize;
  if (count > 0x7FFFFFFFu) return -1;
  return static_cast<std::int64_t>(count);
}

namespace {

// Parses a file of whole records: parse(record bytes, value) for each, which
// may refuse a record. kRcgOk, kRcgBadFile (a cut record or a refused one)
// or kRcgNoMemoryLoading; `out` holds `spare` zeroed values more than the
// file has records, and is empty on failure.
template <typename T, typename Parse>
std::int16_t parseRecords(std::span<const std::uint8_t> bytes, std::size_t recordSize, std::size_t spare,
                          alloc::AllocArray<T>& out, Parse parse) {
  out.reset();
  const std::int64_t count = recordCount(bytes.size(), recordSize);
  if (count < 0) return kRcgBadFile;
  if (!out.allocate(static_cast<std::size_t>(count) + spare)) return kRcgNoMemoryLoading;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    if (!parse(bytes.data() + i * recordSize, i, out[i])) {
      out.reset();
      return kRcgBadFile;
    }
  }
  return kRcgOk;
}

// Reads the file and parses it; `out` is empty on any failure.
template <typename Parse, typename Out>
std::int16_t readAndParse(const std::string& path, const SetManifest* seals, Out& out, Parse parse) {
  out.reset();
  FileBytes file;
  if (const auto status = file.read(path, SIZE_MAX, seals); status != kRcgOk) return status;
  // A file without one record is no dictionary of the set.
  const auto status = file.size() == 0 ? std::int16_t{kRcgBadFile} : parse(file.bytes());
  if (status != kRcgOk) out.reset();
  return status;
}

bool isFinite(float v) { return std::isfinite(v); }

}  // namespace

std::int16_t readCentroidFile(const std::string& path, alloc::AllocArray<CentroidRecord>& out,
                              const SetManifest* seals) {
  return readAndParse(path, seals, out, [&](std::span<const std::uint8_t> bytes) {
    return parseRecords(bytes, kCentroidRecordSize, 0, out,
                        [](const std::uint8_t* p, std::size_t i, CentroidRecord& r) {
                          r = parseCentroidRecord(p);
                          // Links name centroids by id, and the search finds them by index.
                          return r.id == i;
                        });
  });
}

std::int16_t parseLinks(std::span<const std::uint8_t> bytes, alloc::AllocArray<ClusterLink>& out, std::size_t& count) {
  count = 0;
  const auto status =
      parseRecords(bytes, kClusterLinkSize, 1, out, [](const std::uint8_t* p, std::size_t, ClusterLink& l) {
        l = parseClusterLink(p);
        return true;
      });
  if (status != kRcgOk) return status;
  count = out.size() - 1;
  out[count] = kLinkEndMark;
  return kRcgOk;
}

bool linksReachEveryChild(std::span<const ClusterLink> links, std::size_t childCount) {
  std::vector<std::uint8_t> seen(childCount);
  for (const ClusterLink& l : links) {
    if (l.child >= childCount) return false;
    seen[l.child] = 1;
  }
  return std::find(seen.begin(), seen.end(), std::uint8_t{0}) == seen.end();
}

std::int16_t readLinkFile(const std::string& path, std::size_t parentCount, std::size_t childCount, LinkTable& out,
                          const SetManifest* seals) {
  out.reset();
  std::size_t count = 0;
  if (const auto status =
          readAndParse(path, seals, out, [&](std::span<const std::uint8_t> bytes) { return parseLinks(bytes, out.links, count); });
      status != kRcgOk)
    return status;
  for (std::size_t i = 0; i < count; ++i) {
    const ClusterLink& l = out.links[i];
    if (l.parent >= parentCount || l.child >= childCount || (l.flags & kLinkLearned) != 0) {
      out.reset();
      return kRcgBadFile;
    }
  }
  if (childCount != SIZE_MAX && !linksReachEveryChild(out.links.span().first(count), childCount)) {
    out.reset();
    return kRcgBadFile;
  }
  out.count = count;
  if (!sortLinksAndIndexParents(out.links, count, nullptr, parentCount, out.parentIndex)) {
    out.reset();
    return kRcgNoMemoryLoading;
  }
  return kRcgOk;
}

std::int16_t parseTemplates(std::span<const std::uint8_t> bytes, alloc::AllocArray<CharTemplate>& out) {
  return parseRecords(bytes, kCharTemplateSize, 0, out, [](const std::uint8_t* p, std::size_t, CharTemplate& t) {
    t = parseCharTemplate(p);
    if (!isFinite(t.norm) || t.norm < 0.0f || !isFinite(t.param1) || !isFinite(t.param2)) return false;
    applyTemplateLoadFixes(t);
    return true;
  });
}

std::int16_t readTemplateFile(const std::string& path, alloc::AllocArray<CharTemplate>& out,
                              const SetManifest* seals) {
  return readAndParse(path, seals, out, [&](std::span<const std::uint8_t> bytes) { return parseTemplates(bytes, out); });
}

bool buildParentIndex(std::span<const ClusterLink> sorted, std::size_t parentCount,
                      alloc::AllocArray<std::uint32_t>& index) {
  if (!index.allocate(parentCount + 1)) return false;
  std::fill(index.begin(), index.end(), kNoLink);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i == 0 || sorted[i].parent != sorted[i - 1].parent) {
      if (sorted[i].parent < index.size()) index[sorted[i].parent] = static_cast<std::uint32_t>(i);
    }
  }
  return true;
}

namespace {

// Puts link i (and its offset) at place(i) of new arrays, which then replace
// the old ones; place is called once for each link, in order. What follows
// the first `count` links (the end mark) stays behind them.
template <typename Place>
bool placeLinks(alloc::AllocArray<ClusterLink>& links, std::size_t count, alloc::AllocArray<std::uint32_t>* offsets,
                Place place) {
  alloc::AllocArray<ClusterLink> placedLinks;
  alloc::AllocArray<std::uint32_t> placedOffsets;
  if (!placedLinks.allocate(links.size()) || (offsets && !placedOffsets.allocate(offsets->size()))) return false;
  std::copy(links.begin() + count, links.end(), placedLinks.begin() + count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = place(i);
    placedLinks[at] = links[i];
    if (offsets) placedOffsets[at] = (*offsets)[i];
  }
  links = std::move(placedLinks);
  if (offsets) *offsets = std::move(placedOffsets);
  return true;
}

}  // namespace

bool sortLinksAndIndexParents(alloc::AllocArray<ClusterLink>& links, std::size_t count,
                              alloc::AllocArray<std::uint32_t>* offsets, std::size_t parentCount,
                              alloc::AllocArray<std::uint32_t>& index) {
  const std::span<const ClusterLink> unsorted = links.span().first(count);
  const bool parentsInRange =
      std::all_of(unsorted.begin(), unsorted.end(), [&](const ClusterLink& l) { return l.parent < parentCount; });
  if (!parentsInRange || count > 0xFFFFFFFFu) {
    // Not met by what the readers accept; kept correct all the same.
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return unsorted[a].parent < unsorted[b].parent; });
    std::vector<std::uint32_t> at(count);
    for (std::size_t i = 0; i < count; ++i) at[order[i]] = static_cast<std::uint32_t>(i);
    return placeLinks(links, count, offsets, [&](std::size_t i) { return at[i]; }) &&
           buildParentIndex(links.span().first(count), parentCount, index);
  }
  // A counting sort: each parent's links go, in their order, behind those
  // of the parents before it; where the first goes is the parent's entry of
  // the index.
  if (!index.allocate(parentCount + 1)) return false;
  for (const ClusterLink& l : unsorted) ++index[l.parent];
  std::vector<std::uint32_t> next(parentCount);
  std::uint32_t start = 0;
  for (std::size_t p = 0; p < parentCount; ++p) {
    const std::uint32_t n = index[p];
    index[p] = n == 0 ? kNoLink : start;
    next[p] = start;
    start += n;
  }
  index[parentCount] = kNoLink;
  return placeLinks(links, count, offsets, [&](std::size_t i) { return next[links[i].parent]++; });
}

}  // namespace quvel::kestrun
