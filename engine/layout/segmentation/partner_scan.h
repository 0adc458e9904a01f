#pragma once
// Where a scan of a grouping pass for a growing element's partners may
// start. The pass walks its list in order from the head, after every join
// again, and the elements near the head (lines read long before the
// growing element) are walked every time without being taken. PartnerScan
// keeps the list's order as it was when the pass began (elements leave it,
// none come in) with two running maxima over it, and tells the first place
// before which no element can stop the walk or be taken:
// - the walk stops at an element whose near edge lies more than `depth`
//   ahead of the growing element across the lines: b(e) - c(g) + slack >
//   depth, with b(e) the element's near edge (top of a horizontal line, the
//   negated right edge of a vertical one) and c(g) the growing element's
//   far edge (its bottom, or its negated left edge);
// - an element is taken only when it reaches the element's central band:
//   k(e) >= T, with k(e) its far edge across (bottom, or negated left edge)
//   and T the band's near end (its top, or its negated right end).
// The maxima are of values at least as large as the elements' present ones
// (an element's values are brought up to date when it has grown, and only
// the growing element changes while it grows: its near edge moves back,
// which leaves its old b an upper bound, and it is never its own partner),
// so a place found from them is never past an element that would stop the
// walk or be taken.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/line_axis.h"
#include "records/outline.h"

class PartnerScan {
 public:
  // The elements of `list` (in its present order) along `axis`. Without
  // the memory for them the scan holds none and built() is false.
  PartnerScan(const Outline* list, const LineAxis& axis);
  bool built() const { return built_; }

  // The first place from which a walk for the partners of `g` must look,
  // with the band's near end `bandNear` (in the sense of k above): every
  // element before it is neither taken nor stops the walk.
  std::size_t firstPlace(const Outline& g, std::int64_t bandNear, std::int64_t slack, std::int64_t depth) const;

  // The element at a place, or null when it has left the list.
  Outline* at(std::size_t place) const { return nodes_[place]; }
  std::size_t size() const { return nodes_.size(); }
  // Place of an element of the list, size() when it is not there. The pass
  // asks for its elements in list order, so the search goes on from the
  // place found last.
  std::size_t placeOf(const Outline& e);

  // The element at `place` left the list (joined into another or held).
  void leave(std::size_t place) {
    if (place < nodes_.size()) nodes_[place] = nullptr;
  }
  // The element at `place` grew: its values are made again (nothing for a
  // place left or past the end).
  void grew(std::size_t place);

  // b(e), c(g) and k(e) of the header.
  std::int64_t nearEdge(const Outline& e) const { return axis_.vertical ? -std::int64_t(e.x2) : e.y1; }
  std::int64_t farEdge(const Outline& e) const { return axis_.vertical ? -std::int64_t(e.x1) : e.y2; }

 private:
  LineAxis axis_;
  bool built_ = false;
  std::vector<Outline*> nodes_;
  std::size_t lastFound_ = 0;
  // Running maxima of b and k over places 0..i.
  std::vector<std::int64_t> nearMax_, farMax_;
};
