#include "recog_jpn/cluster_tree.h"

#include <algorithm>

#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

std::int64_t recordCount(std::size_t bytes, std::size_t recordSize) {
  if (bytes % recordSize != 0) return -1;
  const std::size_t count = bytes / recordSize;
  if (count > 0x7FFFFFFFu) return -1;
  return static_cast<std::int64_t>(count);
}

std::int16_t readCentroidFile(const std::string& path, alloc::AllocArray<CentroidRecord>& out) {
  out.reset();
  FileBytes file;
  if (const auto status = file.read(path); status != kRcgOk) return status;
  const std::int64_t count = recordCount(file.size(), kCentroidRecordSize);
  if (count < 0) return kRcgBadFile;
  if (!out.allocate(static_cast<std::size_t>(count))) return kRcgNoMemoryLoading;
  const std::uint8_t* p = file.bytes().data();
  for (std::size_t i = 0; i < out.size(); ++i, p += kCentroidRecordSize) {
    out[i] = parseCentroidRecord(p);
    // Links name centroids by id, and the search finds them by index.
    if (out[i].id != i) {
      out.reset();
      return kRcgBadFile;
    }
  }
  return kRcgOk;
}

std::int16_t parseLinks(std::span<const std::uint8_t> bytes, alloc::AllocArray<ClusterLink>& out,
                        std::size_t& count) {
  out.reset();
  count = 0;
  const std::int64_t n = recordCount(bytes.size(), kClusterLinkSize);
  if (n < 0) return kRcgBadFile;
  if (!out.allocate(static_cast<std::size_t>(n) + 1)) return kRcgNoMemoryLoading;
  count = static_cast<std::size_t>(n);
  for (std::size_t i = 0; i < count; ++i) out[i] = parseClusterLink(bytes.data() + i * kClusterLinkSize);
  out[count] = kLinkEndMark;
  return kRcgOk;
}

std::int16_t readLinkFile(const std::string& path, std::size_t parentCount, std::size_t childCount,
                          LinkTable& out) {
  out.reset();
  FileBytes file;
  if (const auto status = file.read(path); status != kRcgOk) return status;
  std::size_t count = 0;
  if (const auto status = parseLinks(file.bytes(), out.links, count); status != kRcgOk) return status;
  for (std::size_t i = 0; i < count; ++i) {
    const ClusterLink& l = out.links[i];
    if (l.parent >= parentCount || l.child >= childCount || (l.flags & kLinkLearned) != 0) {
      out.reset();
      return kRcgBadFile;
    }
  }
  out.count = count;
  sortLinksByParent(out.links.span().first(count));
  if (!buildParentIndex(out.links.span().first(count), parentCount, out.parentIndex)) {
    out.reset();
    return kRcgNoMemoryLoading;
  }
  return kRcgOk;
}

std::int16_t readTemplateFile(const std::string& path, alloc::AllocArray<CharTemplate>& out) {
  out.reset();
  FileBytes file;
  if (const auto status = file.read(path); status != kRcgOk) return status;
  const std::int64_t count = recordCount(file.size(), kCharTemplateSize);
  if (count < 0) return kRcgBadFile;
  if (!out.allocate(static_cast<std::size_t>(count))) return kRcgNoMemoryLoading;
  const std::uint8_t* p = file.bytes().data();
  for (auto& t : out) {
    t = parseCharTemplate(p);
    applyTemplateLoadFixes(t);
    p += kCharTemplateSize;
  }
  return kRcgOk;
}

void sortLinksByParent(std::span<ClusterLink> links) {
  std::stable_sort(links.begin(), links.end(),
                   [](const ClusterLink& a, const ClusterLink& b) { return a.parent < b.parent; });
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

}  // namespace quvel::kestrun
