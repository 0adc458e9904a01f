// Fuzz driver of the cluster tree's record files. The input is one file,
// read as each kind the tree has: a template file (parseTemplates), a link
// file (parseLinks, and readLinkFile from a level of kLinkParents centroids
// to kLinkChildren below), a centroid file (readCentroidFile) and a sorted
// green link file (checkGreenLinkIndex, for kLinkParents green centroids
// and kLinkChildren templates, against the link file seal its header
// names) and a fixed template copy (checkTemplateIndex, against the
// template file seal its header names). What each reader accepts must keep
// the promises the coarse search walks on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/base/byte_order.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/green_link_index.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/template_index.h"

namespace {

using namespace quvel::kestrun;
using quvel::fuzz::fuzzCheck;

// The level sizes of the link file reader: those of the green level and the
// templates of the small test dictionary set, so that its link files read.
constexpr std::size_t kLinkParents = 4;
constexpr std::size_t kLinkChildren = 5;

void checkTemplates(std::span<const std::uint8_t> bytes) {
  quvel::alloc::AllocArray<CharTemplate> templates;
  if (parseTemplates(bytes, templates) != kRcgOk) {
    fuzzCheck(templates.empty(), "refused templates kept");
    return;
  }
  fuzzCheck(templates.size() * kCharTemplateSize == bytes.size(), "template count");
  for (const CharTemplate& t : templates) fuzzCheck(t.shapeMask != 0, "template without a shape mask");
}

void checkLinks(std::span<const std::uint8_t> bytes) {
  quvel::alloc::AllocArray<ClusterLink> links;
  std::size_t count = 0;
  if (parseLinks(bytes, links, count) != kRcgOk) return;
  fuzzCheck(count * kClusterLinkSize == bytes.size() && links.size() == count + 1, "link count");
  fuzzCheck(links[count].parent == kLinkEndMark.parent, "links without their end mark");
}

// The links are sorted by parent, each within the levels, and the parent
// index names every parent's first link.
void checkLinkTable(const LinkTable& table) {
  fuzzCheck(table.links.size() == table.count + 1 && table.parentIndex.size() == kLinkParents + 1,
            "link table sizes");
  fuzzCheck(table.links[table.count].parent == kLinkEndMark.parent, "link table without its end mark");
  for (std::size_t i = 0; i < table.count; ++i) {
    const ClusterLink& l = table.links[i];
    fuzzCheck(l.parent < kLinkParents && l.child < kLinkChildren, "link outside the levels");
    fuzzCheck(i == 0 || table.links[i - 1].parent <= l.parent, "links out of parent order");
    if (i == 0 || table.links[i - 1].parent != l.parent)
      fuzzCheck(table.parentIndex[l.parent] == i, "parent index misses a parent's first link");
  }
}

// The index, used in place, obeys what the link table reader gives.
void checkGreenLinkIndexBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kGreenLinkIndexHeaderBytes) return;
  // Bytes that lie on a record boundary, as a mapping does.
  quvel::alloc::AllocArray<std::uint8_t> aligned;
  if (!aligned.allocate(bytes.size())) return;
  std::copy(bytes.begin(), bytes.end(), aligned.begin());
  const quvel::FileSeal seal{"brevik10greenspl.lin", quvel::readLe64(aligned.data() + 24),
                             quvel::readLe32(aligned.data() + 32), 0, {}};
  std::span<const ClusterLink> links;
  std::span<const std::uint32_t> index;
  if (!checkGreenLinkIndex(aligned.span(), kLinkParents, kLinkChildren, seal, links, index)) {
    fuzzCheck(links.empty() && index.empty(), "refused index kept");
    return;
  }
  fuzzCheck(!links.empty() && index.size() == kLinkParents + 1, "index sizes");
  const std::size_t count = links.size() - 1;
  fuzzCheck(links[count].parent == kLinkEndMark.parent, "index without its end mark");
  for (std::size_t i = 0; i < count; ++i) {
    const ClusterLink& l = links[i];
    fuzzCheck(l.parent < kLinkParents && l.child < kLinkChildren, "indexed link outside the levels");
    fuzzCheck(i == 0 || links[i - 1].parent <= l.parent, "indexed links out of parent order");
  }
  for (std::size_t p = 0; p < kLinkParents; ++p)
    fuzzCheck(index[p] == kNoLink || (index[p] < count && links[index[p]].parent == p &&
                                      (index[p] == 0 || links[index[p] - 1].parent != p)),
              "index entry is not its parent's first link");
}

// The fixed templates, used in place, are whole records the parse would
// give, as many as the template file has.
void checkTemplateIndexBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kTemplateIndexHeaderBytes) return;
  quvel::alloc::AllocArray<std::uint8_t> aligned;
  if (!aligned.allocate(bytes.size())) return;
  std::copy(bytes.begin(), bytes.end(), aligned.begin());
  const quvel::FileSeal seal{"brevik10blue.lin", quvel::readLe64(aligned.data() + 16),
                             quvel::readLe32(aligned.data() + 24), 0, {}};
  std::span<const CharTemplate> templates;
  if (!checkTemplateIndex(aligned.span(), seal, templates)) {
    fuzzCheck(templates.empty(), "refused template copy kept");
    return;
  }
  fuzzCheck(templates.size() * kCharTemplateSize == seal.size, "template copy count");
  fuzzCheck(kTemplateIndexHeaderBytes + seal.size == bytes.size(), "template copy size");
  for (const CharTemplate& t : templates) fuzzCheck(t.shapeMask != 0, "copied template without a shape mask");
}

void checkFiles(std::span<const std::uint8_t> bytes) {
  const std::string path = quvel::fuzz::scratchFolder().write("records.lin", bytes);
  LinkTable table;
  if (readLinkFile(path, kLinkParents, kLinkChildren, table) == kRcgOk) {
    checkLinkTable(table);
  } else {
    fuzzCheck(table.links.empty() && table.parentIndex.empty(), "refused link table kept");
  }
  quvel::alloc::AllocArray<CentroidRecord> centroids;
  if (readCentroidFile(path, centroids) == kRcgOk) {
    for (std::size_t i = 0; i < centroids.size(); ++i) fuzzCheck(centroids[i].id == i, "centroid id is not its index");
  } else {
    fuzzCheck(centroids.empty(), "refused centroids kept");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkTemplates(bytes);
  checkLinks(bytes);
  checkFiles(bytes);
  checkGreenLinkIndexBytes(bytes);
  checkTemplateIndexBytes(bytes);
  return 0;
}
