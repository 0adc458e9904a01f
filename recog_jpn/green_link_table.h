#pragma once
// The green level's links: the system green-to-template links as the open
// reads them (SystemGreenLinks), and the table the coarse search and the
// learning operations use (GreenLinkTable), which joins the links of the
// attached learning dictionaries to them.

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/alloc/alloc_array.h"
#include "platform/base/mapped_file.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/dictionary_records.h"

namespace quvel::kestrun {

// The offset of a link that came from the system green link file.
inline constexpr std::uint32_t kSystemLinkOffset = 0xFFFFFFFFu;

// The system green links, sorted by parent, with their parent index (green
// count + 1 entries): used in place from the mapping of their sorted index
// file (green_link_index.h), or held in arrays of their own when parsed
// from the link file. They stay as read while learning dictionaries come
// and go, until the set closes.
class SystemGreenLinks {
 public:
  std::span<const ClusterLink> links() const { return links_; }  // count() + 1 records, the end mark last
  std::size_t count() const { return links_.empty() ? 0 : links_.size() - 1; }
  std::span<const std::uint32_t> parentIndex() const { return index_; }
  bool loaded() const { return !links_.empty(); }
  bool owned() const { return !ownLinks_.empty(); }

  // Uses sorted links (count + 1, end mark last) and their parent index that
  // lie in `file`, which the table keeps.
  void useMapped(MappedFile file, std::span<const ClusterLink> links, std::span<const std::uint32_t> index) {
    reset();
    mapped_ = std::move(file);
    links_ = links;
    index_ = index;
  }
  // Takes sorted links (count + 1, end mark last) and their parent index.
  void own(alloc::AllocArray<ClusterLink> links, alloc::AllocArray<std::uint32_t> index) {
    reset();
    ownLinks_ = std::move(links);
    ownIndex_ = std::move(index);
    links_ = ownLinks_.span();
    index_ = ownIndex_.span();
  }
  void reset() {
    links_ = {};
    index_ = {};
    ownLinks_.reset();
    ownIndex_.reset();
    mapped_.reset();
  }

 private:
  std::span<const ClusterLink> links_;
  std::span<const std::uint32_t> index_;
  alloc::AllocArray<ClusterLink> ownLinks_;
  alloc::AllocArray<std::uint32_t> ownIndex_;
  MappedFile mapped_;
};

// One run of a green link table: links sorted by parent once indexed, the
// parent index (green count + 1 entries; empty while not sorted) and one
// offset per link, the link's byte offset in the index file it came from
// (none for a run of system links only).
struct GreenLinkRun {
  std::span<const ClusterLink> links;  // without the end mark
  std::span<const std::uint32_t> parentIndex;
  std::span<const std::uint32_t> offsets;
  std::uint32_t offset(std::size_t i) const { return offsets.empty() ? kSystemLinkOffset : offsets[i]; }
};

// The green level's links as the searches meet them, in two runs. The
// first: the system links where they lie (borrowed from SystemGreenLinks,
// which must outlive their use), or, once a learning has changed the
// table, one joined table of its own. The second: the links of the
// attached learning dictionaries, beside the first. Among the links of one
// parent the first run's come first, as a stable sort of the whole table
// by parent would put them. A learning link's child is an index into
// LearningTables.templates.
class GreenLinkTable {
 public:
  std::size_t count() const { return first_.links.size() + learned_.links.size(); }
  // The two runs. While learned links wait to be sorted, neither run has a
  // parent index (the searches find nothing until sortLearned).
  std::array<GreenLinkRun, 2> runs() const {
    if (!learned_.links.empty() && learned_.parentIndex.empty())
      return {GreenLinkRun{first_.links, {}, first_.offsets}, learned_};
    return {first_, learned_};
  }
  // True when a run is held in arrays of the table's own.
  bool owned() const { return !ownLinks_.empty() || !learnedLinks_.empty(); }

  // Uses the system links where they lie; no learned links.
  void useSystem(const SystemGreenLinks& system) {
    reset();
    first_.links = system.links().first(system.count());
    first_.parentIndex = system.parentIndex();
  }
  // Takes a joined table: links sorted by parent (count + 1, end mark last),
  // one offset per link and their parent index; no learned links beside.
  void own(alloc::AllocArray<ClusterLink> links, alloc::AllocArray<std::uint32_t> offsets,
           alloc::AllocArray<std::uint32_t> index) {
    reset();
    ownLinks_ = std::move(links);
    ownOffsets_ = std::move(offsets);
    ownIndex_ = std::move(index);
    first_.links = ownLinks_.span().first(ownLinks_.size() - 1);
    first_.offsets = ownOffsets_.span();
    first_.parentIndex = ownIndex_.span();
  }
  // Joins learned links (count + 1, end mark last), one offset per link,
  // behind the learned links already there; they are not sorted yet.
  void joinLearned(alloc::AllocArray<ClusterLink> links, alloc::AllocArray<std::uint32_t> offsets) {
    learnedLinks_ = std::move(links);
    learnedOffsets_ = std::move(offsets);
    learnedIndex_.reset();
    learned_ = GreenLinkRun{learnedLinks_.span().first(learnedLinks_.size() - 1), {}, learnedOffsets_.span()};
  }
  // The learned links with their offsets, to copy before joining more.
  const GreenLinkRun& learned() const { return learned_; }
  // Sorts the learned links by parent (stably, offsets alongside) and builds
  // their parent index; sorted ones stay. False when out of memory.
  [[nodiscard]] bool sortLearned(std::size_t parentCount);

  // Calls visit(ClusterLink&, offset) for every link held in the table's
  // own arrays (learned links are never borrowed), to change its flags.
  template <typename Visit>
  void visitOwnLinks(Visit visit) {
    for (std::size_t i = 0; i < first_.links.size() && !ownLinks_.empty(); ++i) visit(ownLinks_[i], first_.offset(i));
    for (std::size_t i = 0; i < learned_.links.size(); ++i) visit(learnedLinks_[i], learned_.offset(i));
  }

  void reset() {
    first_ = {};
    learned_ = {};
    ownLinks_.reset();
    ownOffsets_.reset();
    ownIndex_.reset();
    learnedLinks_.reset();
    learnedOffsets_.reset();
    learnedIndex_.reset();
  }
  GreenLinkTable() = default;
  GreenLinkTable(GreenLinkTable&& o) noexcept { *this = std::move(o); }
  GreenLinkTable& operator=(GreenLinkTable&& o) noexcept {
    if (this != &o) {
      // The runs point into the arrays, which keep their addresses when moved.
      first_ = std::exchange(o.first_, {});
      learned_ = std::exchange(o.learned_, {});
      ownLinks_ = std::move(o.ownLinks_);
      ownOffsets_ = std::move(o.ownOffsets_);
      ownIndex_ = std::move(o.ownIndex_);
      learnedLinks_ = std::move(o.learnedLinks_);
      learnedOffsets_ = std::move(o.learnedOffsets_);
      learnedIndex_ = std::move(o.learnedIndex_);
    }
    return *this;
  }

 private:
  GreenLinkRun first_;
  GreenLinkRun learned_;
  alloc::AllocArray<ClusterLink> ownLinks_;  // a joined table: count + 1
  alloc::AllocArray<std::uint32_t> ownOffsets_;
  alloc::AllocArray<std::uint32_t> ownIndex_;
  alloc::AllocArray<ClusterLink> learnedLinks_;  // count + 1
  alloc::AllocArray<std::uint32_t> learnedOffsets_;
  alloc::AllocArray<std::uint32_t> learnedIndex_;
};

// Every link of the table with its offset, in one sequence sorted by parent
// as the searches meet them: the first run's links before the learned ones
// of the same parent, each run in its own order (a stable sort of the first
// run followed by the second).
void greenLinksByParent(const GreenLinkTable& table, std::vector<ClusterLink>& links,
                        std::vector<std::uint32_t>& offsets);

}  // namespace quvel::kestrun
