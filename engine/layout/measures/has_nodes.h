#pragma once
// hasNodes: whether a circular list of records (Outline, Fld, TextLine,
// Recg, Keisen) holds any node. A list is a pointer to its sentinel, null
// for no list (records/circular_list.h); both a null list and a bare
// sentinel hold none.

template <class Node>
bool hasNodes(const Node* list) {
  return list != nullptr && list->next != list;
}
