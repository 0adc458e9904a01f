#pragma once
// The order of a list kept aside while a step sorts the list and takes nodes
// out of it for a while ("leave the scan"): restore() links every node back
// in the kept order, whether or not it is still in the list. Nodes must not
// be freed while an order is kept.

#include <cstddef>

#include "records/circular_list.h"
#include "platform/alloc/alloc_array.h"

template <class T>
class SavedListOrder {
 public:
  // Keeps the order of `list` (null or empty: nothing to keep). ok() is
  // false when memory ran out.
  explicit SavedListOrder(T* list) : list_(list) {
    const int count = dorvane::listCount(list);
    if (count == 0) return;
    ok_ = nodes_.allocate(static_cast<std::size_t>(count));
    if (!ok_) return;
    std::size_t i = 0;
    for (T* node : dorvane::listNodes(list)) nodes_[i++] = node;
  }
  bool ok() const { return ok_; }

  std::size_t size() const { return nodes_.size(); }
  T* operator[](std::size_t i) const { return nodes_[i]; }

  // Relinks every kept node in the kept order.
  void restore() {
    if (nodes_.empty()) return;
    dorvane::listMakeEmpty(list_);
    for (T* node : nodes_) dorvane::listLinkBefore(list_, node);
  }

 private:
  T* list_;
  quvel::alloc::AllocArray<T*> nodes_;
  bool ok_ = true;
};

// Takes a node out of its list for the time being (its links are cleared).
template <class T>
void leaveScan(T* node) {
  dorvane::listUnlink(node);
}
