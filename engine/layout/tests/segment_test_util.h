#pragma once
// Readers of the block, line and character tree for the segmentation
// tests, and the owner of a page's field lists.

#include <array>
#include <cstdint>
#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"

namespace segtest {

using Box = std::array<std::int32_t, 4>;

inline Box boxOf(const Outline* o) { return {o->x1, o->y1, o->x2, o->y2}; }

inline std::vector<Box> boxes(Outline* list) {
  std::vector<Box> out;
  for (const Outline* o : dorvane::listNodes(list)) out.push_back(boxOf(o));
  return out;
}

// The number of children of every element of `list`, in order.
inline std::vector<int> childCounts(Outline* list) {
  std::vector<int> out;
  for (const Outline* o : dorvane::listNodes(list)) out.push_back(numberOfOutline(o->children));
  return out;
}

// Appends a node with the box to *list and returns it.
inline Outline* addNode(Outline** list, const Box& b, std::int16_t kind = -1) {
  Outline* o = createOutline(list);
  o->x1 = b[0], o->y1 = b[1], o->x2 = b[2], o->y2 = b[3];
  o->kind = kind;
  return o;
}

// The page's field lists (fields, areas, separators) of a driver or a
// step that writes them, freed at the end of a test.
struct PageLists {
  LayoutFlds layout{};
  ~PageLists() { freeLayoutFlds(&layout); }
};

}  // namespace segtest
