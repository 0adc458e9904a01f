// Paper direction: the sample generator, the cut-out, the sample choice,
// the votes and the drivers, with a recogniser that reads one letter shape.

#include "engine/imageprep/paper_direction.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/recognition_port.h"
#include "records/outline_lists.h"
#include "engine/imageprep/tests/letter_pages.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using namespace lettertest;

// What the fake recogniser saw and answers.
struct Script {
  int calls = 0;
  int chinese = 0;
  int zoom = 0, kinds = 0, grade = 0;
  int chineseReads = 0;
  bool chineseReader = false;  // a Chinese one-box recogniser reads (else it answers 0)
  std::int16_t zoomResult = 1;
  std::vector<std::uint16_t> distances;  // when set: answered in call order
};
Script script;

std::int16_t readLetter(const CPICT_INFO* image, Recg* box) {
  const int call = script.calls++;
  if (!script.distances.empty()) {
    box->distances[0] = script.distances[static_cast<std::size_t>(call) % script.distances.size()];
    return 1;
  }
  return readCornerLetter(image, box);
}

// The recogniser the tests hand to paper direction: it reads the letter
// shape (or the scripted distances) and records its set-up.
class ScriptedLetters : public UnloadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* image, Recg* box, const TextLine*, std::int32_t) const override {
    return readLetter(image, box);
  }
  short chineseMode() const override { return static_cast<short>(script.chinese); }
  short recognizeChineseBox(const CPICT_INFO* image, Recg* box, const TextLine*) const override {
    if (!script.chineseReader) return 0;
    ++script.chineseReads;
    readCornerLetter(image, box);
    box->distances[0] = box->distances[0] < 1100 ? 850 : 950;
    return 1;
  }
  std::uint16_t setMixedGrade(std::uint16_t g) const override {
    script.grade = g;
    return g;
  }
  std::int16_t setCharZoom(std::uint16_t z) const override {
    script.zoom = z;
    return script.zoomResult;
  }
  std::int16_t setCharKind(std::uint16_t, std::uint16_t) const override {
    ++script.kinds;
    return 1;
  }
};

const ScriptedLetters reader;

// The grid driver with every cell taken for text.
int byGrid(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t turn, std::int16_t* angle) {
  return autoRotatePaperImageByGrid(recognition, UnlaidMeasures{}, image, turn, angle);
}

class PaperDirectionTest : public ::testing::Test {
 protected:
  void SetUp() override { script = Script{}; }
};

TEST(SampleRandomTest, FirstDrawsAndRefillsAreFixed) {
  SampleRandom r;
  initSampleRandom(121101, r);
  const std::array<std::uint32_t, 8> first = {0x94569f5d, 0x3cac9df2, 0xf313cad3, 0xad865e30,
                                              0x893d9b95, 0xdb1c5357, 0xf8d09f03, 0xfc8b0933};
  for (std::uint32_t expected : first) EXPECT_EQ(nextSampleRandom(r), expected);
  std::uint32_t draw = 0;
  for (int n = 9; n <= 521; ++n) draw = nextSampleRandom(r);
  EXPECT_EQ(draw, 0xba771e25u);  // the last word before a refill
  EXPECT_EQ(nextSampleRandom(r), 0x8a294e61u);
  for (int n = 523; n <= 1042; ++n) draw = nextSampleRandom(r);
  EXPECT_EQ(draw, 0x03fff9fdu);
}

TEST(CutImageRectTest, ShiftsTheRectangleToBitZeroAndClearsTheRest) {
  imgtest::Pict page;
  imgtest::make(page.p, 64, 10, 1, [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) % 5 < 2); });
  const quvel::Rect rect{5, 2, 21, 8};
  imgtest::Pict cut;
  ASSERT_EQ(cutImageRect(rect, cut.get(), page.get()), 1);
  EXPECT_EQ(cut->bytesPerRow, (21 - 5 + 8) / 8);
  EXPECT_EQ(cut->width, cut->bytesPerRow * 8);
  EXPECT_EQ(cut->height, 7);
  EXPECT_EQ(cut->workResolution, page->workResolution);
  for (int y = 0; y < cut->height; ++y) {
    for (int x = 0; x < cut->width; ++x) {
      const std::uint32_t expected = x <= 16 ? imgtest::pixel(page.p, x + 5, y + 2) : 0u;
      ASSERT_EQ(imgtest::pixel(cut.p, x, y), expected) << x << "," << y;
    }
  }
  const quvel::Rect outside{60, 0, 64, 3};
  EXPECT_EQ(cutImageRect(outside, cut.get(), page.get()), -150);
}

std::vector<PaperSample> samplesOf(const std::vector<float>& squareness) {
  std::vector<PaperSample> items;
  for (std::size_t i = 0; i < squareness.size(); ++i)
    items.push_back({nullptr, static_cast<std::int32_t>(1000 - i), squareness[i]});
  return items;
}

TEST(SelectPaperSamplesTest, ManySquareItemsKeepTheBestEightAndDrawTheRestTheSameWay) {
  std::vector<float> squareness(200, 0.0f);
  std::vector<PaperSample> first = samplesOf(squareness), second = samplesOf(squareness);
  std::reverse(second.begin(), second.end());  // the sort decides, not the input order
  ASSERT_EQ(selectPaperSamples(first), 70u);
  ASSERT_EQ(selectPaperSamples(second), 70u);
  int fromBeyond = 0;
  for (std::size_t i = 0; i < 70; ++i) {
    EXPECT_EQ(first[i].longerSide, second[i].longerSide) << i;
    if (i < 8) {
      EXPECT_EQ(first[i].longerSide, static_cast<std::int32_t>(1000 - i));
    }
    if (first[i].longerSide <= 1000 - 70) ++fromBeyond;
  }
  EXPECT_GT(fromBeyond, 30);  // the 62 places draw from all 200 items
}

TEST(SelectPaperSamplesTest, FewSquareItemsFallBackToTheLooserLimit) {
  struct Case {
    std::vector<float> squareness;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0.3f, 0.3f}, 8},                   // exactly eight below 0.1
      {{0, 0, 0, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f}, 9},    // nine below 0.25
      {{0, 0, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f}, 0},  // seven below 0.25
      {std::vector<float>(100, 0.2f), 70},                          // at most the first 70
  };
  for (const Case& c : cases) {
    std::vector<PaperSample> items = samplesOf(c.squareness);
    EXPECT_EQ(selectPaperSamples(items), c.expected) << c.squareness.size();
  }
}

TEST_F(PaperDirectionTest, BothStrategiesFindTheTurnOfThePage) {
  struct Case {
    int sides;
    std::int16_t angle;
  };
  // The page turned counter-clockwise by 0, 90, 180 and 270 degrees.
  const Case cases[] = {
      {kTop | kLeft, 0}, {kLeft | kBottom, 270}, {kBottom | kRight, 180}, {kRight | kTop, 90}};
  for (const Case& c : cases) {
    imgtest::Pict page;
    letterPage(page.p, c.sides);
    for (auto driver : {autoRotatePaperImage, byGrid}) {
      std::int16_t angle = -5;
      EXPECT_EQ(driver(reader, page.get(), 0, &angle), c.angle == 0 ? kPaperDriverUpright : kPaperDriverTurned);
      EXPECT_EQ(angle, c.angle) << c.sides;
    }
  }
  // The recogniser was prepared as the votes need it.
  EXPECT_EQ(script.grade, 1);
  EXPECT_EQ(script.zoom, 2);
  EXPECT_GT(script.kinds, 0);
}

TEST_F(PaperDirectionTest, TurningDriverPutsAQuarterTurnedPageUpright) {
  imgtest::Pict page;
  letterPage(page.p, kLeft | kBottom);
  const int oldHeight = page->height;
  std::int16_t angle = 0;
  ASSERT_EQ(autoRotatePaperImage(reader, page.get(), 1, &angle), kPaperDriverTurned);
  EXPECT_EQ(angle, 270);
  EXPECT_EQ(page->width, oldHeight);  // one clockwise quarter turn
  EXPECT_EQ(autoRotatePaperImage(reader, page.get(), 0, &angle), kPaperDriverUpright);
  EXPECT_EQ(angle, 0);
}

TEST(HalfTurnLeadTest, AHalfTurnNeedsEitherShareOfUprightsTallies) {
  struct Case {
    std::int32_t acceptedUpright, acceptedTurned, bestUpright, bestTurned;
    bool leads;
  };
  // Near-ties of broken fax print, and clear leads of either tally.
  const Case cases[] = {
      {16, 17, 10, 11, false},  // both nearly tied
      {16, 21, 7, 15, false},   // 131 % and 214 %: short of both shares
      {10, 14, 5, 6, true},     // accepted share reached exactly (140 %)
      {20, 21, 5, 11, true},    // best share passed (220 %)
      {0, 3, 0, 0, true},       // nothing read upright
      {30, 12, 25, 2, false},   // upright leads
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halfTurnLeads(kDoubledRowHalfTurnLead, c.acceptedUpright, c.acceptedTurned, c.bestUpright, c.bestTurned),
              c.leads)
        << c.acceptedUpright << " " << c.acceptedTurned << " " << c.bestUpright << " " << c.bestTurned;
    EXPECT_TRUE(halfTurnLeads(kAnyHalfTurn, c.acceptedUpright, c.acceptedTurned, c.bestUpright, c.bestTurned));
  }
}

TEST(HalfTurnLeadTest, AnyPageAsksALeadOfTheHalfTurn) {
  struct Case {
    std::int32_t acceptedUpright, acceptedTurned, bestUpright, bestTurned;
    bool leads;
  };
  // Swollen, blurred print that ties both ways up, upright pages, and the
  // leads of a page that lies upside down.
  const Case cases[] = {
      {18, 18, 10, 12, false},  // 100 % and 120 %: a tie
      {50, 16, 44, 0, false},   // upright leads
      {10, 13, 8, 9, true},     // accepted share reached exactly (130 %)
      {12, 11, 4, 6, true},     // best share reached exactly (150 %)
      {16, 55, 2, 44, true},    // a clean page upside down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halfTurnLeads(kHalfTurnLead, c.acceptedUpright, c.acceptedTurned, c.bestUpright, c.bestTurned), c.leads)
        << c.acceptedUpright << " " << c.acceptedTurned << " " << c.bestUpright << " " << c.bestTurned;
  }
}

TEST(QuarterTurnLeadTest, AQuarterTurnNeedsBothSharesOfUprightsTallies) {
  struct Case {
    std::int32_t acceptedUpright, acceptedTurned, bestUpright, bestTurned;
    bool leads;
  };
  // Near-ties of broken light print read upright and on its side, and the
  // clear leads of a page that lies on its side.
  const Case cases[] = {
      {18, 24, 12, 13, false},  // 133 % and 108 %
      {23, 33, 17, 26, false},  // 143 % and 153 %
      {11, 16, 4, 11, false},   // 145 %: the best share alone is not enough
      {8, 9, 2, 5, false},      // 112 %: nor with few samples
      {12, 18, 5, 10, true},    // both shares reached exactly (150 %, 200 %)
      {9, 18, 5, 16, true},     // 200 % and 320 %
      {10, 59, 1, 56, true},    // a clean page on its side
      {0, 20, 0, 15, true},     // nothing read upright
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quarterTurnLeads(kQuarterTurnLead, c.acceptedUpright, c.acceptedTurned, c.bestUpright, c.bestTurned),
              c.leads)
        << c.acceptedUpright << " " << c.acceptedTurned << " " << c.bestUpright << " " << c.bestTurned;
  }
}

TEST_F(PaperDirectionTest, AClearHalfTurnIsTakenWithTheDoubledRowLead) {
  imgtest::Pict page;
  letterPage(page.p, kBottom | kRight);  // upside down
  std::int16_t angle = 0;
  EXPECT_EQ(autoRotatePaperImageWithLead(reader, page.get(), 0, &angle, kDoubledRowHalfTurnLead), kPaperDriverTurned);
  EXPECT_EQ(angle, 180);
}

TEST_F(PaperDirectionTest, BlankAndEmptyPagesAreUndecided) {
  imgtest::Pict blank;
  letterPage(blank.p, kTop | kLeft, 0);  // no letter drawn
  std::int16_t angle = 7;
  EXPECT_EQ(autoRotatePaperImage(reader, blank.get(), 0, &angle), kPaperDriverUndecided);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(byGrid(reader, blank.get(), 0, &angle), kPaperDriverUndecided);
  imgtest::Pict few;
  letterPage(few.p, kTop | kLeft, 7);
  EXPECT_EQ(autoRotatePaperImage(reader, few.get(), 0, &angle), kPaperDriverUndecided);
  EXPECT_EQ(script.calls, 0);
  imgtest::Pict none;
  EXPECT_EQ(autoRotatePaperImage(reader, none.get(), 0, &angle), kPaperDriverNoPixels);
}

TEST_F(PaperDirectionTest, FailingRecogniserOrSetUpIsAFailure) {
  imgtest::Pict page;
  letterPage(page.p, kTop | kLeft);
  std::int16_t angle = 0;
  script.chinese = 100;  // the Chinese one-box entry is not available
  EXPECT_EQ(autoRotatePaperImage(reader, page.get(), 0, &angle), kPaperDriverFailed);
  EXPECT_EQ(script.calls, 0);
  script.chinese = 0;
  script.zoomResult = -111;
  EXPECT_EQ(byGrid(reader, page.get(), 0, &angle), kPaperDriverFailed);
  script.zoomResult = -5;  // any failing set-up, not only -111
  EXPECT_EQ(autoRotatePaperImage(reader, page.get(), 0, &angle), kPaperDriverFailed);
  EXPECT_EQ(script.calls, 0);
}

// In the Chinese mode the Chinese one-box entry reads, against 900 and 400:
// readings of 850 upright and 950 otherwise decide only under those limits
// (under 1100 every direction would be accepted and nothing decided).
TEST_F(PaperDirectionTest, ChineseModeReadsWithTheChineseEntryAndItsLimits) {
  script.chinese = 100;
  script.chineseReader = true;
  EXPECT_EQ(paperThresholds(reader).accept, 900);
  EXPECT_EQ(paperThresholds(reader).confident, 400);
  const std::pair<int, std::int16_t> cases[] = {{kTop | kLeft, 0}, {kBottom | kRight, 180}};
  for (const auto& [sides, expected] : cases) {
    imgtest::Pict page;
    letterPage(page.p, sides);
    for (auto driver : {autoRotatePaperImage, byGrid}) {
      std::int16_t angle = -1;
      EXPECT_NE(driver(reader, page.get(), 0, &angle), kPaperDriverFailed);
      EXPECT_EQ(angle, expected) << sides;
    }
  }
  EXPECT_EQ(script.calls, 0);  // the Japanese recogniser was not asked
  EXPECT_GT(script.chineseReads, 0);
}

// The sample items of the first eight letters of a letterPage.
struct EightLetters {
  Outline* list = nullptr;
  std::vector<PaperSample> items;
  EightLetters() {
    for (int i = 0; i < 8; ++i) {
      Outline* o = createOutline(&list);
      o->x1 = 40 + 40 * i;
      o->y1 = 40;
      o->x2 = o->x1 + kLetter - 1;
      o->y2 = o->y1 + kLetter - 1;
      items.push_back({o, kLetter, 0.0f});
    }
  }
  ~EightLetters() { freeOutlineList(&list); }
};

// Eight items on a page; every item reads upright (d = 0) except the one
// whose four distances the case gives.
TEST_F(PaperDirectionTest, PageVoteLeavesOutRejectedAndAmbiguousSamples) {
  imgtest::Pict page;
  letterPage(page.p, kTop | kLeft, 8);
  EightLetters letters;
  const std::vector<PaperSample>& items = letters.items;
  struct Case {
    const char* what;
    std::array<std::uint16_t, 4> last;
    int expected;
  };
  const Case cases[] = {
      {"counted", {300, 1500, 1500, 1500}, kPaperDecided},
      {"rejected four ways", {1500, 1500, 1500, 1500}, kPaperUndecided},
      {"confident two ways", {300, 400, 1500, 1500}, kPaperUndecided},
      {"confident one way, accepted two", {300, 900, 1500, 1500}, kPaperDecided},
  };
  for (const Case& c : cases) {
    script.calls = 0;
    script.distances.clear();
    for (int i = 0; i < 7; ++i) script.distances.insert(script.distances.end(), {300, 1500, 1500, 1500});
    script.distances.insert(script.distances.end(), c.last.begin(), c.last.end());
    std::int16_t angle = -1;
    EXPECT_EQ(votePaperDirection(reader, page.get(), &angle, items.data(), items.size()), c.expected) << c.what;
    if (c.expected == kPaperDecided) {
      EXPECT_EQ(angle, 0) << c.what;
    }
  }
  EXPECT_EQ(votePaperDirection(reader, page.get(), nullptr, items.data(), 0), kPaperDecided);
}

// Eight items with scripted distances (d 0, 1, 2, 3 per item). A turn needs
// a clear win; a vote where upright leads both distance sums and only the
// best readings point elsewhere leaves the page as it is.
TEST_F(PaperDirectionTest, PageVoteTurnsOnlyOnAClearWin) {
  imgtest::Pict page;
  letterPage(page.p, kTop | kLeft, 8);
  EightLetters letters;
  using Item = std::array<std::uint16_t, 4>;
  struct Case {
    const char* what;
    std::vector<Item> items;
    int expected;
    std::int16_t angle;
  };
  const Case cases[] = {
      {"upright leads the sums, d 3 the best readings",
       {{900, 1500, 1500, 600}, {900, 1500, 1500, 600}, {900, 1500, 1500, 600}, {900, 1500, 1500, 600},
        {900, 1500, 1500, 600}, {600, 1500, 1500, 1000}, {600, 1500, 1500, 1000}, {600, 1500, 1500, 1200}},
       kPaperUndecided, -1},
      {"d 3 leads the sums, upright the best readings",
       {{600, 1500, 1500, 900}, {600, 1500, 1500, 900}, {600, 1500, 1500, 900}, {600, 1500, 1500, 900},
        {600, 1500, 1500, 900}, {1000, 1500, 1500, 600}, {1000, 1500, 1500, 600}, {1200, 1500, 1500, 600}},
       kPaperDecided, 0},
      {"d 3 leads everything", std::vector<Item>(8, Item{1500, 1500, 1500, 400}), kPaperDecided, 90},
  };
  for (const Case& c : cases) {
    script.calls = 0;
    script.distances.clear();
    for (const Item& item : c.items) script.distances.insert(script.distances.end(), item.begin(), item.end());
    std::int16_t angle = -1;
    EXPECT_EQ(votePaperDirection(reader, page.get(), &angle, letters.items.data(), letters.items.size()), c.expected)
        << c.what;
    EXPECT_EQ(angle, c.angle) << c.what;
  }
}

// Every sample accepted only at distance 0 in d 1: the decision compares
// the mean of d 0, which has no accepted reading. Undecided, never a
// division by zero.
TEST_F(PaperDirectionTest, PageVoteWithoutAnAcceptedReadingToAverageIsUndecided) {
  imgtest::Pict page;
  letterPage(page.p, kTop | kLeft, 8);
  EightLetters letters;
  script.distances = {1500, 0, 1500, 1500};
  std::int16_t angle = -1;
  EXPECT_EQ(votePaperDirection(reader, page.get(), &angle, letters.items.data(), letters.items.size()),
            kPaperUndecided);
  EXPECT_EQ(angle, -1);
}

}  // namespace
