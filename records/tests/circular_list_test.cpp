#include "records/circular_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Node {
  Node* prev;
  int key;
  int id;
  Node* next;
};

struct List {
  Node head{};
  std::vector<Node> nodes;
  explicit List(const std::vector<int>& keys) : nodes(keys.size()) {
    dorvane::listMakeEmpty(&head);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      nodes[i].key = keys[i];
      nodes[i].id = static_cast<int>(i);
      dorvane::listLinkBefore(&head, &nodes[i]);
    }
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const Node* n = head.next; n != &head; n = n->next) {
      EXPECT_EQ(n->next->prev, n);  // backward links consistent
      out.push_back(n->id);
    }
    EXPECT_EQ(head.prev->next, &head);
    return out;
  }
};

// The sort must give the order of a stable sort (equal keys keep their order)
// for every length, including the merge boundaries of the bins, and for
// lists already in order, which are left as they are.
TEST(CircularList, StableSortMatchesStableSortOnManyLists) {
  std::mt19937 rng(7);
  for (int length = 0; length <= 70; ++length) {
    for (int keyRange : {1, 3, 1000, -3, -1000}) {
      std::vector<int> keys(length);
      for (int& k : keys) k = static_cast<int>(rng() % std::abs(keyRange));
      // A negative range: the keys in order, with ties or without.
      if (keyRange < 0) std::sort(keys.begin(), keys.end());
      List list(keys);
      dorvane::listStableSort(&list.head, [](const Node* a, const Node* b) { return a->key < b->key; });

      std::vector<int> expected(length);
      for (int i = 0; i < length; ++i) expected[i] = i;
      std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return keys[a] < keys[b]; });
      ASSERT_EQ(list.ids(), expected) << "length " << length << " key range " << keyRange;
    }
  }
}

TEST(CircularList, StableSortOfNullListIsNull) {
  EXPECT_EQ(dorvane::listStableSort(static_cast<Node*>(nullptr), [](const Node*, const Node*) { return false; }),
            nullptr);
}

TEST(CircularList, MoveAllToEndKeepsOrderAndEmptiesSource) {
  List a({1, 2});
  List b({3, 4, 5});
  dorvane::listMoveAllToEnd(&b.head, &a.head);
  EXPECT_EQ(a.ids(), (std::vector<int>{0, 1, 0, 1, 2}));
  EXPECT_EQ(dorvane::listCount(&b.head), 0);
  EXPECT_EQ(dorvane::listCount(&a.head), 5);
  EXPECT_EQ(dorvane::listCount(static_cast<Node*>(nullptr)), 0);
}

TEST(CircularList, RangeVisitsNodesInOrderAndNullListIsEmpty) {
  List a({5, 6, 7});
  std::vector<int> keys;
  for (Node* n : dorvane::listNodes(&a.head)) keys.push_back(n->key);
  EXPECT_EQ(keys, (std::vector<int>{5, 6, 7}));
  int visits = 0;
  for ([[maybe_unused]] Node* n : dorvane::listNodes(static_cast<Node*>(nullptr))) ++visits;
  EXPECT_EQ(visits, 0);
}

}  // namespace
