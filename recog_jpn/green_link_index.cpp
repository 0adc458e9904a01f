/*
 * Writes and reads an index file that holds cluster links sorted by parent, closed by an end mark,
 * and after them a table giving each parent's first link. greenLinkIndexBytes builds the file's
 * bytes from unsorted links, and checkGreenLinkIndex accepts such bytes and returns views into
 * them without copying. readGreenLinkIndex joins the steps of loading: it finds the file's seal,
 * reads the file, checks it and hands it with its views to the table. The views point into the
 * file's bytes, so they are valid only while those bytes stay where they are.
 */
#include "recog_jpn/green_link_index.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/base/byte_order.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

constexpr char kMagic[8] = {'G', 'r', 'n', 'L', 'n', 'k', 'I', 'x'};
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kLinkCountAt = 12;
constexpr std::size_t kParentCountAt = 16;
constexpr std::size_t kChildCountAt = 20;
constexpr std::size_t kLinkFileSizeAt = 24;
constexpr std::size_t kLinkFileCrcAt = 32;

// The stored link record is the in-memory one on a little-endian host.
constexpr bool kInPlace = std::endian::native == std::endian::little && sizeof(ClusterLink) == kClusterLinkSize &&
                          offsetof(ClusterLink, flags) == 0 && offsetof(ClusterLink, reserved) == 2 &&
                          offsetof(ClusterLink, parent) == 4 && offsetof(ClusterLink, child) == 8 &&
                          alignof(ClusterLink) <= 8 && kGreenLinkIndexHeaderBytes % 8 == 0;

// The whole size for L links and P parents; 0 when it does not fit.
std::uint64_t indexSize(std::uint64_t links, std::uint64_t parents) {
  // Both counts go into 32-bit header fields, and with this limit the sum below stays far from
  // overflowing 64 bits.
  if (links >= 0xFFFFFFFFu || parents >= 0xFFFFFFFFu) return 0;
  // One record more than the links holds the end mark, and one entry more than the parents closes
  // the index: 1000 links and 50 parents take 1001 records and 51 entries.
  return kGreenLinkIndexHeaderBytes + (links + 1) * kClusterLinkSize + (parents + 1) * 4;
}

bool sameLink(const ClusterLink& a, const ClusterLink& b) {
  return a.flags == b.flags && a.reserved == b.reserved && a.parent == b.parent && a.child == b.child;
}

// Every link in range and not learned, sorted by parent, the parent index
// entry of each parent's first link pointing at it, and every child reached.
bool linksSound(std::span<const ClusterLink> links, std::span<const std::uint32_t> index, std::size_t childCount) {
  std::vector<std::uint8_t> reached(childCount);
  const std::size_t parents = index.size() - 1;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const ClusterLink& l = links[i];
    // This test must come first: the parent and child numbers are used as subscripts further down
    // the loop.
    if (l.parent >= parents || l.child >= childCount || (l.flags & kLinkLearned) != 0) return false;
    // For links with parents 2, 2, 5 the first links are 0 and 2, so index[2] must be 0 and
    // index[5] must be 2.
    const bool first = i == 0 || l.parent != links[i - 1].parent;
    // Comparing neighbours is enough for the whole order, and it keeps the links of one parent
    // together: a parent that came back later would show up as a decrease.
    if (i > 0 && l.parent < links[i - 1].parent) return false;
    if (first && index[l.parent] != i) return false;
    reached[l.child] = 1;
  }
  return std::find(reached.begin(), reached.end(), std::uint8_t{0}) == reached.end();
}

// Every index entry naming a link names the first link of its parent (the
// links checked, each first link has its entry: the index is the one the
// links give).
bool indexSound(std::span<const ClusterLink> links, std::span<const std::uint32_t> index) {
  const std::size_t parents = index.size() - 1;
  for (std::size_t p = 0; p < parents; ++p) {
    const std::uint32_t at = index[p];
    if (at == kNoLink) continue;
    // This catches an entry of a parent without links that names another parent's link. That a
    // named link is the first of its parent follows from linksSound, which therefore has to pass
    // before this function.
    if (at >= links.size() || links[at].parent != p) return false;
  }
  // The closing entry belongs to no parent and must name no link.
  return index[parents] == kNoLink;
}

}  // namespace

bool greenLinkIndexUsableInPlace() { return kInPlace; }

std::vector<std::uint8_t> greenLinkIndexBytes(std::span<const ClusterLink> links, std::size_t parentCount,
                                              std::size_t childCount, std::uint64_t linkFileSize,
                                              std::uint32_t linkFileCrc) {
  // The ranges are tested before linksReachEveryChild runs, so it gets only child numbers below
  // childCount.
  const bool accepted = std::all_of(links.begin(), links.end(),
                                    [&](const ClusterLink& l) {
                                      return l.parent < parentCount && l.child < childCount &&
                                             (l.flags & kLinkLearned) == 0;
                                    }) &&
                        linksReachEveryChild(links, childCount);
  const std::uint64_t size = indexSize(links.size(), parentCount);
  // An empty result is the sign of failure. A table without links is refused here because
  // checkGreenLinkIndex refuses a link count of 0 too.
  if (!accepted || links.empty() || size == 0 || childCount >= 0xFFFFFFFFu) return {};
  // The order the recogniser's own sort gives.
  alloc::AllocArray<ClusterLink> sorted;
  alloc::AllocArray<std::uint32_t> index;
  if (!sorted.allocate(links.size() + 1)) return {};
  std::copy(links.begin(), links.end(), sorted.begin());
  // The mark lies behind the links and outside the count given to the sort, yet the writing loop
  // below covers it, since that runs over the whole array.
  sorted[links.size()] = kLinkEndMark;
  // The index filled here must have parentCount + 1 entries: the output was sized for that many,
  // and the loop at the end writes all there are.
  if (!sortLinksAndIndexParents(sorted, links.size(), nullptr, parentCount, index)) return {};

  std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
  std::copy(std::begin(kMagic), std::end(kMagic), out.begin());
  writeLe32(out.data() + kVersionAt, kGreenLinkIndexVersion);
  writeLe32(out.data() + kLinkCountAt, static_cast<std::uint32_t>(links.size()));
  writeLe32(out.data() + kParentCountAt, static_cast<std::uint32_t>(parentCount));
  writeLe32(out.data() + kChildCountAt, static_cast<std::uint32_t>(childCount));
  writeLe64(out.data() + kLinkFileSizeAt, linkFileSize);
  writeLe32(out.data() + kLinkFileCrcAt, linkFileCrc);
  std::uint8_t* p = out.data() + kGreenLinkIndexHeaderBytes;
  for (const ClusterLink& l : sorted) {
    writeClusterLink(l, p);
    p += kClusterLinkSize;
  }
  for (std::uint32_t entry : index) {
    writeLe32(p, entry);
    p += 4;
  }
  return out;
}

bool checkGreenLinkIndex(std::span<const std::uint8_t> bytes, std::size_t parentCount, std::size_t childCount,
                         const FileSeal& linkFileSeal, std::span<const ClusterLink>& links,
                         std::span<const std::uint32_t>& index, ContentCheck content) {
  // Cleared before the first test, so that every refusal leaves both views empty.
  links = {};
  index = {};
  if (!kInPlace || bytes.size() < kGreenLinkIndexHeaderBytes) return false;
  const std::uint8_t* h = bytes.data();
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || readLe32(h + kVersionAt) != kGreenLinkIndexVersion) return false;
  const std::uint32_t linkCount = readLe32(h + kLinkCountAt);
  if (readLe32(h + kParentCountAt) != parentCount || readLe32(h + kChildCountAt) != childCount) return false;
  if (readLe64(h + kLinkFileSizeAt) != linkFileSeal.size || readLe32(h + kLinkFileCrcAt) != linkFileSeal.crc)
    return false;
  // Once the size matches, both arrays formed below lie wholly within the bytes. A 0 from
  // indexSize cannot match, as the bytes hold at least a header.
  if (linkCount == 0 || indexSize(linkCount, parentCount) != bytes.size()) return false;
  // The mapping starts on a page: the records after the header are aligned.
  const std::uint8_t* linkBytes = h + kGreenLinkIndexHeaderBytes;
  const std::uint8_t* indexBytes = linkBytes + (std::size_t{linkCount} + 1) * kClusterLinkSize;
  if (reinterpret_cast<std::uintptr_t>(h) % alignof(ClusterLink) != 0) return false;
  const std::span<const ClusterLink> stored(reinterpret_cast<const ClusterLink*>(linkBytes), std::size_t{linkCount} + 1);
  const std::span<const std::uint32_t> entries(reinterpret_cast<const std::uint32_t*>(indexBytes), parentCount + 1);
  const std::span<const ClusterLink> body = stored.first(linkCount);
  // The mark is compared even for content known to be sound.
  if (!sameLink(stored[linkCount], kLinkEndMark)) return false;
  // linksSound has to run before indexSound, which builds on its result.
  if (content == ContentCheck::kMake && (!linksSound(body, entries, childCount) || !indexSound(body, entries)))
    return false;
  // The view handed out includes the end mark, so its size is one more than the link count; only
  // the checks use the shorter body.
  links = stored;
  index = entries;
  return true;
}

std::int16_t readGreenLinkIndex(const std::string& path, const SetManifest& seals, const FileSeal& linkFileSeal,
                                std::size_t parentCount, std::size_t childCount, SystemGreenLinks& out) {
  out.reset();
  // Used in place only as the builder wrote it.
  const FileSeal* seal = seals.sealOfPath(path);
  // A path without a seal is refused before the file is read.
  if (seal == nullptr) return kRcgBadFile;
  FileBytes file;
  if (const auto status = file.read(path, SIZE_MAX, &seals); status != kRcgOk) return status;
  // An earlier verdict for this seal and file identity spares only the pass over links and index;
  // the header, size and end mark are tested again at each load.
  const ContentCheck content = contentKnownSound(seals, *seal, file.identity(), kGreenLinkIndexCheck)
                                   ? ContentCheck::kKnownSound
                                   : ContentCheck::kMake;
  std::span<const ClusterLink> links;
  std::span<const std::uint32_t> index;
  if (!checkGreenLinkIndex(file.bytes(), parentCount, childCount, linkFileSeal, links, index, content))
    return kRcgBadFile;
  // Reached only after the check has passed, so a refused file leaves no verdict behind.
  rememberContentSound(seals, *seal, file.identity(), kGreenLinkIndexCheck);
  // The mapping keeps its address when the table takes it.
  out.useMapped(file.take(), links, index);
  return kRcgOk;
}

}  // namespace quvel::kestrun
