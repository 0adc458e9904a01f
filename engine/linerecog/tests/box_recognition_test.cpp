/*
 * Checks when a box reading is taken from the result cache and when the recogniser is asked again.
 * A scripted recogniser gives fixed answers and logs its calls, so the tests compare the number of
 * calls with the number of cached entries. The cache outlives a single test, which is why the
 * fixture empties it before and after each one. Later tests reach the recogniser through the union
 * and whole-line functions, and the last two check the helpers that copy, clear and find box
 * records without any recogniser.
 */
#include "engine/linerecog/box_recognition.h"

#include <gtest/gtest.h>

#include "engine/linerecog/fixtures/scripted_recognizer.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "engine/layout/regions/box_recognition.h"
#include "engine/linerecog/recg_results.h"
#include "records/box_corners.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::testing::addBox;
using dorvane::testing::ScriptedAnswer;
using dorvane::testing::ScriptedRecognizer;
using dorvane::testing::TestField;

constexpr quvel::Rect kRect{10, 5, 49, 44};

// The record is zeroed apart from its corners, so any candidate, kind or flag found in it later
// was put there by the call under test.
Recg workBox(const quvel::Rect& r) {
  Recg box{};
  dorvane::copyCorners(box, r);
  return box;
}

class BoxRecognition : public ::testing::Test {
 protected:
  void SetUp() override { freeBoxResultCache(); }
  void TearDown() override { freeBoxResultCache(); }
  // The list head is fetched anew at each call because freeing the cache sets it to null; an empty
  // cache then counts as 0.
  int cached() const { return numberOfRecgs(*boxResultCache()); }

  ScriptedRecognizer recognizer;
  CPICT_INFO image{};
};

TEST_F(BoxRecognition, SameRectangleIsRecognisedOnceAndGetsTheWholeResult) {
  ScriptedAnswer a;
  a.candidates = {{0x8ABF, 400}, {0x8E9A, 900}};
  a.segKind = 7;
  a.confidence = 3;
  recognizer.answer(kRect, a);

  Recg first = workBox(kRect);
  // These two fields are set on the box before its reading and are not part of the scripted
  // answer. The second box gets them all the same, so a cached reading brings back the whole
  // result of the first box, not just its candidates.
  first.attribute = 2;
  first.learned = 1;
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &first, boxResultCache(), nullptr, kRecgDirectionHorizontal), 1);
  Recg second = workBox(kRect);
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &second, boxResultCache(), nullptr, kRecgDirectionHorizontal), 1);

  EXPECT_EQ(recognizer.calls(), 1);
  EXPECT_EQ(cached(), 1);
  EXPECT_EQ(second.candidateCount, 2);
  EXPECT_EQ(second.codes[0], 0x8ABF);
  EXPECT_EQ(second.distances[1], 900);
  EXPECT_EQ(second.confidence[0], 3);
  EXPECT_EQ(second.segKind, 7);
  EXPECT_EQ(second.attribute, 2);
  EXPECT_EQ(second.learned, 1);
}

TEST_F(BoxRecognition, KeyIsTheExactRectangle) {
  Recg a = workBox(kRect);
  // One column wider, with x2 at 50 instead of 49, is already another key; a near match is not
  // reused.
  Recg b = workBox({kRect.x1, kRect.y1, kRect.x2 + 1, kRect.y2});
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &a, boxResultCache(), nullptr, 1), 1);
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &b, boxResultCache(), nullptr, 1), 1);
  EXPECT_EQ(recognizer.calls(), 2);
  EXPECT_EQ(cached(), 2);
}

// A rectangle kept for one picture is read again in another: the same
// rectangle there holds other pixels. A copy of the same picture's record
// is the same picture.
TEST_F(BoxRecognition, KeptResultIsNotReusedForAnotherPicture) {
  // Both buffers hold the same zero bytes, so the second reading in the first case can only come
  // from the differing pixel address, not from a comparison of contents. At 8 bytes per row, 8
  // rows fill the 64 bytes exactly.
  std::uint8_t first[64] = {}, second[64] = {};
  image.pixels = first, image.width = 64, image.bytesPerRow = 8, image.height = 8;
  CPICT_INFO other = image;
  other.pixels = second;
  const struct {
    const char* what;
    CPICT_INFO next;
    int calls;
  } cases[] = {
      {"other pixels", other, 2},
      {"the same picture copied", image, 1},
      {"fewer rows of the same pixels", CPICT_INFO{.pixels = first, .width = 64, .bytesPerRow = 8, .height = 4}, 2},
  };
  for (const auto& c : cases) {
    // Each case needs an empty cache and a new recogniser, or the readings and call counts of the
    // case before would carry over.
    freeBoxResultCache();
    ScriptedRecognizer fresh;
    Recg a = workBox(kRect), b = workBox(kRect);
    ASSERT_EQ(recognizeBoxCached(fresh, &image, &a, boxResultCache(), nullptr, 1), 1) << c.what;
    ASSERT_EQ(recognizeBoxCached(fresh, &c.next, &b, boxResultCache(), nullptr, 1), 1) << c.what;
    EXPECT_EQ(fresh.calls(), c.calls) << c.what;
    // One entry is left even after two calls: the reading of the former picture is dropped, not
    // kept beside the new one.
    EXPECT_EQ(cached(), 1) << c.what;
  }
}

// A vertical line reads its halves set side by side in both directions and
// its other boxes vertically: a reading of one rectangle answers only for
// the direction it was made in.
TEST_F(BoxRecognition, ReadingAnswersOnlyForItsOwnDirection) {
  recognizer.answer(kRect, {{0x815B, 300}});
  // Five requests for three different directions: the fourth and fifth repeat earlier ones and are
  // answered from the cache, so the log has three calls. The three readings of the one rectangle
  // stay in the cache side by side.
  const int directions[] = {kRecgDirectionVerticalHalf, kRecgDirectionVertical, kRecgDirectionHorizontal,
                            kRecgDirectionVertical, kRecgDirectionVerticalHalf};
  for (const int direction : directions) {
    Recg box = workBox(kRect);
    ASSERT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), nullptr, direction), 1) << direction;
    EXPECT_EQ(box.codes[0], 0x815B) << direction;
  }
  ASSERT_EQ(recognizer.calls(), 3);
  EXPECT_EQ(recognizer.log()[0].direction, kRecgDirectionVerticalHalf);
  EXPECT_EQ(recognizer.log()[1].direction, kRecgDirectionVertical);
  EXPECT_EQ(recognizer.log()[2].direction, kRecgDirectionHorizontal);
  EXPECT_EQ(cached(), 3);
}

TEST_F(BoxRecognition, FailuresAreReturnedAndNotCached) {
  ScriptedAnswer blank;
  blank.result = -10;
  recognizer.answer(kRect, blank);
  // The second round asks the recogniser again, since a failed reading leaves no entry behind that
  // could answer it.
  for (int i = 0; i < 2; ++i) {
    Recg box = workBox(kRect);
    EXPECT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), nullptr, 1), -10);
  }
  EXPECT_EQ(recognizer.calls(), 2);
  EXPECT_EQ(cached(), 0);
}

TEST_F(BoxRecognition, FreedCacheRecognisesAgain) {
  Recg box = workBox(kRect);
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), nullptr, 1), 1);
  freeBoxResultCache();
  EXPECT_EQ(*boxResultCache(), nullptr);
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), nullptr, 1), 1);
  EXPECT_EQ(recognizer.calls(), 2);
}

TEST_F(BoxRecognition, ChineseModeUsesTheChineseEntryWithoutDirection) {
  TestField field;
  TextLine* line = field.addLine({0, 0, 99, 49}, {});
  recognizer.setChineseMode(100);
  Recg box = workBox(kRect);
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), line, kRecgDirectionVerticalHalf), 1);
  ASSERT_EQ(recognizer.calls(), 1);
  EXPECT_TRUE(recognizer.log()[0].chinese);
  EXPECT_EQ(recognizer.log()[0].line, line);

  recognizer.setChineseMode(0);
  // A different rectangle is needed here, as the reading made in Chinese mode could otherwise
  // answer from the cache and nothing new would be logged.
  Recg other = workBox({0, 0, 9, 9});
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &other, boxResultCache(), line, kRecgDirectionVerticalHalf), 1);
  EXPECT_FALSE(recognizer.log()[1].chinese);
  EXPECT_EQ(recognizer.log()[1].direction, kRecgDirectionVerticalHalf);
}

TEST_F(BoxRecognition, CacheThatCannotGrowIsFreed) {
  Recg box = workBox(kRect);
  ASSERT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), nullptr, 1), 1);
  Recg other = workBox({0, 0, 9, 9});
  {
    // The cache already holds one entry, so the first allocation to fail is the one for the new
    // entry. The failure costs the whole list, including the good reading of the first box.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(recognizeBoxCached(recognizer, &image, &other, boxResultCache(), nullptr, 1), -111);
  }
  EXPECT_EQ(*boxResultCache(), nullptr);
  // The next call starts a new cache.
  EXPECT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), nullptr, 1), 1);
  EXPECT_EQ(cached(), 1);
  // A first entry whose sentinel or node cannot be had.
  for (unsigned long nth : {1ul, 2ul}) {
    freeBoxResultCache();
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(recognizeBoxCached(recognizer, &image, &box, boxResultCache(), nullptr, 1), -111) << nth;
    EXPECT_EQ(*boxResultCache(), nullptr) << nth;
  }
}

TEST_F(BoxRecognition, UnionBoxIsRecognisedThroughTheCache) {
  const Recg a = workBox({10, 5, 20, 30});
  // The union takes the smaller x1 and y1 and the larger x2 and y2: 10 of 10 and 15, 0 of 5 and 0,
  // 49 of 20 and 49, 44 of 30 and 44.
  const Recg b = workBox({15, 0, 49, 44});
  Recg box{};
  ASSERT_EQ(recognizeUnionBox(recognizer, a, b, &box, &image, nullptr, 1), 1);
  EXPECT_EQ(dorvane::testing::rectOf(box), (quvel::Rect{10, 0, 49, 44}));
  // With the boxes swapped the union is the same rectangle, so the cache answers and the call
  // count stays at 1.
  ASSERT_EQ(recognizeUnionBox(recognizer, b, a, &box, &image, nullptr, 1), 1);
  EXPECT_EQ(recognizer.calls(), 1);
}

TEST_F(BoxRecognition, LineBoxesGetKindMinusOneAndTheFirstFailureStops) {
  TestField field;
  TextLine* line = field.addLine({0, 0, 99, 19}, {{0, 0, 19, 19}, {20, 0, 39, 19}, {40, 0, 59, 19}});
  for (Recg* b = line->recg->next; b != line->recg; b = b->next) {
    // initRecg also wipes the corners, so they are saved and put back. The reset brings segKind to
    // 0, which makes a later -1 proof that the function reached the box.
    const quvel::Rect r = dorvane::testing::rectOf(*b);
    initRecg(b);
    b->x1 = r.x1, b->y1 = r.y1, b->x2 = r.x2, b->y2 = r.y2;
    EXPECT_EQ(b->segKind, 0);
  }
  ScriptedAnswer fail;
  fail.result = -3;
  recognizer.answer({20, 0, 39, 19}, fail);
  EXPECT_EQ(recognizeLineBoxes(recognizer, line, &image), -3);
  EXPECT_EQ(line->recg->next->segKind, -1);
  // The list is a ring through the sentinel, so the sentinel's prev is the third box; the failure
  // at the second ended the walk before it.
  EXPECT_EQ(line->recg->prev->segKind, 0);  // after the failure: untouched
  EXPECT_EQ(recognizer.calls(), 2);

  recognizer.answer({20, 0, 39, 19}, {{0x82A0, 300}});
  EXPECT_EQ(vRecognizeLineBoxes(recognizer, line, &image), 1);
  for (Recg* b = line->recg->next; b != line->recg; b = b->next) EXPECT_EQ(b->segKind, -1);
  EXPECT_EQ(recognizer.log().back().direction, kRecgDirectionVertical);
  // The vertical form hands the recogniser no line, although it was given one itself.
  EXPECT_EQ(recognizer.log().back().line, nullptr);

  TestField empty;
  TextLine* bare = empty.addLine({0, 0, 9, 9}, {});
  // A line without boxes and a null line both count as done, not as failures.
  EXPECT_EQ(recognizeLineBoxes(recognizer, bare, &image), 1);
  EXPECT_EQ(recognizeLineBoxes(recognizer, nullptr, &image), 1);
}

TEST(RecgResults, CopyFromCountZeroCopiesOnlyTheWords) {
  Recg src{};
  // The source has a code but a candidateCount of 0. The count limits the copy, so this code must
  // not reach the destination, whose old code and distance stay in place while its count drops to
  // 0.
  src.codes[0] = 0x8ABF;
  src.segKind = 60;
  src.attribute = 2;
  src.learned = 1;
  Recg dst{};
  dst.x1 = 7;
  dst.candidateCount = 1;
  dst.codes[0] = 0x82A0;
  dst.distances[0] = 300;
  copyRecgRezult(&src, &dst);
  EXPECT_EQ(dst.codes[0], 0x82A0);
  EXPECT_EQ(dst.distances[0], 300);
  EXPECT_EQ(dst.candidateCount, 0);
  EXPECT_EQ(dst.segKind, 60);
  EXPECT_EQ(dst.attribute, 2);
  EXPECT_EQ(dst.learned, 1);
  EXPECT_EQ(dst.x1, 7);
}

TEST(RecgResults, InitClearsAllButLinksAndChkSDoneFindsTheFirstSameRectangle) {
  Recg box = workBox(kRect);
  Recg other{};
  box.next = box.prev = box.alternatives = &other;
  box.candidateCount = 3;
  // Place 9 lies well beyond the count of 3, so this shows that the clearing covers more than the
  // counted candidates.
  box.codes[9] = 0x8140;
  box.segKind = -1;
  EXPECT_EQ(initRecg(&box), 1);
  EXPECT_EQ(dorvane::testing::rectOf(box), quvel::Rect{});
  EXPECT_EQ(box.codes[9], 0);
  EXPECT_EQ(box.candidateCount, 0);
  EXPECT_EQ(box.segKind, 0);
  EXPECT_EQ(box.next, &other);
  EXPECT_EQ(box.alternatives, &other);

  TestField field;
  TextLine* line = field.addLine({0, 0, 99, 49}, {{0, 0, 9, 9}, kRect, kRect});
  const Recg probe = workBox(kRect);
  // The second and third boxes share the rectangle; the search must return the second, the first
  // match in list order. No match and a null list both give null.
  EXPECT_EQ(chkSDone(&probe, line->recg), line->recg->next->next);
  const Recg missing = workBox({1, 2, 3, 4});
  EXPECT_EQ(chkSDone(&missing, line->recg), nullptr);
  EXPECT_EQ(chkSDone(&probe, nullptr), nullptr);
}

}  // namespace
