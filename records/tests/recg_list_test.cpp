/*
 * Tests circular lists of Recg boxes and the freeing of the alternatives that hang on them.
 * Depending on segKind, a box owns a chain linked through alternatives, or a ring linked through
 * next that leads back to the box. The tests build such structures with makeChain and makeRing,
 * free them and rely on the leak check to show that nothing remains. The others cover joining,
 * copying, sorting and lack of memory, and tell boxes apart by the numbers that recgMarks reads
 * back.
 */
#include "records/recg_list.h"

#include <gtest/gtest.h>

#include "records/record_layouts.h"
#include "records/tests/record_test_util.h"

using namespace dorvane::test;

namespace {

// Writes the box in its stored form, so two boxes can be compared over all stored fields without
// listing them.
std::vector<std::uint8_t> storedBytes(const Recg& box) {
  std::vector<std::uint8_t> out;
  quvel::ByteWriter w(out);
  dorvane::writeRecg(w, box);
  return out;
}

TEST(RecgList, CreateMakesSentinelAndPlainBoxes) {
  NoLeaks noLeaks;
  Recg* list = nullptr;
  EXPECT_EQ(numberOfRecgs(list), 0);
  Recg* box = createRecg(&list);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(box, nullptr);
  // The sentinel has -1 in all four coordinates, while a new box starts at 0. In segKind both have
  // -1, so that field does not tell them apart.
  EXPECT_EQ(list->x1, -1);
  EXPECT_EQ(list->y1, -1);
  EXPECT_EQ(list->x2, -1);
  EXPECT_EQ(list->y2, -1);
  EXPECT_EQ(list->segKind, -1);
  EXPECT_EQ(box->segKind, -1);
  EXPECT_EQ(box->alternatives, nullptr);
  EXPECT_EQ(box->attribute, 0);
  EXPECT_EQ(box->learned, 0);
  EXPECT_EQ(box->workMark, 0);
  EXPECT_EQ(box->x1, 0);
  EXPECT_EQ(list->next, box);
  EXPECT_EQ(list->prev, box);
  EXPECT_EQ(numberOfRecgs(list), 1);

  EXPECT_EQ(freeRecgBp(box), list);
  EXPECT_EQ(numberOfRecgs(list), 0);  // a bare sentinel counts 0
  freeRecgList(&list);
  EXPECT_EQ(list, nullptr);
  freeRecgList(&list);  // a null list does nothing
  freeRecg(nullptr);
  EXPECT_EQ(freeRecgBp(nullptr), nullptr);
}

TEST(RecgList, CreateFailsCleanlyWhenOutOfMemory) {
  NoLeaks noLeaks;
  Recg* list = nullptr;
  {
    quvel::alloc::FailNthAllocation fail(1);  // the sentinel
    EXPECT_EQ(createRecg(&list), nullptr);
  }
  // When the sentinel itself fails the list stays null; in the next block the sentinel exists and
  // has to be freed.
  EXPECT_EQ(list, nullptr);
  {
    quvel::alloc::FailNthAllocation fail(2);  // the box
    EXPECT_EQ(createRecg(&list), nullptr);
  }
  EXPECT_EQ(numberOfRecgs(list), 0);
  freeRecgList(&list);
}

TEST(RecgList, DeletingWhileWalkingContinuesWithTheFollowingBox) {
  NoLeaks noLeaks;
  Recg* list = makeRecgList({{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}, {6, 0, 7, 1}});
  for (Recg* r = list->next; r != list; r = r->next) {
    // Returns the box before the freed one, so the loop's r->next reaches the box that followed.
    // For the first box that is the sentinel, whose next is by then box 1. Reading r->next from
    // the freed box would be a use after free.
    if (r->attribute % 2 == 0) r = freeRecgBp(r);
  }
  EXPECT_EQ(recgMarks(list), (std::vector<std::int16_t>{1, 3}));
  freeRecgList(&list);
}

// Builds an alternatives chain of `n` boxes through the alternatives
// pointers; the last points at `end`.
Recg* makeChain(int n, Recg* end) {
  // Built from the back: the first box made points at end, and each later one at the box before
  // it. With n = 0 the result is end itself.
  Recg* first = end;
  for (int i = 0; i < n; ++i) {
    Recg* r = allocRecg();
    r->segKind = kSegMergeAlternative;
    r->alternatives = first;
    first = r;
  }
  return first;
}

// Builds a ring of `n` boxes through next pointers that ends at `owner`.
Recg* makeRing(int n, Recg* owner) {
  // The last box leads back to the owner, which is how freeing knows where to stop.
  Recg* first = owner;
  for (int i = 0; i < n; ++i) {
    Recg* r = allocRecg();
    r->next = first;
    first = r;
  }
  return first;
}

TEST(RecgList, FreeListFreesChainsAndRingsOfAlternatives) {
  NoLeaks noLeaks;
  // The first three boxes each get one form of alternatives; the fourth gets none.
  Recg* list = makeRecgList({{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}, {6, 0, 7, 1}});
  Recg* plain = list->next;
  Recg* chain = plain->next;
  Recg* ring = chain->next;
  plain->segKind = kSegPlain;
  plain->alternatives = makeChain(3, list);  // ends at the sentinel
  chain->segKind = kSegChain;
  chain->alternatives = makeChain(2, nullptr);  // ends at null
  ring->segKind = kSegRing;
  ring->alternatives = makeRing(3, ring);
  freeRecgList(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(RecgList, FreeListKeepsTheAlternativesOfOtherKinds) {
  NoLeaks noLeaks;
  Recg* list = makeRecgList({{0, 0, 1, 1}});
  Recg* kept = allocRecg();
  // For this kind the list does not own the alternatives, so they outlive it. Had freeRecgList
  // followed the pointer, the freeRecg below would free the box a second time.
  list->next->segKind = 30;
  list->next->alternatives = kept;
  freeRecgList(&list);
  freeRecg(kept);  // still ours: freeing it again would abort in checked builds
}

TEST(RecgList, FreeRingClearsTheOwnerAndNullRingDoesNothing) {
  NoLeaks noLeaks;
  // The owner is on the stack, so freeing must stop when the ring comes back to it and must not
  // release it.
  Recg owner{};
  owner.segKind = kSegRing;
  owner.alternatives = makeRing(2, &owner);
  freeRecgF(owner.alternatives, &owner);
  EXPECT_EQ(owner.alternatives, nullptr);

  Recg stays{};
  Recg marker{};
  stays.alternatives = &marker;
  freeRecgF(nullptr, &stays);
  // With a null ring the owner's pointer is not cleared either.
  EXPECT_EQ(stays.alternatives, &marker);
}

TEST(RecgList, FreeChainStopsAtTheStopBox) {
  NoLeaks noLeaks;
  Recg* stop = allocRecg();
  Recg* first = makeChain(3, stop);
  // Frees the three boxes from first up to, but not including, stop, which stays the caller's to
  // free.
  freeRecgDp(stop, first);
  freeRecg(stop);
}

TEST(RecgList, AddMovesEveryBoxToTheEndAndFreesTheSource) {
  NoLeaks noLeaks;
  Recg* target = nullptr;
  Recg* source = makeRecgList({{0, 0, 1, 1}, {2, 0, 3, 1}});
  EXPECT_EQ(addRecgList(&source, &target), 1);  // onto a null target
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(recgMarks(target), (std::vector<std::int16_t>{0, 1}));
  EXPECT_EQ(target->x1, -1);  // the new sentinel is a Recg sentinel

  source = makeRecgList({{5, 5, 6, 6}});
  // Numbers start at 0 in each new list; the 9 shows that this box arrived, and at the end.
  source->next->attribute = 9;
  EXPECT_EQ(addRecgList(&source, &target), 1);
  EXPECT_EQ(recgMarks(target), (std::vector<std::int16_t>{0, 1, 9}));

  Recg* empty = nullptr;
  createRecg(&empty);
  freeRecgBp(empty->next);
  EXPECT_EQ(addRecgList(&empty, &target), 1);  // an empty source is only freed
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(addRecgList(&empty, &target), 1);  // a null source changes nothing
  // Source and target are the same list here. Freeing the source after the move, as in the other
  // cases, would destroy the target.
  EXPECT_EQ(addRecgList(&target, &target), 1);  // onto itself: unchanged
  EXPECT_EQ(numberOfRecgs(target), 3);

  Recg* other = makeRecgList({{1, 1, 2, 2}});
  Recg* none = nullptr;
  {
    // The boxes are relinked, so the single allocation needed is the sentinel of the null target,
    // and it comes before anything moves.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(addRecgList(&other, &none), -111);
  }
  EXPECT_EQ(numberOfRecgs(other), 1);  // untouched
  freeRecgList(&other);
  freeRecgList(&target);
}

TEST(RecgList, CopiesCarryAllDataButNoAlternatives) {
  NoLeaks noLeaks;
  Recg* list = nullptr;
  EXPECT_EQ(appendRecgCopy(nullptr, &list), 1);
  EXPECT_EQ(list, nullptr);

  Recg box{};
  box.x1 = 10;
  box.y2 = 40;
  box.codes[0] = 0x82A0;
  box.distances[9] = 1234;
  box.flags[3] = 1;
  box.candidateCount = 2;
  box.segKind = kSegRing;
  box.attribute = 7;
  box.learned = 1;
  box.workMark = 90;
  box.confidence[0] = 0xC0;
  box.work[5] = 3;
  box.fontClass = 4;
  box.fontValueA = 5;
  box.fontValueB = 6;
  Recg alternative{};
  // If the copy kept this pointer, freeing its list would try to release a box on the stack,
  // because the copied kind says that it owns a ring.
  box.alternatives = &alternative;
  ASSERT_EQ(appendRecgCopy(&box, &list), 1);
  Recg* copy = list->next;
  EXPECT_EQ(copy->alternatives, nullptr);
  EXPECT_EQ(storedBytes(*copy), storedBytes(box));  // every data field, links aside

  // copyRecgList forgets what the target held; copyRecgListInto frees it.
  Recg* second = nullptr;
  ASSERT_EQ(copyRecgList(list, &second), 1);
  EXPECT_EQ(numberOfRecgs(second), 1);
  Recg* source = makeRecgList({{1, 1, 2, 2}, {3, 3, 4, 4}});
  // The box that second held is freed first, so the result is just the two boxes of source,
  // numbered 0 and 1.
  ASSERT_EQ(copyRecgListInto(source, &second), 1);
  EXPECT_EQ(recgMarks(second), (std::vector<std::int16_t>{0, 1}));

  // A second pointer to the same list. Copying from null sets it to null without freeing, so list
  // remains valid and is freed below.
  Recg* fromNull = list;
  EXPECT_EQ(copyRecgList(nullptr, &fromNull), 1);
  EXPECT_EQ(fromNull, nullptr);

  freeRecgList(&list);
  freeRecgList(&second);
  freeRecgList(&source);
}

TEST(RecgList, CopyOutOfMemoryKeepsTheCopiesMadeSoFar) {
  NoLeaks noLeaks;
  Recg* source = makeRecgList({{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}});
  // Lets allocation 1, 2, 3 and so on fail until a run gets through. With three boxes, n = 1 and n
  // = 2 leave no box, n = 3 leaves one and n = 4 two; n = 5 is beyond the four allocations needed,
  // so that copy succeeds and ends the loop.
  for (unsigned long n = 1;; ++n) {
    Recg* target = nullptr;
    FailingRun run(n);
    const int result = copyRecgList(source, &target);
    const bool failed = run.finish();
    if (!failed) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(recgMarks(target), recgMarks(source));
      freeRecgList(&target);
      break;
    }
    EXPECT_EQ(result, -111) << n;
    // Allocation 1 is the sentinel, then one per box.
    EXPECT_EQ(numberOfRecgs(target), n >= 2 ? static_cast<int>(n) - 2 : 0) << n;
    freeRecgList(&target);
  }
  freeRecgList(&source);
}

TEST(RecgList, SortsKeepEqualKeysInOrder) {
  NoLeaks noLeaks;
  Recg* list = makeRecgList({{5, 9, 6, 9}, {1, 3, 2, 3}, {5, 1, 6, 1}, {1, 3, 2, 3}, {0, 9, 0, 9}});
  EXPECT_EQ(sortRecgByX(list), list);
  EXPECT_EQ(recgMarks(list), (std::vector<std::int16_t>{4, 1, 3, 0, 2}));
  // Starts from the order by x, not from the input. Boxes 4 and 0 both have y1 = 9 and keep the
  // order 4, 0 that the first sort gave them, so sorting by x and then by y orders by y with x as
  // the tie-break.
  sortRecgByY(list);
  EXPECT_EQ(recgMarks(list), (std::vector<std::int16_t>{2, 1, 3, 4, 0}));
  EXPECT_EQ(sortRecgByX(nullptr), nullptr);
  EXPECT_EQ(sortRecgByY(nullptr), nullptr);
  freeRecgList(&list);
}

}  // namespace
