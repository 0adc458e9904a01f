#pragma once
// The component lists that the skew and paper-direction measurements sample
// letters from: a scope owner of a list, the size of a component's box and
// the deletion of the components a test drops. Boxes are inclusive.

#include <cstdint>

#include "records/outline.h"

// An Outline list freed when the owner goes out of scope, on every path.
struct OwnedOutlines {
  Outline* list = nullptr;
  OwnedOutlines() = default;
  OwnedOutlines(const OwnedOutlines&) = delete;
  OwnedOutlines& operator=(const OwnedOutlines&) = delete;
  ~OwnedOutlines() { freeOutlineList(&list); }
};

inline std::int32_t boxWidth(const Outline& o) { return o.x2 - o.x1 + 1; }
inline std::int32_t boxHeight(const Outline& o) { return o.y2 - o.y1 + 1; }

// Deletes every component of the list for which drop(component) holds. A
// null list does nothing.
template <class Drop>
void deleteOutlines(Outline* list, Drop drop) {
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list; o = o->next) {
    if (drop(*o)) o = freeOutlineBp(o);
  }
}
