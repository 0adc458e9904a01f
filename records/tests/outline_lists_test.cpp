/*
 * Tests circular lists of outline boxes: joining, copying, filtering by mark or by place, sorting,
 * and freeing what a node owns. Nodes get the letters A, B, C and so on in their mark field, so a
 * whole list order can be checked as a short string from names. The sort tests fix the order of
 * equal keys on small lists and then check key order and links on a large one. Where an operation
 * can run out of memory, an allocation is made to fail and the test checks which nodes the caller
 * still owns.
 */
#include "records/box_corners.h"
#include "records/outline_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/tests/record_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::test::Box;
using dorvane::test::FailingRun;
using dorvane::test::NoLeaks;

// Nodes named 'A', 'B', ... through their mark.
Outline* makeList(const std::vector<Box>& boxes) {
  // The letter follows the input position and starts at A for each new list, so joined lists can
  // hold the same letter twice.
  return dorvane::test::makeRectList(createOutline, boxes,
                                     [](Outline* o, int i) { o->mark = static_cast<std::int16_t>('A' + i); });
}

// Gives the marks in list order as text; an empty string means a list without nodes.
std::string names(const Outline* list) {
  std::string s;
  for (std::int16_t m : dorvane::test::listValues(list, [](const Outline* o) { return o->mark; })) {
    s += static_cast<char>(m);
  }
  return s;
}

// Boxes with the given tops (x1 = 0).
std::vector<Box> tops(const std::vector<std::int32_t>& ys) {
  std::vector<Box> boxes;
  for (std::int32_t y : ys) boxes.push_back(Box{0, y, 1, y + 1});
  return boxes;
}

TEST(OutlineLists, AddOutlineMovesAllNodes) {
  NoLeaks noLeaks;
  Outline* source = makeList(tops({1, 2, 3}));
  Outline* target = nullptr;
  EXPECT_EQ(addOutline(&source, &target), kComponentOk);
  // The source's sentinel is freed and the caller's pointer cleared, so the source must not be
  // used or freed again.
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(names(target), "ABC");
  Outline* more = makeList(tops({4}));
  EXPECT_EQ(addOutline(&more, &target), kComponentOk);
  EXPECT_EQ(names(target), "ABCA");
  Outline* empty = nullptr;
  // Makes a bare sentinel, an empty list that is not null.
  ASSERT_EQ(ensureOutlineList(&empty), kComponentOk);
  EXPECT_EQ(addOutline(&empty, &target), kComponentOk);  // only freed
  EXPECT_EQ(empty, nullptr);
  Outline* none = nullptr;
  EXPECT_EQ(addOutline(&none, &target), kComponentOk);
  // Still the four nodes from before: neither the empty nor the null source added one.
  EXPECT_EQ(numberOfOutline(target), 4);
  freeOutlineList(&target);

  Outline* kept = makeList(tops({1}));
  Outline* nowhere = nullptr;
  {
    // With a null target the first allocation is its sentinel. It fails before any node has moved,
    // so the source keeps its node and the target stays null.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(addOutline(&kept, &nowhere), kComponentNoMemory);
  }
  EXPECT_EQ(names(kept), "A");
  EXPECT_EQ(nowhere, nullptr);
  freeOutlineList(&kept);
}

TEST(OutlineLists, PrependPutsTheSourceInFront) {
  NoLeaks noLeaks;
  Outline* source = makeList(tops({1, 2}));
  Outline* target = makeList(tops({1, 2, 3}));
  // Both lists start at A; adding 7 turns A, B, C into H, I, J so that the origin of a node shows
  // after joining.
  for (Outline* o : dorvane::listNodes(target)) o->mark = static_cast<std::int16_t>(o->mark + 7);  // H, I, J
  // The target is passed by value, so no sentinel can be made for the caller. The source then
  // remains the caller's to free.
  prependOutlineList(&source, nullptr);  // no target: nothing happens
  EXPECT_EQ(names(source), "AB");
  prependOutlineList(&source, target);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(names(target), "ABHIJ");
  // The backward links are whole too.
  std::string backwards;
  // Walks from the last node to the sentinel through prev. The forward reading above cannot notice
  // a wrong prev link at the seam between B and H.
  for (const Outline* o = target->prev; o != target; o = o->prev) backwards += static_cast<char>(o->mark);
  EXPECT_EQ(backwards, "JIHBA");
  freeOutlineList(&target);
}

TEST(OutlineLists, ResetEnsureCopy) {
  NoLeaks noLeaks;
  Outline* list = makeList(tops({1, 2}));
  Outline* first = list->next;
  first->kind = 101;
  first->pixelCount = 77;
  first->aux = 5;
  first->aux2 = 2;
  // The node owns this block and frees it, so it has to come from the matching allocator.
  first->attachment = CALLOC(1, kOutlineAttachmentBytes);
  createOutline(&first->children);

  // An address that is certainly not a list: reading or freeing the old target value would fail at
  // once. A caller who still holds a list there must free it first.
  Outline* copy = reinterpret_cast<Outline*>(0x1);  // overwritten, not freed
  ASSERT_EQ(copyOutlineList(list, &copy), kComponentOk);
  EXPECT_EQ(names(copy), "AB");
  const Outline* c = copy->next;
  EXPECT_EQ(c->kind, 101);
  EXPECT_EQ(c->pixelCount, 77);
  EXPECT_EQ(c->aux, 5);
  EXPECT_EQ(c->aux2, 2);
  // Plain values are copied, owned memory is not. If both nodes held the same attachment or
  // children, freeing the two lists would free them twice.
  EXPECT_EQ(c->attachment, nullptr);
  EXPECT_EQ(c->children, nullptr);
  freeOutlineList(&copy);
  EXPECT_EQ(copyOutlineList(nullptr, &copy), kComponentOk);
  EXPECT_EQ(copy, nullptr);
  {
    quvel::alloc::FailNthAllocation fail(3);  // sentinel, first node, then the second node fails
    EXPECT_EQ(copyOutlineList(list, &copy), kComponentNoMemory);
  }
  // A failed copy leaves the nodes made so far in the target, and the caller has to free them.
  EXPECT_EQ(names(copy), "A");
  freeOutlineList(&copy);

  Outline* held = list;
  ASSERT_EQ(ensureOutlineList(&held), kComponentOk);
  // An existing list is kept as it is, so the call can be repeated without losing nodes.
  EXPECT_EQ(held, list);
  ASSERT_EQ(resetOutlineList(&list), kComponentOk);  // frees the attachment and children too
  EXPECT_EQ(numberOfOutline(list), 0);
  // These are the fields of the sentinel, since a list that was reset has no other node.
  EXPECT_EQ(list->kind, kOutlineUnclassified);
  EXPECT_EQ(list->mark, 0);
  freeOutlineList(&list);
  EXPECT_EQ(numberOfOutline(nullptr), 0);
}

TEST(OutlineLists, KindMarkAndKeepByMark) {
  NoLeaks noLeaks;
  Outline* list = makeList(tops({1, 2, 3, 4}));
  setOutlineKind(list, 100);
  for (const Outline* o : dorvane::listNodes(list)) EXPECT_EQ(o->kind, 100);
  // Marks the second and the last node, one in the middle and one at the end, so that removal is
  // tried before, between and after nodes that stay.
  list->next->next->mark = 9;
  list->prev->mark = 9;
  keepOutlineWithMark(&list, 9);
  EXPECT_EQ(numberOfOutline(list), 2);
  setOutlineMark(list, 3);
  // Takes the address of the pointer because the sentinel goes too when no node is left. A caller
  // has to expect null afterwards.
  keepOutlineWithMark(&list, 4);  // nothing matches: the list goes
  EXPECT_EQ(list, nullptr);
  keepOutlineWithMark(&list, 4);
  setOutlineMark(nullptr, 1);
}

TEST(OutlineLists, DeleteByRectangleCentreAndField) {
  NoLeaks noLeaks;
  struct Case {
    const char* name;
    quvel::Rect rect;
    bool byCentre;
    std::string left;
  };
  // A (0,0)-(3,3) centre (1,1); B (5,0)-(9,2) centre (7,1); C (-4,-4)-(-1,-1) centre (-2,-2).
  const std::vector<Box> boxes = {{0, 0, 3, 3}, {5, 0, 9, 2}, {-4, -4, -1, -1}};
  // The centre of C is (-4 + -1) / 2 = -2.5, which truncates to -2 and meets the rectangle;
  // rounding down would give -3 and miss it. In the overlap case B goes as well, although it
  // shares just the corner point (5, 2) with the rectangle.
  const Case cases[] = {
      {"centre on the rectangle", {1, 1, 1, 1}, true, "BC"},
      {"centre outside", {2, 2, 5, 5}, true, "ABC"},
      {"negative centres truncate toward zero", {-2, -2, -2, -2}, true, "AB"},
      {"overlap", {2, 2, 5, 5}, false, "C"},
      {"touching an edge counts", {-10, 3, 0, 9}, false, "BC"},
      {"no contact", {10, 3, 20, 9}, false, "ABC"},
  };
  for (const Case& c : cases) {
    // Deleting changes the list in place, so each case needs a new one.
    Outline* list = makeList(boxes);
    if (c.byCentre) {
      deleteOutlineCenterInRect(&c.rect, list);
    } else {
      deleteOutlineInRect(&c.rect, list);
    }
    EXPECT_EQ(names(list), c.left) << c.name;
    freeOutlineList(&list);
  }

  Outline* list = makeList(boxes);
  Fld* fields = nullptr;
  // B meets the first field and C the second, while A lies clear of both. One matching field is
  // enough to remove an outline.
  for (const quvel::Rect& r : {quvel::Rect{6, 0, 8, 8}, quvel::Rect{-3, -3, -2, -2}}) {
    Fld* f = createFld(&fields);
    dorvane::copyCorners(*f, r);
  }
  deleteOutlineInFldList(fields, list);
  EXPECT_EQ(names(list), "A");
  // Null for the fields or for the rectangle is accepted.
  deleteOutlineInFldList(nullptr, list);
  deleteOutlineInRect(nullptr, list);
  freeFldList(&fields);
  freeOutlineList(&list);
}

// The insertion sorts have no result; as table entries they report success.
template <void (*sort)(Outline*)>
int insertionSort(Outline* list) {
  // Passing the sort as a template argument gives each one its own function with the same
  // signature as the quicksorts, so a plain function pointer can hold either.
  sort(list);
  return kComponentOk;
}

TEST(OutlineSorts, OrdersAndTies) {
  using Sort = int (*)(Outline*);
  // One sort, its input boxes and the letters expected afterwards; A is the first box given.
  struct Case {
    const char* name;
    Sort sort;
    std::vector<Box> boxes;
    std::string order;
  };
  // The order of equal keys is part of what is checked, and it differs between the quicksorts: two
  // equal nodes swap when sorted by y but stay when sorted by y then x. Replacing the algorithm,
  // even by a stable sort, would break these rows although the keys were still in order.
  const Case cases[] = {
      // The insertion sorts keep equal keys in their order.
      {"insertion by y", insertionSort<sortOutlineByY>, tops({5, 3, 5, 3}), "BDAC"},
      {"insertion by x", insertionSort<sortOutlineByX>, {{4, 0, 4, 0}, {1, 9, 9, 9}, {4, 1, 5, 1}, {0, 0, 0, 0}}, "DBAC"},
      {"insertion by centre x", insertionSort<sortOutlineByCenterX>,
       {{0, 0, 10, 0}, {4, 0, 6, 0}, {5, 0, 5, 0}, {0, 0, 9, 0}}, "DABC"},
      {"insertion by centre y", insertionSort<sortOutlineByCenterY>, {{0, 2, 0, 2}, {0, 0, 0, 4}, {0, 1, 0, 1}}, "CAB"},
      // The final insertion pass lets an element pass equal ones before it.
      {"by y, two equal", qsortOutlineByY, tops({4, 4}), "BA"},
      // Three equal: the partition swaps the ends (CBA), the pass turns it back.
      {"by y, three equal", qsortOutlineByY, tops({4, 4, 4}), "ABC"},
      {"by y then x, two equal", qsortOutlineByYThenX, tops({4, 4}), "AB"},
      // Three equal: the partition's swap stays, the pass moves nothing.
      {"by y then x, three equal", qsortOutlineByYThenX, tops({4, 4, 4}), "CBA"},
      {"by y then x", qsortOutlineByYThenX, {{5, 2, 5, 2}, {1, 2, 1, 2}, {9, 0, 9, 0}}, "CBA"},
      {"by x then y", qsortOutlineByXThenY, {{3, 5, 3, 5}, {3, 1, 3, 1}, {0, 9, 0, 9}, {3, 5, 4, 5}}, "CBAD"},
      {"right descending, two equal", qsortOutlineByRightDesc, {{0, 0, 7, 0}, {2, 1, 7, 1}}, "BA"},
      {"right descending", qsortOutlineByRightDesc, {{0, 0, 3, 0}, {0, 0, 9, 0}, {0, 0, 5, 0}}, "BCA"},
      {"right descending then y", qsortOutlineByRightDescThenY, {{0, 6, 7, 6}, {0, 2, 7, 2}, {0, 0, 9, 0}}, "CBA"},
      {"right descending then y, two equal", qsortOutlineByRightDescThenY, {{0, 2, 7, 2}, {1, 2, 7, 2}}, "AB"},
      {"one node", qsortOutlineByY, tops({1}), "A"},
  };
  for (const Case& c : cases) {
    NoLeaks noLeaks;
    Outline* list = makeList(c.boxes);
    EXPECT_EQ(c.sort(list), kComponentOk) << c.name;
    EXPECT_EQ(names(list), c.order) << c.name;
    freeOutlineList(&list);
  }
  EXPECT_EQ(qsortOutlineByY(nullptr), kComponentOk);
}

TEST(OutlineSorts, QuicksortsOrderLargeListsByKey) {
  // Many nodes with many equal keys: the order of the keys is right and
  // every node is still there, linked both ways.
  std::vector<Box> boxes;
  // Unsigned overflow wraps, so the boxes are the same on each run. x1 takes at most 50 values and
  // y1 at most 40, which gives 2000 pairs for 3000 nodes, so equal keys are certain even when both
  // are compared.
  for (int i = 0; i < 3000; ++i) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
    h ^= h >> 13;
    const auto v = static_cast<std::int32_t>(h % 1000000u);
    boxes.push_back(Box{v % 50, (v / 50) % 40, v % 50 + (v / 7) % 30, (v / 50) % 40});
  }
  using Sort = int (*)(Outline*);
  for (Sort sort : {qsortOutlineByXThenY, qsortOutlineByY, qsortOutlineByYThenX, qsortOutlineByRightDesc,
                    qsortOutlineByRightDescThenY}) {
    Outline* list = makeList(boxes);
    ASSERT_EQ(sort(list), kComponentOk);
    EXPECT_EQ(numberOfOutline(list), 3000);
    // Compares neighbours and stops at the last node, because its next is the sentinel, which has
    // no place in the order.
    for (const Outline* o = list->next; o->next != list; o = o->next) {
      const Outline* n = o->next;
      ASSERT_EQ(n->prev, o);
      // The default pair, y before x, is the key of qsortOutlineByYThenX; the branches below
      // replace it for the other sorts.
      std::pair<std::int32_t, std::int32_t> a{o->y1, o->x1};
      std::pair<std::int32_t, std::int32_t> b{n->y1, n->x1};
      if (sort == qsortOutlineByXThenY) {
        a = {o->x1, o->y1};
        b = {n->x1, n->y1};
      } else if (sort == qsortOutlineByY) {
        // This sort ignores x, so the second part is made equal to keep it from failing the
        // comparison.
        a.second = b.second = 0;
      } else if (sort == qsortOutlineByRightDesc) {
        // Negating x2 turns descending order into ascending, so one comparison serves all five
        // sorts.
        a = {-o->x2, 0};
        b = {-n->x2, 0};
      } else if (sort == qsortOutlineByRightDescThenY) {
        a = {-o->x2, o->y1};
        b = {-n->x2, n->y1};
      }
      // Pairs compare by the first part and then the second. Equal neighbours are allowed, as
      // their order is not checked here.
      ASSERT_LE(a, b);
    }
    freeOutlineList(&list);
  }
}

TEST(OutlineSorts, QuicksortOutOfMemoryLeavesTheList) {
  NoLeaks noLeaks;
  Outline* list = makeList(tops({3, 1, 2}));
  {
    // The first allocation in the sort is its work memory.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(qsortOutlineByYThenX(list), kComponentNoMemory);
  }
  // The order is still that of the input; sorted by top it would read BCA.
  EXPECT_EQ(names(list), "ABC");
  freeOutlineList(&list);
}

}  // namespace

namespace {

TEST(OutlineRecords, NodesFreeWhatHangsOnThem) {
  NoLeaks noLeaks;
  Outline* node = allocOutline();
  node->attachment = CALLOC(1, kOutlineAttachmentBytes);
  Outline* child = createOutline(&node->children);
  // A third level below the node, so freeing has to go down through the children's children and
  // not just one step.
  createOutline(&child->children);
  // No expectation follows because the leak check is the test. noLeaks is declared first and
  // therefore destroyed last, after everything has been freed.
  freeOutline(node);
  EXPECT_EQ(freeOutlineBp(nullptr), nullptr);
  // Without a place to store a new list nothing is created.
  EXPECT_EQ(createOutline(nullptr), nullptr);
}

}  // namespace
