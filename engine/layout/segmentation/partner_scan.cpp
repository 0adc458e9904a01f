/*
 * Records a list as numbered places with two running maxima, so that a walk for partners can begin
 * past the elements that cannot matter. firstPlace halves over the maxima, placeOf turns an
 * element into its place, and leave and grew keep places and maxima in step with the pass's joins.
 * Places never shift: an element that left leaves a null.
 */
#include "engine/layout/segmentation/partner_scan.h"

#include <algorithm>
#include <new>

PartnerScan::PartnerScan(const Outline* list, const LineAxis& axis) : axis_(axis) {
  if (list == nullptr) {
    built_ = true;  // nothing to hold
    return;
  }
  try {
    for (Outline* e = list->next; e != list; e = e->next) {
      const std::int64_t b = nearEdge(*e), k = farEdge(*e);
      nearMax_.push_back(nearMax_.empty() ? b : std::max(nearMax_.back(), b));
      farMax_.push_back(farMax_.empty() ? k : std::max(farMax_.back(), k));
      nodes_.push_back(e);
    }
  } catch (const std::bad_alloc&) {
    // The exception can come between two push_backs, so all three arrays are emptied to keep their
    // lengths equal; built_ stays false.
    nodes_.clear();
    nearMax_.clear();
    farMax_.clear();
    return;
  }
  built_ = true;
}

std::size_t PartnerScan::firstPlace(const Outline& g, std::int64_t bandNear, std::int64_t slack,
                                    std::int64_t depth) const {
  const std::int64_t far = farEdge(g);
  // Both maxima grow along the places: the first place where either test
  // may hold is found by halving.
  const auto mayMatter = [&](std::size_t i) { return farMax_[i] >= bandNear || nearMax_[i] - far + slack > depth; };
  // With farMax_ 10, 30, 50, bandNear 25 and no near edge too far ahead, the answer is place 1;
  // size() means no place matters.
  std::size_t low = 0, high = nodes_.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (mayMatter(mid))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

std::size_t PartnerScan::placeOf(const Outline& e) {
  for (std::size_t i = lastFound_; i < nodes_.size(); ++i)
    if (nodes_[i] == &e) return lastFound_ = i;
  for (std::size_t i = 0; i < lastFound_; ++i)
    if (nodes_[i] == &e) return lastFound_ = i;
  return nodes_.size();
}

void PartnerScan::grew(std::size_t place) {
  if (place >= nodes_.size()) return;
  const Outline* e = nodes_[place];
  if (e == nullptr) return;
  const std::int64_t b = nearEdge(*e), k = farEdge(*e);
  for (std::size_t i = place; i < nodes_.size(); ++i) {
    // The maxima never fall along the places, so once both cover the new edges, the later ones do
    // too.
    if (nearMax_[i] >= b && farMax_[i] >= k) break;
    nearMax_[i] = std::max(nearMax_[i], b);
    farMax_[i] = std::max(farMax_[i], k);
  }
}
