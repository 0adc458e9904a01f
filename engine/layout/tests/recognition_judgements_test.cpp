/*
 * Checks how trial recognition tells text from pictures and European from Japanese writing, using
 * a scripted recogniser. The fixture hands the fake's context to a LayoutState; a test then fills
 * state.outlines with boxes, sets readings by rectangle or through the fallback, runs a judgement
 * and compares its result with the recognitions the fake logged. Kind 100 means text, 101 picture,
 * and -111 reports a failure. Log and readings pile up across calls, so tests that count them
 * clear them between cases. The distance sums, picture profiles and reading counts beneath these
 * judgements are also tested directly.
 */
#include "engine/layout/regions/recognition_judgements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/layout/regions/box_recognition.h"
#include "engine/layout/regions/european_judgement.h"
#include "engine/layout/regions/picture_profiles.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "records/outline_lists.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using layouttest::FakeRecogniser;
using layouttest::Reading;

constexpr std::int32_t kChar = 40;  // character width and height of the areas below
// Corners are inclusive, so the area is 4000 x 4000 and a box starting at 4000 lies outside. A
// full row of 60 character boxes ends at x 2989, well inside.
constexpr quvel::Rect kArea{0, 0, 3999, 3999};

// Takes the address of the list pointer because the first append has to set it. The returned node
// belongs to the list, so callers may add children to it but not free it.
Outline* addBox(Outline** list, const quvel::Rect& r) {
  Outline* o = createOutline(list);
  o->x1 = r.x1, o->y1 = r.y1, o->x2 = r.x2, o->y2 = r.y2;
  return o;
}

// The n-th character box of a row of 40 x 40 characters 50 pixels apart.
quvel::Rect charBox(int n, std::int32_t w = kChar, std::int32_t h = kChar) {
  // Rows hold 60 boxes: box 61 is the second of the second row, at 50, 50. Boxes wider or taller
  // than 50 overlap their neighbours.
  const std::int32_t x = 50 * (n % 60), y = 50 * (n / 60);
  return {x, y, x + w - 1, y + h - 1};
}

class Judgements : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: the settings below would be lost if the state were set up after them.
    ASSERT_EQ(initLayoutState(state), 1);
    state.page = fake.context();
    state.charWidth = state.charHeight = kChar;
    state.areaRect = kArea;
    state.attrs.mixedRatio = 3;
    // The two masks differ, so the logged "kind 33 7" shows that both arrive and in which order.
    state.attrs.charKindMask = 33;
    state.attrs.charKindMask2 = 7;
  }
  void TearDown() override { freeLayoutState(state); }

  // One block whose children are `n` character boxes.
  void blockOfChars(int n, std::int32_t w = kChar, std::int32_t h = kChar) {
    // judgeRectByRecog counts children of the top-level nodes, so the characters have to sit one
    // level down; flatChars() puts them where that judgement passes over them.
    Outline* block = addBox(&state.outlines, kArea);
    for (int i = 0; i < n; ++i) addBox(&block->children, charBox(i, w, h));
  }
  // `n` character boxes straight in the list.
  void flatChars(int n, std::int32_t w = kChar, std::int32_t h = kChar) {
    for (int i = 0; i < n; ++i) addBox(&state.outlines, charBox(i, w, h));
  }

  LayoutState state{};
  FakeRecogniser fake;
};

TEST(InitRecg, ClearsTheResultAndTheRectangleOnly) {
  Recg box;
  // A pattern other than zero in every byte tells the fields that initRecg() clears from those it
  // leaves alone.
  std::memset(&box, 0x5A, sizeof box);
  Recg* const links = reinterpret_cast<Recg*>(&box);
  // The pattern is no usable address, so the links get a real one that can be compared after the
  // call.
  box.prev = box.next = box.alternatives = links;
  ASSERT_EQ(initRecg(&box), 1);
  EXPECT_EQ(box.x1 | box.y1 | box.x2 | box.y2, 0);
  for (int i = 0; i < kRecgCandidates; ++i) {
    EXPECT_EQ(box.codes[i], 0);
    EXPECT_EQ(box.distances[i], 0);
    EXPECT_EQ(box.flags[i], 0);
    EXPECT_EQ(box.confidence[i], 0);
  }
  EXPECT_EQ(box.candidateCount, 0);
  EXPECT_EQ(box.segKind, 0);  // not -1
  EXPECT_EQ(box.attribute, 0);
  EXPECT_EQ(box.learned, 0);
  EXPECT_EQ(box.prev, links);
  EXPECT_EQ(box.next, links);
  EXPECT_EQ(box.alternatives, links);
  // The pattern is still there: initRecg() leaves these two fields as they were, so a caller that
  // needs them set has to do it.
  EXPECT_EQ(box.workMark, 0x5A5A);
  EXPECT_EQ(box.fontClass, 0x5A);
  EXPECT_EQ(initRecg(nullptr), 0);
}

TEST(TextAreaThreshold, FallsAsThePictureProbabilityRises) {
  // The three values fit 1500 + trunc(0.5 + 1000 * (0.5 - x)): for 0.1 that is 1500 + trunc(400.5)
  // = 1900.
  EXPECT_EQ(textAreaThreshold(0.5), 1500);
  EXPECT_EQ(textAreaThreshold(0.1), 1900);
  EXPECT_EQ(textAreaThreshold(0.9), 1101);  // -399.5 truncates to -399
}

TEST_F(Judgements, EachComponentIsSetUpAndReadTwice) {
  blockOfChars(1);
  std::int16_t kind = 0;
  ASSERT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), 1);
  // Grade, kind and zoom are set before the readings. The single component is then read twice,
  // which is why the recognition counts in the tests of both text judgements are twice the number
  // of components.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"grade 3", "kind 33 7", "zoom 2", "japanese 3", "japanese 3"}));
  EXPECT_EQ(fake.boxes.front(), charBox(0));

  struct Case {
    std::uint8_t european;
    std::int16_t language;
    const char* second;
  };
  // European 1 picks the English recogniser for the second reading; with 0 the language decides,
  // and 2 keeps the Japanese one even for language 1. The first reading is Japanese in all four
  // cases.
  for (const Case& c : {Case{1, 0, "english"}, Case{0, 1, "english"}, Case{2, 1, "japanese 3"},
                        Case{0, 0, "japanese 3"}}) {
    fake.calls.clear();
    state.attrs.european = c.european;
    state.attrs.language = c.language;
    ASSERT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), 1);
    EXPECT_EQ(fake.recognitions(), (std::vector<std::string>{"japanese 3", c.second}))
        << int(c.european) << " " << c.language;
  }
}

TEST_F(Judgements, WithoutAnEnglishRecogniserTheJapaneseOneReadsEuropeanAreas) {
  blockOfChars(1);
  // The page's recognisers have no English one.
  fake.englishReader = false;
  // This setting would pick the English recogniser for the second reading, so the two Japanese
  // readings show the fallback at work.
  state.attrs.european = 1;
  std::int16_t kind = 0;
  ASSERT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), 1);
  EXPECT_EQ(fake.recognitions(), (std::vector<std::string>{"japanese 3", "japanese 3"}));
}

TEST_F(Judgements, RecogniserFailuresEndTheJudgement) {
  blockOfChars(3);
  std::int16_t kind = 0;
  fake.kindResult = 0;
  EXPECT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), -111);
  // Kind started at 0, so the failing call itself has set it to 101; a caller has to look at the
  // status to tell a failure from a picture.
  EXPECT_EQ(kind, 101);
  fake.kindResult = 1;
  fake.zoomResult = 0;
  EXPECT_EQ(judgeTextAreaByRecog(&kind, state, nullptr, kArea, 0.5), -111);
  fake.zoomResult = 1;
  // Both failures came while the recogniser was being set up, before a single box was read.
  EXPECT_TRUE(fake.recognitions().empty());
  // Only the second reading is tested.
  fake.fallback.result = -3;
  EXPECT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), -111);
  EXPECT_EQ(kind, 101);
  // No Chinese one-box recogniser: a Chinese mode cannot read.
  fake.fallback.result = 1;
  fake.chineseModeValue = 100;
  fake.calls.clear();
  EXPECT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), -111);
  EXPECT_TRUE(fake.recognitions().empty());
}

TEST_F(Judgements, RectJudgedByItsPoorReadings) {
  struct Case {
    const char* name;
    int children;
    std::vector<std::uint16_t> distances;  // by child, the last repeated
    std::int16_t kind;
    std::size_t recognitions;
  };
  // The good readings have to stay out of the mean: 1500 and 1350 average 1425, a picture, while
  // counting the 200 as well would give 1016 and text. In the third case 1500 and 1300 average
  // exactly 1400, which is not above the limit.
  const Case cases[] = {
      {"every reading good (below 300): text", 5, {200}, 100, 10},
      {"poor readings averaging above 1400: picture", 5, {1500}, 101, 10},
      {"mean 1400 of the poor readings only: text", 4, {200, 1500, 200, 1300}, 100, 8},
      {"mean 1425: picture", 3, {1500, 1350, 200}, 101, 6},
      {"stops after the 31st poor reading", 40, {1500}, 101, 62},
      {"101 character-size components: text unread", 101, {1500}, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing drops the outlines but keeps the page and character size from SetUp(), which the
    // judgement still needs.
    clearLayoutState(state);
    fake.calls.clear();
    fake.readings.clear();
    blockOfChars(c.children);
    // The index stops at the last distance, so {200} serves all five children and a longer list is
    // used child by child.
    for (int i = 0; i < c.children; ++i)
      fake.set(charBox(i), Reading{.distance = c.distances[std::min<std::size_t>(i, c.distances.size() - 1)]});
    std::int16_t kind = 0;
    ASSERT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), 1);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(fake.recognitions().size(), c.recognitions);
  }
}

TEST_F(Judgements, RectCountsOnlyCharacterSizeChildrenInside) {
  std::int16_t kind = 0;
  // An area without a list is no error: the call succeeds and gives picture, as it does below when
  // no child qualifies.
  ASSERT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), 1);  // no list
  EXPECT_EQ(kind, 101);
  // Top-level nodes, children smaller than a third, children outside.
  flatChars(3);
  // 40 / 3 is 13 in whole numbers, so these children are 12 wide and just miss the limit; their
  // full height does not help them.
  blockOfChars(3, kChar / 3 - 1, kChar);
  Outline* outside = addBox(&state.outlines, kArea);
  // Starts at x 4000, one column past the area, although its parent lies inside.
  addBox(&outside->children, quvel::Rect{4000, 0, 4039, 39});
  kind = 0;
  ASSERT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), 1);
  EXPECT_EQ(kind, 101);
  EXPECT_TRUE(fake.recognitions().empty());
  // A third of the character size is enough.
  blockOfChars(1, kChar / 3, kChar / 3);
  ASSERT_EQ(judgeRectByRecog(&kind, state, nullptr, kArea), 1);
  EXPECT_EQ(kind, 100);
  // The boxes added earlier are still in the list, so two readings mean that just the new 13 x 13
  // child counted.
  EXPECT_EQ(fake.recognitions().size(), 2u);
}

TEST_F(Judgements, TextAreaMeanAgainstTheThreshold) {
  struct Case {
    const char* name;
    std::uint16_t distance;
    double x;
    std::int16_t kind;
  };
  const Case cases[] = {
      {"1600 > 1500", 1600, 0.5, 101},
      {"1500 is not above 1500", 1500, 0.5, 100},
      {"1800 under a threshold of 1900", 1800, 0.1, 100},
      {"1200 over a threshold of 1101", 1200, 0.9, 101},
  };
  flatChars(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No box has a reading of its own, so the four components all get this distance and it is also
    // their mean.
    fake.fallback.distance = c.distance;
    std::int16_t kind = 0;
    ASSERT_EQ(judgeTextAreaByRecog(&kind, state, nullptr, kArea, c.x), 1);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST_F(Judgements, TextAreaLeavesGoTwoLevelsDown) {
  // A line with two characters, one of which has two pieces, beside a
  // character of its own; a block too small to count hides its children.
  Outline* line = addBox(&state.outlines, quvel::Rect{0, 0, 499, 39});
  addBox(&line->children, charBox(0));
  // Because this box has pieces, the pieces are read in its place; the first character has none
  // and is read itself.
  Outline* split = addBox(&line->children, charBox(1));
  addBox(&split->children, quvel::Rect{50, 0, 69, 39});
  addBox(&split->children, quvel::Rect{70, 0, 89, 39});
  addBox(&split->children, quvel::Rect{70, 0, 71, 39});  // too narrow
  addBox(&state.outlines, charBox(5));
  // At 6 x 6 it is under a third of the character size, and the character below it is not reached
  // although it would be large enough.
  Outline* small = addBox(&state.outlines, quvel::Rect{300, 300, 305, 305});
  addBox(&small->children, charBox(7));
  std::int16_t kind = 0;
  ASSERT_EQ(judgeTextAreaByRecog(&kind, state, nullptr, kArea, 0.5), 1);
  EXPECT_EQ(fake.boxes, (std::vector<quvel::Rect>{charBox(0), charBox(0), {50, 0, 69, 39}, {50, 0, 69, 39},
                                                  {70, 0, 89, 39}, {70, 0, 89, 39}, charBox(5), charBox(5)}));
  EXPECT_EQ(kind, 100);
}

TEST_F(Judgements, TextAreaLimits) {
  std::int16_t kind = 0;
  ASSERT_EQ(judgeTextAreaByRecog(&kind, state, nullptr, kArea, 0.5), 1);  // no list
  EXPECT_EQ(kind, 101);
  flatChars(2, 5, 5);  // nothing character-size
  ASSERT_EQ(judgeTextAreaByRecog(&kind, state, nullptr, kArea, 0.5), 1);
  EXPECT_EQ(kind, 101);
  clearLayoutState(state);
  flatChars(40);
  fake.fallback.distance = 2000;
  ASSERT_EQ(judgeTextAreaByRecog(&kind, state, nullptr, kArea, 0.5), 1);
  EXPECT_EQ(kind, 101);
  // No clearing was needed before this count, since the two judgements above read nothing.
  EXPECT_EQ(fake.recognitions().size(), 62u);  // 31 components
  clearLayoutState(state);
  flatChars(101);
  // The log still holds the 62 readings from before, which would spoil the check that nothing is
  // read.
  fake.calls.clear();
  ASSERT_EQ(judgeTextAreaByRecog(&kind, state, nullptr, kArea, 0.5), 1);
  EXPECT_EQ(kind, 100);
  EXPECT_TRUE(fake.recognitions().empty());
}

TEST_F(Judgements, RecogDistanceThresholdByCodeAndSize) {
  struct Case {
    const char* name;
    std::int32_t w, h;
    Reading reading;
    std::int32_t added;
  };
  // The least distance that counts is 300 for a box of character size, but 150 for one between one
  // and two characters wide or high and for a digit. A box 80 wide is already outside that range,
  // so its 200 falls under the 300 limit and adds nothing.
  const Case cases[] = {
      {"character size, 299", kChar, kChar, {.distance = 299}, 0},
      {"character size, 300", kChar, kChar, {.distance = 300}, 300},
      {"between one and two widths, 150", 41, kChar, {.distance = 150}, 150},
      {"between one and two heights, 149", kChar, 79, {.distance = 149}, 0},
      {"twice the width is not between", 80, kChar, {.distance = 200}, 0},
      {"full-width digit, 150", kChar, kChar, {.code = 0x8250, .distance = 150}, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outline o{};
    o.x2 = c.w - 1;
    o.y2 = c.h - 1;
    fake.fallback = c.reading;
    // Starting from 7 shows that the distance is added to the sum and does not replace it: 300
    // gives 307.
    std::int32_t sum = 7;
    ASSERT_EQ(addRecogDistance(&sum, state, nullptr, o), 1);
    EXPECT_EQ(sum, 7 + c.added);
  }
}

// --- Profiles

TEST_F(Judgements, ProfilesConfirmInkTheComponentsDoNotExplain) {
  // An 80 x 80 candidate; with p1 between 0.6 and 0.7 the profiles decide.
  imgtest::Pict image;
  imgtest::make(image.p, 200, 200, 1, [](int x, int y) { return x < 80 && y < 80 ? 1u : 0u; });
  Outline candidate{};
  candidate.x2 = candidate.y2 = 79;
  EXPECT_EQ(checkPictureProfile(state, image.get(), candidate, 0.59), 0);
  EXPECT_EQ(checkPictureProfile(state, image.get(), candidate, 0.7), 1);
  EXPECT_EQ(checkPictureProfile(state, image.get(), candidate, 0.65), 1);  // solid ink, no components
  EXPECT_EQ(checkPictureProfileBoth(state, image.get(), candidate, 0.65, 0.62), 1);

  // Sparse ink in the outer columns under large components inside.
  imgtest::make(image.p, 200, 200, 1, [](int x, int y) { return y < 80 && (x % 10 == 0 || (x > 20 && x < 60)); });
  // The two components cover columns 0..19 and 60..79, where one column in ten has ink. With them
  // in the list the same score of 0.65 no longer confirms the picture.
  addBox(&state.outlines, quvel::Rect{0, 0, 19, 79});
  addBox(&state.outlines, quvel::Rect{60, 0, 79, 79});
  EXPECT_EQ(checkPictureProfile(state, image.get(), candidate, 0.65), 0);
  EXPECT_EQ(checkPictureProfileBoth(state, image.get(), candidate, 0.65, 0.62), 0);
  // The candidate itself in the list does not count against it.
  clearLayoutState(state);
  // The node passed as candidate is the one in the list, not a copy, so that it can be recognised
  // as the candidate itself.
  Outline* self = addBox(&state.outlines, quvel::Rect{0, 0, 79, 79});
  EXPECT_EQ(checkPictureProfile(state, image.get(), *self, 0.65), 1);
}

TEST(PictureProfilesBoth, ScoresAloneCanRefuse) {
  // A bare state and a null image are enough here, because these scores lead to a refusal without
  // any profile being taken.
  LayoutState state{};
  Outline candidate{};
  struct Case {
    double p1, p2;
  };
  // Close scores with the second below 0.6, or either below 0.55.
  for (const Case& c : {Case{0.58, 0.56}, Case{0.54, 0.9}, Case{0.9, 0.54}}) {
    EXPECT_EQ(checkPictureProfileBoth(state, nullptr, candidate, c.p1, c.p2), 0) << c.p1 << " " << c.p2;
  }
}

// --- European text

TEST(CountReading, CodeClasses) {
  struct Case {
    const char* name;
    Reading reading;
    ScriptCounts expected;
  };
  // Expected counts are in the order kana and kanji, digits, Latin. A Latin second candidate with
  // a distance below 800 outweighs a kanji in first place: 799 counts as Latin, 800 as kanji.
  const Case cases[] = {
      {"Latin A", {.code = 0x8260}, {0, 0, 1}},
      {"digit 1", {.code = 0x8250}, {0, 1, 0}},
      {"full-width 0: nothing", {.code = 0x824F}, {}},
      {"full-width O and o: nothing", {.code = 0x826E}, {}},
      {"symbol: nothing", {.code = 0x815B}, {}},
      {"kanji", {.code = 0x93FA}, {1, 0, 0}},
      {"katakana", {.code = 0x8341}, {1, 0, 0}},
      {"Latin second below 800", {.code = 0x93FA, .code2 = 0x8281, .distance2 = 799}, {0, 0, 1}},
      {"Latin second at 800", {.code = 0x93FA, .code2 = 0x8281, .distance2 = 800}, {1, 0, 0}},
      {"first distance above 1300", {.code = 0x8260, .distance = 1301}, {}},
      {"first flag 1", {.code = 0x8260, .flag = 1}, {}},
      {"Greek: nothing", {.code = 0x839F}, {}},
  };
  for (const Case& c : cases) {
    Recg box{};
    box.codes[0] = c.reading.code;
    box.distances[0] = c.reading.distance;
    box.flags[0] = c.reading.flag;
    box.candidateCount = 1;
    // A second code of 0 means there is no second candidate, so the count stays 1 and its distance
    // is not filled in.
    if (c.reading.code2 != 0) {
      box.codes[1] = c.reading.code2;
      box.distances[1] = c.reading.distance2;
      box.candidateCount = 2;
    }
    ScriptCounts counts;
    countReading(box, counts);
    EXPECT_EQ(counts.kanaKanji, c.expected.kanaKanji) << c.name;
    EXPECT_EQ(counts.digit, c.expected.digit) << c.name;
    EXPECT_EQ(counts.latin, c.expected.latin) << c.name;
  }
  // With no candidates the reading adds to none of the counts.
  Recg none{};
  ScriptCounts counts;
  countReading(none, counts);
  EXPECT_EQ(counts.total(), 0);
}

TEST_F(Judgements, EuropeanWhenDigitsAndLatinMakeFourFifths) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> codes;
    int european;
  };
  // At least five counted readings are needed, so four Latin letters fail although all are Latin.
  // Four of five is 80 % and passes, three of five is 60 % and does not. The full-width zero is
  // not counted, which leaves four again.
  const Case cases[] = {
      {"four Latin letters only", {0x8260, 0x8261, 0x8262, 0x8263}, 0},
      {"five Latin letters", {0x8260, 0x8261, 0x8262, 0x8263, 0x8264}, 1},
      {"four Latin and a kanji", {0x8260, 0x8261, 0x8262, 0x8263, 0x93FA}, 1},
      {"three digits and two kana", {0x8250, 0x8251, 0x8252, 0x82A0, 0x82A2}, 0},
      {"four Latin and a full-width zero", {0x8260, 0x8261, 0x8262, 0x8263, 0x824F}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLayoutState(state);
    fake.readings.clear();
    flatChars(static_cast<int>(c.codes.size()));
    for (std::size_t i = 0; i < c.codes.size(); ++i) fake.set(charBox(static_cast<int>(i)), Reading{.code = c.codes[i]});
    EXPECT_EQ(judgeEuropeanByRecog(state), c.european);
  }
  // The log runs on over all the cases, so its first four entries belong to the first one. The
  // kind masks are 0 0 here, not the 33 and 7 of the area.
  fake.calls.resize(4);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"grade 2", "kind 0 0", "zoom 2", "japanese 3"}));
}

TEST_F(Judgements, EuropeanReadsNearSquareCharacterSizeComponents) {
  fake.fallback.code = 0x8260;
  std::int16_t european = 0;
  struct Case {
    const char* name;
    std::int32_t w, h;
    bool read;
  };
  // Each case breaks at most one limit: 99 x 100 is nearly square and fails by its height alone,
  // while 40 x 45 has a good size and fails because 40 / 45 is 89 %.
  const Case cases[] = {
      {"character size", kChar, kChar, true},
      {"90 % wide is too small", 36, kChar, false},
      {"250 % high is too large", 99, 100, false},
      {"width 90 % of the height", kChar, 44, true},
      {"width below 90 % of the height", kChar, 45, false},
      {"width 120 % of the height", 48, kChar, true},
      {"width above 120 % of the height", 49, kChar, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLayoutState(state);
    fake.calls.clear();
    // Five is the least number that can give European, so one component left out would already
    // turn the result to 0.
    flatChars(5, c.w, c.h);
    european = static_cast<std::int16_t>(judgeEuropeanByRecog(state));
    EXPECT_EQ(fake.recognitions().size(), c.read ? 5u : 0u);
    EXPECT_EQ(european, c.read ? 1 : 0);
  }
}

TEST_F(Judgements, EuropeanSecondPassOnCrowdedAreas) {
  fake.fallback.code = 0x8260;
  // 34 wide: too narrow for pass 1 (more than 36), enough for pass 2 (32).
  flatChars(200, 34, kChar);
  EXPECT_EQ(judgeEuropeanByRecog(state), 0);
  EXPECT_TRUE(fake.recognitions().empty());
  // The 201st component brings on the second pass. A box of 34 x 40 is 85 % as wide as high, so
  // that pass is looser on the shape as well as on the width.
  addBox(&state.outlines, quvel::Rect{3000, 3000, 3033, 3039});
  EXPECT_EQ(judgeEuropeanByRecog(state), 1);
  EXPECT_EQ(fake.recognitions().size(), 201u);
}

TEST_F(Judgements, EuropeanFailuresReadAsNotEuropean) {
  fake.fallback.code = 0x8260;
  flatChars(1);
  EXPECT_EQ(judgeEuropeanByRecog(state), 0);  // fewer than two components
  EXPECT_TRUE(fake.recognitions().empty());
  flatChars(6);
  // Shows that this area counts as European, so the zeros that follow come from the failures. Each
  // failure is undone before the next, and all of them give 0, not -111.
  ASSERT_EQ(judgeEuropeanByRecog(state), 1);
  fake.zoomResult = 0;
  EXPECT_EQ(judgeEuropeanByRecog(state), 0);
  fake.zoomResult = 1;
  fake.kindResult = 0;
  EXPECT_EQ(judgeEuropeanByRecog(state), 0);
  fake.kindResult = 1;
  fake.fallback.result = -3;
  EXPECT_EQ(judgeEuropeanByRecog(state), 0);
  fake.fallback.result = 1;
  fake.chineseModeValue = 300;
  EXPECT_EQ(judgeEuropeanByRecog(state), 0);
}

}  // namespace
