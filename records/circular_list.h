#pragma once
// Circular doubly linked lists through a sentinel, for every engine record
// that has `prev` and `next` members of its own type.
//
// A list is a pointer to its sentinel; null means "no list" and an empty list
// is a sentinel linked to itself. A walk starts at sentinel->next and stops
// when it is back at the sentinel. Allocation and freeing stay with each
// record's own operations: these helpers only link, count, move and sort.

#include <cstddef>
#include <iterator>

namespace dorvane {

// Makes `sentinel` an empty list.
template <class T>
void listMakeEmpty(T* sentinel) {
  sentinel->prev = sentinel;
  sentinel->next = sentinel;
}

// Links `node` in front of `at` (in front of the sentinel = at the end).
template <class T>
void listLinkBefore(T* at, T* node) {
  node->prev = at->prev;
  node->next = at;
  at->prev->next = node;
  at->prev = node;
}

// Links `node` right after `at`.
template <class T>
void listLinkAfter(T* at, T* node) {
  listLinkBefore(at->next, node);
}

// Takes `node` out of its list and clears its links.
template <class T>
void listUnlink(T* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
  node->prev = nullptr;
  node->next = nullptr;
}

// Number of nodes; 0 for a null list and for a bare sentinel.
template <class T>
int listCount(const T* sentinel) {
  if (sentinel == nullptr) return 0;
  int n = 0;
  for (const T* p = sentinel->next; p != sentinel; p = p->next) ++n;
  return n;
}

// Moves every node of the list `from` to the end of the list `to`, in order;
// `from` is left empty.
template <class T>
void listMoveAllToEnd(T* from, T* to) {
  if (from->next == from) return;
  T* first = from->next;
  T* last = from->prev;
  first->prev = to->prev;
  to->prev->next = first;
  last->next = to;
  to->prev = last;
  listMakeEmpty(from);
}

// Range over the nodes of a list for reading walks: `for (Fld* f : listNodes(list))`.
// A walk that frees nodes uses the record's ...Bp operation instead.
template <class T>
class ListNodes {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T**;
    using reference = T*;
    Iterator() = default;
    explicit Iterator(T* node) : node_(node) {}
    T* operator*() const { return node_; }
    Iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      node_ = node_->next;
      return old;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    T* node_ = nullptr;
  };

  explicit ListNodes(T* sentinel) : sentinel_(sentinel) {}
  Iterator begin() const { return Iterator(sentinel_ ? sentinel_->next : nullptr); }
  Iterator end() const { return Iterator(sentinel_); }

 private:
  T* sentinel_;
};

template <class T>
ListNodes<T> listNodes(T* sentinel) {
  return ListNodes<T>(sentinel);
}

namespace detail {

// Merges two null-terminated chains (through `next`); on equal keys the node
// of `earlier` comes first.
template <class T, class Before>
T* mergeChains(T* earlier, T* later, Before& before) {
  // The merged chain grows through the link that `tail` points to (no
  // node is made for its head).
  T* merged = nullptr;
  T** tail = &merged;
  while (earlier != nullptr && later != nullptr) {
    if (before(later, earlier)) {
      *tail = later;
      later = later->next;
    } else {
      *tail = earlier;
      earlier = earlier->next;
    }
    tail = &(*tail)->next;
  }
  *tail = earlier != nullptr ? earlier : later;
  return merged;
}

// Whether no node of the ring goes before the node ahead of it.
template <class T, class Before>
bool inOrder(const T* sentinel, Before& before) {
  for (const T* p = sentinel->next; p->next != sentinel; p = p->next) {
    if (before(p->next, p)) return false;
  }
  return true;
}

}  // namespace detail

// Sorts the list in place by relinking its nodes so that `before(a, b)`
// (a strict "a goes first") holds along it; nodes with equal keys keep their
// order. This gives exactly the order of an insertion sort, in n log n time
// and without allocating. Returns the sentinel (null for a null list).
template <class T, class Before>
T* listStableSort(T* sentinel, Before before) {
  if (sentinel == nullptr || sentinel->next == sentinel || sentinel->next->next == sentinel) return sentinel;
  // A list already in order is what the sort would give (many lists are
  // sorted again after a step that kept their order).
  if (detail::inOrder(sentinel, before)) return sentinel;
  // Open the ring into a chain through `next`, then merge runs bottom-up.
  // bins[i] holds a sorted run of 2^i nodes that came before every node of
  // the lower bins.
  T* chain = sentinel->next;
  sentinel->prev->next = nullptr;
  T* bins[64] = {};
  while (chain != nullptr) {
    T* run = chain;
    chain = chain->next;
    run->next = nullptr;
    int i = 0;
    for (; bins[i] != nullptr; ++i) {
      run = detail::mergeChains(bins[i], run, before);
      bins[i] = nullptr;
    }
    bins[i] = run;
  }
  T* sorted = nullptr;
  for (T* bin : bins) {
    if (bin != nullptr) sorted = detail::mergeChains(bin, sorted, before);
  }
  // Close the ring again and restore the backward links.
  T* prev = sentinel;
  for (T* p = sorted; p != nullptr; p = p->next) {
    p->prev = prev;
    prev->next = p;
    prev = p;
  }
  prev->next = sentinel;
  sentinel->prev = prev;
  return sentinel;
}

}  // namespace dorvane
