// The green link table's learned run: sorting it, and the whole table as
// one sequence sorted by parent.

#include "recog_jpn/green_link_table.h"

#include <algorithm>
#include <numeric>

namespace quvel::kestrun {

// The learned run counts as unsorted while it has links but an empty parent index, the state
// joinLearned leaves behind, so a second call without a new join returns at once.
bool GreenLinkTable::sortLearned(std::size_t parentCount) {
  if (learned_.links.empty() || !learned_.parentIndex.empty()) return true;
  const std::size_t count = learned_.links.size();
  if (!sortLinksAndIndexParents(learnedLinks_, count, &learnedOffsets_, parentCount, learnedIndex_)) return false;
  // The run is rebuilt only after the sort has succeeded. On failure it keeps its empty parent
  // index, and runs() goes on withholding the index of both runs. The end mark stays outside the
  // span.
  learned_ = GreenLinkRun{learnedLinks_.span().first(count), learnedIndex_.span(), learnedOffsets_.span()};
  return true;
}

namespace {

bool sortedByParent(std::span<const ClusterLink> links) {
  return std::is_sorted(links.begin(), links.end(),
                        [](const ClusterLink& a, const ClusterLink& b) { return a.parent < b.parent; });
}

void append(const GreenLinkRun& run, std::vector<ClusterLink>& links, std::vector<std::uint32_t>& offsets) {
  links.insert(links.end(), run.links.begin(), run.links.end());
  // A run without offsets gives kSystemLinkOffset here, so the two vectors stay the same length.
  for (std::size_t i = 0; i < run.links.size(); ++i) offsets.push_back(run.offset(i));
}

// A stable sort by parent of links and their offsets.
void stableSortByParent(std::vector<ClusterLink>& links, std::vector<std::uint32_t>& offsets) {
  // Positions are sorted instead of the links, so that one permutation moves links and offsets
  // together: parents 2, 1, 2 give the order 1, 0, 2.
  std::vector<std::size_t> order(links.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return links[a].parent < links[b].parent; });
  std::vector<ClusterLink> l(links.size());
  std::vector<std::uint32_t> o(links.size());
  for (std::size_t i = 0; i < order.size(); ++i) l[i] = links[order[i]], o[i] = offsets[order[i]];
  links.swap(l);
  offsets.swap(o);
}

}  // namespace

void greenLinksByParent(const GreenLinkTable& table, std::vector<ClusterLink>& links,
                        std::vector<std::uint32_t>& offsets) {
  const auto runs = table.runs();
  const GreenLinkRun& first = runs[0];
  const GreenLinkRun& learned = table.learned();
  links.clear();
  offsets.clear();
  links.reserve(table.count());
  offsets.reserve(table.count());
  // Learned links still waiting for sortLearned may be in any order, which the merge below could
  // not handle.
  if (!sortedByParent(first.links) || !sortedByParent(learned.links)) {
    append(first, links, offsets);
    append(learned, links, offsets);
    stableSortByParent(links, offsets);
    return;
  }
  // Both sorted: merged, the first run's links going first among equals.
  std::size_t i = 0, j = 0;
  while (i < first.links.size() || j < learned.links.size()) {
    // The test for an exhausted learned run comes first, so learned.links[j] is read only in
    // range. With parents 1, 3 in the first run and 1, 2 in the learned one, the result is first
    // 1, learned 1, learned 2, first 3.
    const bool takeFirst =
        j == learned.links.size() || (i < first.links.size() && first.links[i].parent <= learned.links[j].parent);
    if (takeFirst) {
      links.push_back(first.links[i]);
      offsets.push_back(first.offset(i++));
    } else {
      links.push_back(learned.links[j]);
      offsets.push_back(learned.offset(j++));
    }
  }
}

}  // namespace quvel::kestrun
