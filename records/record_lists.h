#pragma once
// Allocation and the list operations that every record list shares.
//
// Records come from the engine allocator one at a time, zeroed, and are
// released with their size; they are never pooled.

#include <new>

#include "records/circular_list.h"
#include "records/records.h"
#include "platform/alloc/alloc.h"

namespace dorvane {

// A zero-initialised T, or null when out of memory.
template <class T>
T* allocRecord() {
  void* block = CALLOC(1, sizeof(T));
  return block != nullptr ? ::new (block) T{} : nullptr;
}

// Releases a record of allocRecord; null does nothing.
template <class T>
void freeRecord(T* record) {
  if (record != nullptr) FREE(record, sizeof(T));
}

// Copies the data of a record but keeps the destination's links.
template <class T>
void copyRecordData(T* to, const T& from) {
  T* prev = to->prev;
  T* next = to->next;
  *to = from;
  to->prev = prev;
  to->next = next;
}

// Makes sure *list has a sentinel: when it is null a new one is allocated,
// set up by `init` and stored there. False when out of memory.
template <class T, class Init>
bool ensureSentinel(T** list, Init init) {
  if (*list != nullptr) return true;
  T* sentinel = allocRecord<T>();
  if (sentinel == nullptr) return false;
  init(sentinel);
  sentinel->prev = sentinel;
  sentinel->next = sentinel;
  *list = sentinel;
  return true;
}

// Appends a new zeroed node to *list, creating the sentinel first when the
// list is null (set up by `initSentinel`); `initNode` sets the new node's
// fields. Null when out of memory; a sentinel made before the failure stays.
template <class T, class InitSentinel, class InitNode>
T* listAppendNew(T** list, InitSentinel initSentinel, InitNode initNode) {
  if (!ensureSentinel(list, initSentinel)) return nullptr;
  T* node = allocRecord<T>();
  if (node == nullptr) return nullptr;
  initNode(node);
  listLinkBefore(*list, node);
  return node;
}

// For records whose new nodes or sentinels need nothing beyond zeroing.
struct NoInit {
  void operator()(const void*) const {}
};

// Unlinks `node`, frees it with `freeNode` and returns its predecessor.
template <class T, class FreeNode>
T* listFreeNode(T* node, FreeNode freeNode) {
  if (node == nullptr) return nullptr;
  T* prev = node->prev;
  listUnlink(node);
  freeNode(node);
  return prev;
}

// Frees every node and then the sentinel with `freeNode`; sets *list to null.
template <class T, class FreeNode>
void listFreeAll(T** list, FreeNode freeNode) {
  if (list == nullptr || *list == nullptr) return;
  T* sentinel = *list;
  for (T* p = sentinel->next; p != sentinel;) {
    T* next = p->next;
    freeNode(p);
    p = next;
  }
  freeNode(sentinel);
  *list = nullptr;
}

// Moves every node of *source to the end of *target (creating the target's
// sentinel with `initSentinel` when null), frees the source sentinel with
// `freeNode` and sets *source to null. A null source changes nothing and an
// empty source is only freed; a list moved onto itself stays as it is.
// kRecordNoMemory leaves both lists untouched.
template <class T, class InitSentinel, class FreeNode>
int listMoveInto(T** source, T** target, InitSentinel initSentinel, FreeNode freeNode) {
  if (source == nullptr || *source == nullptr || source == target || *source == *target) return kRecordOk;
  T* from = *source;
  if (from->next != from) {
    if (!ensureSentinel(target, initSentinel)) return kRecordNoMemory;
    listMoveAllToEnd(from, *target);
  }
  freeNode(from);
  *source = nullptr;
  return kRecordOk;
}

// Appends a copy of every node of `source` to *target with
// `appendCopy(node, target)`, which gives kRecordOk or a failure. kRecordOk
// for a null source; kRecordNoMemory at the first failure, with the copies
// made before it left in *target.
template <class T, class AppendCopy>
int listAppendCopies(const T* source, T** target, AppendCopy appendCopy) {
  for (const T* node : listNodes(source)) {
    if (appendCopy(node, target) != kRecordOk) return kRecordNoMemory;
  }
  return kRecordOk;
}

}  // namespace dorvane
