/*
 * Tests circular, doubly linked lists of horizontal and vertical lines: creating, copying, moving,
 * shifting, sorting, and cutting lines out of a rectangle. A list pointer names a sentinel node
 * that is not itself a line, and a null pointer also counts as an empty list. A typical test
 * builds its input with makeLines, runs one operation and reads the list back with ends, flags or
 * linesWithFlags. Out-of-memory paths are reached by making the n-th allocation fail, after which
 * the test checks what the caller's list still holds; the operations concerned then return -111,
 * or null where they return a node.
 */
#include "records/keisen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "records/tests/record_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::test::makeRectList;
using dorvane::test::listValues;
using dorvane::test::NoLeaks;
using Line = dorvane::test::Box;  // x1, y1, x2, y2

// One line's data without its links, so that whole lists can be compared by value with a single
// EXPECT_EQ.
struct LineWithFlag {
  Line ends;
  std::uint16_t attribute;
  std::int16_t flag;
  friend bool operator==(const LineWithFlag&, const LineWithFlag&) = default;
};

// Lines numbered 0, 1, 2 ... through `flag`.
Keisen* makeLines(const std::vector<Line>& lines) {
  // The number is the position in the input. It stays with the node when a sort relinks the list,
  // so two lines with identical ends can still be told apart.
  return makeRectList(createKeisen, lines, [](Keisen* k, int i) { k->flag = static_cast<std::int16_t>(i); });
}

std::vector<Line> ends(const Keisen* list) {
  return listValues(list, [](const Keisen* k) {
    // Reading the ends also checks the backward link of the following node, so a test that
    // compares ends fails too when an operation repairs only the next pointers.
    EXPECT_EQ(k->next->prev, k);
    return Line{k->x1, k->y1, k->x2, k->y2};
  });
}

std::vector<std::int16_t> flags(const Keisen* list) {
  return listValues(list, [](const Keisen* k) { return k->flag; });
}

std::vector<LineWithFlag> linesWithFlags(const Keisen* list) {
  return listValues(list, [](const Keisen* k) {
    return LineWithFlag{{k->x1, k->y1, k->x2, k->y2}, k->attribute, k->flag};
  });
}

TEST(Keisen, CreateCountAndFree) {
  NoLeaks noLeaks;
  Keisen* list = nullptr;
  EXPECT_EQ(numberOfKeisen(list), 0);
  Keisen* k = createKeisen(&list);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(numberOfKeisen(list), 1);
  EXPECT_EQ(k->attribute, 0);
  EXPECT_EQ(k->flag, 0);
  // With a single line in the list, both links of the sentinel lead to it.
  EXPECT_EQ(list->next, k);
  EXPECT_EQ(list->prev, k);
  // The return value is the node before the freed one. Here that is the sentinel, as the line was
  // the only one.
  EXPECT_EQ(freeKeisenBp(k), list);
  EXPECT_EQ(numberOfKeisen(list), 0);  // empty list
  EXPECT_EQ(freeKeisenBp(nullptr), nullptr);
  freeKeisenList(&list);
  EXPECT_EQ(list, nullptr);
  freeKeisenList(&list);

  {
    // The list is null again, so allocation 1 is the sentinel and allocation 2 the line itself.
    quvel::alloc::FailNthAllocation fail(2);
    EXPECT_EQ(createKeisen(&list), nullptr);
  }
  EXPECT_EQ(numberOfKeisen(list), 0);  // nothing was linked
  // The sentinel made before the failure still belongs to the caller and has to be freed.
  freeKeisenList(&list);
}

TEST(Keisen, AppendedCopyKeepsTheLineButHasItsOwnLinks) {
  NoLeaks noLeaks;
  Keisen* source = makeLines({{1, 2, 30, 4}});
  // Values other than the defaults, so that a copy which took over only the coordinates would be
  // noticed.
  source->next->attribute = kKeisenAdded;
  source->next->flag = 7;
  Keisen* copies = makeLines({{0, 0, 5, 0}});
  Keisen* copy = appendKeisenCopy(&copies, *source->next);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(linesWithFlags(copies), (std::vector<LineWithFlag>{{{0, 0, 5, 0}, kKeisenFound, 0},
                                                               {{1, 2, 30, 4}, kKeisenAdded, 7}}));
  // The copy stands last: its next link leads to the sentinel of the target list, not to its old
  // neighbour in source.
  EXPECT_EQ(copy->next, copies);
  EXPECT_EQ(numberOfKeisen(source), 1);
  {
    // The target already has a sentinel, so the first allocation is the copy. Its failure leaves
    // the two lines as they were.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(appendKeisenCopy(&copies, *source->next), nullptr);
  }
  EXPECT_EQ(numberOfKeisen(copies), 2);
  freeKeisenList(&source);
  freeKeisenList(&copies);
}

TEST(Keisen, MoveAppendsInOrderAndFreesTheSource) {
  NoLeaks noLeaks;
  Keisen* destination = nullptr;
  Keisen* source = makeLines({{1, 1, 9, 1}, {2, 2, 9, 2}});
  EXPECT_EQ(moveKeisenList(&source, &destination), 1);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(flags(destination), (std::vector<std::int16_t>{0, 1}));

  source = makeLines({{3, 3, 9, 3}});
  // makeLines starts numbering at 0 again; the 7 tells this line from the first one already in the
  // destination.
  source->next->flag = 7;
  EXPECT_EQ(moveKeisenList(&source, &destination), 1);
  EXPECT_EQ(flags(destination), (std::vector<std::int16_t>{0, 1, 7}));

  EXPECT_EQ(moveKeisenList(&source, &destination), 1);  // null source: nothing
  Keisen* empty = nullptr;
  // Freeing the only line leaves a bare sentinel, which is an empty list but not a null one.
  freeKeisenBp(createKeisen(&empty));
  Keisen* none = nullptr;
  EXPECT_EQ(moveKeisenList(&empty, &none), 1);  // an empty source is only freed
  EXPECT_EQ(empty, nullptr);
  // An empty source does not cause a sentinel to be made for a null destination.
  EXPECT_EQ(none, nullptr);

  Keisen* other = makeLines({{0, 0, 5, 0}});
  {
    // The lines are relinked rather than copied, so the only allocation is the sentinel of the
    // null destination. It comes before any line is taken, and the source survives whole.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(moveKeisenList(&other, &none), -111);
  }
  EXPECT_EQ(numberOfKeisen(other), 1);
  freeKeisenList(&other);
  freeKeisenList(&destination);
}

TEST(Keisen, OffsetMovesBothListsAndSkipsNullOnes) {
  NoLeaks noLeaks;
  // The vertical list is null at first, so the first shift must pass over it and still report
  // success.
  KeisenLists lists{makeLines({{1, 2, 3, 4}}), nullptr};
  EXPECT_EQ(offsetKeisenLists(&lists, 10, -1), 1);
  EXPECT_EQ(ends(lists.horizontal), (std::vector<Line>{{11, 1, 13, 3}}));
  lists.vertical = makeLines({{5, 0, 5, 9}});
  // The shifts add up on the horizontal line: (1, 2) became (11, 1) and now becomes (6, 3).
  EXPECT_EQ(offsetKeisenLists(&lists, -5, 2), 1);
  EXPECT_EQ(ends(lists.horizontal), (std::vector<Line>{{6, 3, 8, 5}}));
  EXPECT_EQ(ends(lists.vertical), (std::vector<Line>{{0, 2, 0, 11}}));
  freeKeisenList(&lists.horizontal);
  freeKeisenList(&lists.vertical);
}

TEST(Keisen, StandingSortsNormaliseAndBreakTiesAlongTheLine) {
  NoLeaks noLeaks;
  // Horizontal: a right-to-left line is turned; two lines at the same height
  // come left to right by x1 + x2; equal in both keys keep their order.
  Keisen* h = makeLines({{300, 50, 100, 52}, {0, 51, 50, 51}, {0, 10, 9, 10}, {0, 51, 50, 51}});
  // The turned line runs from (100, 52) to (300, 50). Its y1 + y2 is 102, the same as for the
  // lines at height 51, but its x1 + x2 is 400 against their 50, so it comes last.
  sortHKeisen(h);
  EXPECT_EQ(ends(h), (std::vector<Line>{{0, 10, 9, 10}, {0, 51, 50, 51}, {0, 51, 50, 51}, {100, 52, 300, 50}}));
  // The coordinates cannot show the order of the two identical lines; the flags 1 and 3 do.
  EXPECT_EQ(flags(h), (std::vector<std::int16_t>{2, 1, 3, 0}));

  // A vertical line is turned when y1 is greater than y2, and the x values move with their ends:
  // (52, 300)-(50, 100) becomes (50, 100)-(52, 300).
  Keisen* v = makeLines({{52, 300, 50, 100}, {51, 0, 51, 50}, {10, 0, 10, 9}, {51, 0, 51, 50}});
  sortVKeisen(v);
  EXPECT_EQ(ends(v), (std::vector<Line>{{10, 0, 10, 9}, {51, 0, 51, 50}, {51, 0, 51, 50}, {50, 100, 52, 300}}));
  EXPECT_EQ(flags(v), (std::vector<std::int16_t>{2, 1, 3, 0}));

  sortHKeisen(nullptr);
  sortVKeisen(nullptr);
  freeKeisenList(&h);
  freeKeisenList(&v);
}

TEST(Keisen, QuickSortsByTheirKeys) {
  // Normalising comes before comparing and can change the outcome. In the sort by y1, the line (5,
  // 20)-(5, 0) is first turned to start at 0 and so precedes the one starting at 1; unturned, its
  // 20 would put it last. The sort for any line leaves the ends alone, which its key y1 + y2
  // allows because a sum does not depend on direction.
  const struct {
    const char* what;
    int (*sort)(Keisen*);
    std::vector<Line> given;
    std::vector<Line> sorted;
  } cases[] = {
      {"horizontal by x1 then y1", qsortHKeisenByX,
       {{40, 5, 50, 5}, {30, 9, 10, 9}, {10, 2, 20, 2}},
       {{10, 2, 20, 2}, {10, 9, 30, 9}, {40, 5, 50, 5}}},
      {"vertical by y1 + y2", qsortVKeisenByMidY,
       {{0, 10, 0, 30}, {5, 20, 5, 0}, {9, 1, 9, 2}},
       {{9, 1, 9, 2}, {5, 0, 5, 20}, {0, 10, 0, 30}}},
      {"vertical by y1", qsortVKeisenByY,
       {{0, 10, 0, 30}, {5, 20, 5, 0}, {9, 1, 9, 2}},
       {{5, 0, 5, 20}, {9, 1, 9, 2}, {0, 10, 0, 30}}},
      {"any by y1 + y2, not normalised", qsortKeisenByMidY,
       {{0, 40, 9, 0}, {0, 3, 9, 3}, {9, 1, 0, 1}},
       {{9, 1, 0, 1}, {0, 3, 9, 3}, {0, 40, 9, 0}}},
      {"one line is only normalised", qsortHKeisenByX, {{9, 1, 0, 2}}, {{0, 2, 9, 1}}},
  };
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    Keisen* list = makeLines(c.given);
    EXPECT_EQ(c.sort(list), 1) << c.what;
    EXPECT_EQ(ends(list), c.sorted) << c.what;
    freeKeisenList(&list);
    // A null list is a success with nothing to do, not an error.
    EXPECT_EQ(c.sort(nullptr), 1) << c.what;
  }
}

TEST(Keisen, QuickSortWithoutWorkArrayReportsOutOfMemory) {
  NoLeaks noLeaks;
  Keisen* list = makeLines({{5, 0, 9, 0}, {1, 3, 0, 3}});
  {
    // The first allocation in the sort is its work array.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(qsortHKeisenByX(list), -111);
  }
  // Normalising has already happened when the allocation fails, so a failed sort still changes the
  // list. Sorted, the line starting at x = 0 would stand first.
  EXPECT_EQ(ends(list), (std::vector<Line>{{5, 0, 9, 0}, {0, 3, 1, 3}}));  // normalised, order kept
  freeKeisenList(&list);
}

// One line, and what is left of it after the cut: no line, one piece or two.
struct CutCase {
  const char* what;
  Line given;
  std::vector<Line> result;
};

// Rectangle (100, 50)-(200, 150).
TEST(Keisen, CutHorizontalLinesOutOfARectangle) {
  // An end exactly on the left or right edge keeps the line whole, even if the rest lies inside:
  // 100 to 150 and 150 to 200 both survive, while 120 to 180 is removed. Lines at right angles to
  // the cut direction are left alone, as the vertical one shows. For a tilted line the height at
  // the edge is interpolated: (90, 61)-(160, 70) reaches x = 100 at 61 + 9 * 10 / 70 = 62.28,
  // stored as 62.
  const CutCase cases[] = {
      {"enters from the left, ends inside", {50, 100, 150, 100}, {{50, 100, 100, 100}}},
      {"starts inside, leaves on the right", {150, 100, 250, 100}, {{200, 100, 250, 100}}},
      {"wholly inside", {120, 100, 180, 100}, {}},
      {"crosses the whole rectangle", {50, 100, 250, 100}, {{50, 100, 100, 100}, {200, 100, 250, 100}}},
      {"touches the left edge", {100, 100, 150, 100}, {{100, 100, 150, 100}}},
      {"ends on the right edge", {150, 100, 200, 100}, {{150, 100, 200, 100}}},
      {"vertical line in the list", {150, 60, 150, 140}, {{150, 60, 150, 140}}},
      {"above the rectangle", {50, 40, 250, 50}, {{50, 40, 250, 50}}},
      {"left of the rectangle", {10, 100, 90, 100}, {{10, 100, 90, 100}}},
      // Tilted: y(100) = 60 + 0.305 * 50 = 75.25 -> 75, y(200) = 105.75 -> 106.
      {"tilted crossing line rounds both cut ends", {50, 60, 250, 121}, {{50, 60, 100, 75}, {200, 106, 250, 121}}},
      // Entering piece truncates: y(100) = 60 + 40 * 50 / 80 = 85.
      {"tilted entering line truncates", {20, 60, 180, 140}, {{20, 60, 100, 100}}},
      {"tilted entering line, fraction", {90, 61, 160, 70}, {{90, 61, 100, 62}}},
  };
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    Keisen* list = makeLines({c.given});
    list->next->attribute = kKeisenAdded;
    EXPECT_EQ(cutHKeisenInRect(&list, 100, 50, 200, 150), 1) << c.what;
    EXPECT_EQ(ends(list), c.result) << c.what;
    freeKeisenList(&list);
  }
}

TEST(Keisen, CutHorizontalSplitKeepsAttributeAndSortsThePieces) {
  NoLeaks noLeaks;
  Keisen* list = makeLines({{50, 100, 250, 100}, {0, 120, 10, 120}});
  // Only the line to be split gets this attribute, so finding it on both pieces shows that it was
  // passed on.
  list->next->attribute = kKeisenAdded;
  list->next->flag = 0;
  EXPECT_EQ(cutHKeisenInRect(&list, 100, 50, 200, 150), 1);
  // The result is in order of height, so both pieces at y = 100 stand before the line at y = 120,
  // the left piece first. The right piece takes over the attribute but not the flag: it has 1
  // where the line it came from has 0.
  const std::vector<LineWithFlag> expected = {
      {{50, 100, 100, 100}, kKeisenAdded, 0},
      {{200, 100, 250, 100}, kKeisenAdded, 1},  // the new right piece
      {{0, 120, 10, 120}, kKeisenFound, 1},
  };
  EXPECT_EQ(linesWithFlags(list), expected);
  freeKeisenList(&list);

  Keisen* none = nullptr;
  // A missing list gives 0, which differs from both success (1) and lack of memory (-111).
  EXPECT_EQ(cutHKeisenInRect(&none, 0, 0, 1, 1), 0);
  EXPECT_EQ(cutHKeisenInRect(nullptr, 0, 0, 1, 1), 0);
}

TEST(Keisen, CutHorizontalOutOfMemoryKeepsTheShortenedLine) {
  NoLeaks noLeaks;
  Keisen* list = makeLines({{50, 100, 250, 100}});
  {
    // The left piece reuses the existing node, so the first allocation is the node for the right
    // piece.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(cutHKeisenInRect(&list, 100, 50, 200, 150), -111);
  }
  // The line was shortened before the allocation, so after the failure the part from 200 to 250 is
  // lost. A caller cannot take -111 to mean that the list is unchanged.
  EXPECT_EQ(ends(list), (std::vector<Line>{{50, 100, 100, 100}}));
  freeKeisenList(&list);
}

// Rectangle (50, 100)-(150, 200).
TEST(Keisen, CutVerticalLinesOutOfARectangle) {
  // The rules for edges match the horizontal cut, but the rounding does not: 105.75 becomes 105
  // here and 106 there. Sharing one interpolation between the two would change one of the results.
  const CutCase cases[] = {
      {"enters from above, ends inside", {100, 50, 100, 150}, {{100, 50, 100, 100}}},
      {"starts inside, leaves below", {100, 150, 100, 250}, {{100, 200, 100, 250}}},
      {"wholly inside", {100, 120, 100, 180}, {}},
      {"crosses the whole rectangle", {100, 50, 100, 250}, {{100, 50, 100, 100}, {100, 200, 100, 250}}},
      {"touches the top edge", {100, 100, 100, 150}, {{100, 100, 100, 150}}},
      {"horizontal line in the list", {60, 150, 140, 150}, {{60, 150, 140, 150}}},
      {"left of the rectangle", {40, 50, 50, 250}, {{40, 50, 50, 250}}},
      // x(100) = 60 + 0.305 * 50 = 75.25 -> 75, x(200) = 105.75 -> 105: never rounded up.
      {"tilted crossing line truncates", {60, 50, 121, 250}, {{60, 50, 75, 100}, {105, 200, 121, 250}}},
  };
  for (const auto& c : cases) {
    NoLeaks noLeaks;
    // The vertical cut takes the pair of lists and works on the vertical one; the horizontal one
    // may be null.
    KeisenLists lists{nullptr, makeLines({c.given})};
    EXPECT_EQ(cutVKeisenInRect(&lists, 50, 100, 150, 200), 1) << c.what;
    EXPECT_EQ(ends(lists.vertical), c.result) << c.what;
    freeKeisenList(&lists.vertical);
  }
  KeisenLists empty{};
  EXPECT_EQ(cutVKeisenInRect(&empty, 0, 0, 1, 1), 0);
  EXPECT_EQ(cutVKeisenInRect(nullptr, 0, 0, 1, 1), 0);
}

}  // namespace
