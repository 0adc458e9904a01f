// The horizontal and vertical line pipelines on recognised lines of
// 40-pixel characters: the English path, the side-by-side split, the cache
// lifecycle, failures and the Chinese modes' gate on the half-height split.

#include <gtest/gtest.h>

#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/line_pipelines.h"
#include "engine/linerecog/tests/stage_test_support.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"

namespace {

using namespace stagetest;

constexpr std::uint16_t kDigit1 = 0x8250;
constexpr std::uint16_t kLatinI = 0x8268;
constexpr std::uint16_t kSmallA = 0x829F;  // ぁ, half the height of a kanji

int cacheSize() { return numberOfRecgs(*boxResultCache()); }

AreaAttributes attributes(std::uint8_t european, std::int16_t language) {
  AreaAttributes a{};
  a.european = european;
  a.language = language;
  return a;
}

// Every box of the line read as scripted; the rest reads 漢 at 3000.
StageCase scriptedLine(const char* name, const std::vector<BoxSpec>& boxes) {
  StageCase c{name, boxes, {}, {}, {}};
  for (const BoxSpec& b : boxes) c.readings.push_back({b.rect, b.code, b.distance});
  return c;
}

TEST(RecognizeLineH, EnglishLineOfWellReadBoxesKeepsItsBoxes) {
  const std::vector<BoxSpec> boxes{{{0, 0, 29, 39}, kLatinA, 500, kSegNarrowAccepted},
                                   {{35, 0, 64, 39}, kLatinB, 500, 1005},
                                   {{70, 0, 99, 39}, kLatinA, 500, kSegPitchAccepted},
                                   {{105, 0, 134, 39}, kLatinB, 500, kSegUnjoinedMark}};
  for (const AreaAttributes& attr : {attributes(1, 0), attributes(0, 1)}) {
    StageRun run(scriptedLine("English", boxes));
    ASSERT_EQ(recognizeLineH(run.recognizer, run.line, &attr, nullptr), 1);
    EXPECT_EQ(boxRects(run.line),
              (std::vector<quvel::Rect>{{0, 0, 29, 39}, {35, 0, 64, 39}, {70, 0, 99, 39}, {105, 0, 134, 39}}));
    EXPECT_EQ(boxKinds(run.line), (std::vector<std::int16_t>{-1, -1, -1, -1}));
    EXPECT_EQ(run.recognizer.calls(), 4);
    EXPECT_EQ(cacheSize(), 0) << "the English path frees the cache";
  }
}

TEST(RecognizeLineH, PoorlyReadEnglishBoxSplitsIntoHalfWidthPieces) {
  // stdWidth 40 (the tallest of the few boxes); the box is 96 = 2.4 x 40
  // wide. Pieces about 20 wide read well, others less so.
  BitCanvas canvas(400, 40);
  canvas.fill({100, 2, 195, 37});
  StageRun run(scriptedLine("", {{{40, 0, 79, 39}, kKan, 500}, {{100, 2, 195, 37}, kLatinA, 3000}}));
  run.recognizer.setFallback([](const Recg& b) {
    ScriptedAnswer a;
    const int w = boxWidth(b);
    a.candidates = {{kLatinB, static_cast<std::uint16_t>(w >= 19 && w <= 22 ? 400 : 900)}};
    return a;
  });
  const AreaAttributes attr = attributes(1, 0);
  ASSERT_EQ(recognizeLineH(run.recognizer, run.line, &attr, canvas.image()), 1);
  EXPECT_EQ(boxRects(run.line), (std::vector<quvel::Rect>{{40, 0, 79, 39},
                                                          {100, 2, 120, 37},
                                                          {121, 2, 140, 37},
                                                          {141, 2, 160, 37},
                                                          {161, 2, 180, 37},
                                                          {181, 2, 195, 37}}));
  EXPECT_EQ(boxKinds(run.line), std::vector<std::int16_t>(6, -1));
  EXPECT_TRUE(listLinksAgree(run.line->recg));
  for (const Recg* b = run.line->recg->next; b != run.line->recg; b = b->next) EXPECT_EQ(b->alternatives, nullptr);
}

// Both pipelines on a page of full rows, with one signature.
int recognizeLineHOfFullRows(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                             const CPICT_INFO* image) {
  return recognizeLineH(recognition, line, attributes, image, RowSampling::Full);
}

int recognizeLineVOfFullRows(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                             const CPICT_INFO* image) {
  return recognizeLineV(recognition, line, attributes, image, RowSampling::Full);
}

TEST(LinePipelines, NullOrEmptyWorkListPassesEveryStage) {
  using Pipeline = int (*)(const RecognitionPort&, TextLine*, const AreaAttributes*, const CPICT_INFO*);
  for (Pipeline pipeline : {recognizeLineHOfFullRows, recognizeLineVOfFullRows}) {
    StageRun run(StageCase{"", {}, {}, {}, {}});
    const AreaAttributes japanese = attributes(0, 0), english = attributes(1, 0);
    EXPECT_EQ(pipeline(run.recognizer, nullptr, &japanese, nullptr), 1);
    EXPECT_EQ(pipeline(run.recognizer, run.line, &japanese, nullptr), 1);  // no work list
    EXPECT_EQ(pipeline(run.recognizer, run.line, &english, nullptr), 1);
    Recg* box = dorvane::testing::addBox(run.line, {0, 0, 9, 9});
    freeRecgBp(box);  // an empty work list: the sentinel alone
    EXPECT_EQ(pipeline(run.recognizer, run.line, &japanese, nullptr), 1);
    EXPECT_EQ(pipeline(run.recognizer, run.line, nullptr, nullptr), 1);
    EXPECT_EQ(run.recognizer.calls(), 0);
  }
}

TEST(LinePipelines, FailureInTheFirstRecognitionReturnsBeforeTheLineIsMeasured) {
  using Pipeline = int (*)(const RecognitionPort&, TextLine*, const AreaAttributes*, const CPICT_INFO*);
  for (Pipeline pipeline : {recognizeLineHOfFullRows, recognizeLineVOfFullRows}) {
    StageRun run(scriptedLine("", {{{0, 0, 39, 39}, kKan, 500}, {{50, 0, 89, 39}, kJi, 500}}));
    ScriptedAnswer failure;
    failure.result = -5;
    run.recognizer.answer({50, 0, 89, 39}, failure);
    setLineSizes(run.line, {77, 66, 5, 82, 777, 0});
    const AreaAttributes attr = attributes(0, 0);
    EXPECT_EQ(pipeline(run.recognizer, run.line, &attr, nullptr), -5);
    EXPECT_EQ(run.line->stdWidth, 77);
    EXPECT_EQ(run.line->stdHeight, 66);
    EXPECT_EQ(run.line->goodDistance, 777);
    EXPECT_EQ(run.line->kanjiSized, 0);
    // The cache stays after a failure, until the next line starts.
    EXPECT_EQ(cacheSize(), 1);
    StageRun next(scriptedLine("", {{{0, 0, 39, 39}, kKan, 500}}));
    EXPECT_EQ(pipeline(next.recognizer, next.line, &attr, nullptr), 1);
    EXPECT_EQ(next.recognizer.callsFor({0, 0, 39, 39}), 1) << "the next line reads its boxes anew";
    EXPECT_EQ(cacheSize(), 0);
  }
}

// 明 drawn as 日 and 月 between two kanji; joined it reads well.
StageCase meiLine() {
  StageCase c = scriptedLine("", {{{0, 0, 39, 39}, kKan, 500},
                                  {{60, 2, 74, 37}, kNichi, 900},
                                  {{78, 2, 95, 37}, kTsuki, 1000},
                                  {{110, 0, 149, 39}, kKan, 500}});
  c.readings.push_back({{60, 2, 95, 37}, kMei, 500});
  return c;
}

TEST(LinePipelines, CacheServesOneLineAndGoesAfterIt) {
  // The two halves of 明 are read once each although several stages try
  // them; the cache is empty when the line is done.
  StageRun run(meiLine());
  const AreaAttributes attr = attributes(0, 0);
  ASSERT_EQ(recognizeLineH(run.recognizer, run.line, &attr, nullptr), 1);
  EXPECT_EQ(run.recognizer.callsFor({60, 2, 74, 37}), 1);
  EXPECT_EQ(run.recognizer.callsFor({60, 2, 95, 37}), 1);
  EXPECT_EQ(boxAt(run.line, 1)->segKind, kSegRing);
  EXPECT_EQ(cacheSize(), 0);
}

TEST(LinePipelines, RunningALineAgainLetsTheEarlierRingsGo) {
  // The joined box of the first run is read as the box it is; its parts
  // are freed, not taken for a chain of alternatives (sanitizer builds
  // check that nothing leaks).
  StageRun run(meiLine());
  const AreaAttributes attr = attributes(0, 0);
  ASSERT_EQ(recognizeLineH(run.recognizer, run.line, &attr, nullptr), 1);
  ASSERT_EQ(boxAt(run.line, 1)->segKind, kSegRing);
  ASSERT_EQ(recognizeLineH(run.recognizer, run.line, &attr, nullptr), 1);
  EXPECT_EQ(boxRects(run.line), (std::vector<quvel::Rect>{{0, 0, 39, 39}, {60, 2, 95, 37}, {110, 0, 149, 39}}));
  EXPECT_EQ(boxAt(run.line, 1)->alternatives, nullptr);
  EXPECT_EQ(boxAt(run.line, 1)->codes[0], kMei);
  EXPECT_TRUE(listLinksAgree(run.line->recg));
}

// Eight 40-pixel kanji at a pitch of 48, each broken into three 10-pixel
// strokes read as Ａ at 800, the first stroke of the first kanji `firstWide`
// pixels wide; every kanji's strokes joined read 漢 at 600.
StageCase kanjiLineInStrokes(int firstWide) {
  StageCase c{"", {}, {}, {}, {}};
  for (int k = 0; k < 8; ++k) {
    const int x = 48 * k;
    c.boxes.push_back({{x, 0, x + (k == 0 ? firstWide : 10) - 1, 39}, kLatinA, 800});
    c.boxes.push_back({{x + 30, 0, x + 39, 39}, kLatinA, 800});
    if (k > 0) c.boxes.insert(c.boxes.end() - 1, {{x + 15, 0, x + 24, 39}, kLatinA, 800});
    c.readings.push_back({{x, 0, x + 39, 39}, kKan, 600});
  }
  for (const BoxSpec& b : c.boxes) c.readings.push_back({b.rect, b.code, b.distance});
  return c;
}

TEST(RecognizeLineH, BrokenLineMeasuredOnAPieceIsMeasuredAgainOnItsJoinedCharacters) {
  // The first measure takes the widest stroke read as a letter for the
  // character width. Measured on a 10-pixel stroke (a quarter of the
  // height) the line is measured again once its strokes are joined; a
  // width of 25 pixels (over 60 % of the height) stands.
  const struct {
    int firstWide;
    int wantWidth;
  } cases[] = {{10, 40}, {25, 25}};
  for (const auto& c : cases) {
    StageRun run(kanjiLineInStrokes(c.firstWide));
    const AreaAttributes attr = attributes(0, 0);
    ASSERT_EQ(recognizeLineH(run.recognizer, run.line, &attr, nullptr), 1) << c.firstWide;
    EXPECT_EQ(boxRects(run.line).size(), 8u) << c.firstWide << ": the strokes of each kanji are joined";
    EXPECT_EQ(run.line->stdWidth, c.wantWidth) << c.firstWide;
    EXPECT_EQ(run.line->stdHeight, 40) << c.firstWide;
  }
}

// Eight 40-pixel kanji at a pitch of 44, each broken into a 26-pixel blob
// (character-sized: over 60 % of the height) and a 10-pixel stroke, both
// read as Ａ at 800; every kanji's pieces joined read 漢 at 600. Half of the
// boxes are character-sized, as on a page of doubled rows whose widened
// strokes ran together.
StageCase kanjiLineInBlobs() {
  StageCase c{"", {}, {}, {}, {}};
  for (int k = 0; k < 8; ++k) {
    const int x = 44 * k;
    c.boxes.push_back({{x, 0, x + 25, 39}, kLatinA, 800});
    c.boxes.push_back({{x + 30, 0, x + 39, 39}, kLatinA, 800});
    c.readings.push_back({{x, 0, x + 39, 39}, kKan, 600});
  }
  for (const BoxSpec& b : c.boxes) c.readings.push_back({b.rect, b.code, b.distance});
  return c;
}

std::vector<quvel::Rect> kanjiOfBlobLine() {
  std::vector<quvel::Rect> rects;
  for (int k = 0; k < 8; ++k) rects.push_back({44 * k, 0, 44 * k + 39, 39});
  return rects;
}

TEST(RecognizeLineH, BlobsOfAPageOfDoubledRowsAreJoinedAsBrokenPieces) {
  const AreaAttributes attr = attributes(0, 0);
  StageRun doubled(kanjiLineInBlobs());
  ASSERT_EQ(recognizeLineH(doubled.recognizer, doubled.line, &attr, nullptr, RowSampling::Doubled), 1);
  EXPECT_EQ(boxRects(doubled.line), kanjiOfBlobLine());

  StageRun full(kanjiLineInBlobs());
  ASSERT_EQ(recognizeLineH(full.recognizer, full.line, &attr, nullptr, RowSampling::Full), 1);
  EXPECT_NE(boxRects(full.line), kanjiOfBlobLine()) << "on a page of full rows the wide boxes tell whole print";
}

// A vertical line of two kanji with a box holding "12" between them: two
// thin strokes with white columns between.
struct SideBySideLine {
  BitCanvas canvas{200, 200};
  StageRun run;

  explicit SideBySideLine(std::vector<Reading> halves)
      : run(scriptedLine("", {{{100, 0, 139, 39}, kKan, 500},
                              {{104, 50, 134, 79}, kKan, 3000},
                              {{100, 90, 139, 129}, kKan, 500}})) {
    canvas.fill({104, 50, 116, 79});
    canvas.fill({122, 50, 134, 79});
    for (const Reading& r : halves) run.recognizer.answer(r.rect, {{r.code, r.distance}, {kDigit2, 1200}});
  }
};

TEST(RecognizeLineV, BoxHoldingTwoDigitsSideBySideBecomesTwoHalves) {
  // Ｉ second in the left half comes first and reads as １. The field's
  // European flag does not send a vertical line down the English path.
  SideBySideLine l({{{104, 50, 116, 79}, kKan, 900}, {{122, 50, 134, 79}, kDigit2, 700}});
  l.run.recognizer.answer({104, 50, 116, 79}, {{kKan, 900}, {kLatinI, 950}});
  const AreaAttributes attr = attributes(1, 1);
  ASSERT_EQ(recognizeLineV(l.run.recognizer, l.run.line, &attr, l.canvas.image()), 1);
  EXPECT_EQ(boxRects(l.run.line), (std::vector<quvel::Rect>{{100, 0, 139, 39},
                                                            {104, 50, 116, 79},
                                                            {122, 50, 134, 79},
                                                            {100, 90, 139, 129}}));
  const Recg* left = boxAt(l.run.line, 1);
  const Recg* right = boxAt(l.run.line, 2);
  EXPECT_EQ(left->segKind, kSegSideHalf);
  EXPECT_EQ(right->segKind, kSegSideHalf);
  EXPECT_EQ(left->codes[0], kDigit1);
  EXPECT_EQ(left->distances[0], 950);
  EXPECT_EQ(right->codes[0], kDigit2);
  for (const dorvane::testing::RecognizerCall& call : l.run.recognizer.log()) {
    const bool half = call.rect.y1 == 50 && call.rect.x2 - call.rect.x1 + 1 <= 13;
    EXPECT_EQ(call.direction, half ? kRecgDirectionVerticalHalf : kRecgDirectionVertical);
  }
}

TEST(RecognizeLineV, SideBySideHalvesStayWholeUnlessBothReadAsDigits) {
  SideBySideLine l({{{104, 50, 116, 79}, kNichi, 900}, {{122, 50, 134, 79}, kTsuki, 900}});
  l.run.recognizer.answer({104, 50, 116, 79}, {{kNichi, 900}, {kJi, 950}, {kKan, 990}, {kDigit2, 1000}});
  const AreaAttributes attr = attributes(0, 0);
  ASSERT_EQ(recognizeLineV(l.run.recognizer, l.run.line, &attr, l.canvas.image()), 1);
  EXPECT_EQ(boxRects(l.run.line)[1], (quvel::Rect{104, 50, 134, 79}));
  EXPECT_NE(boxAt(l.run.line, 1)->segKind, kSegSideHalf);
}

TEST(RecognizeLineV, ChineseModesSkipTheHalfHeightSplit) {
  // A poorly read box of standard height holding two small characters
  // stacked (two open frames, read as ぁ when cut apart): only the
  // half-height split cuts it.
  for (short mode : {0, 100, 200, 300}) {
    BitCanvas canvas(200, 200);
    for (int y : {50, 72}) {
      canvas.fill({100, y, 139, y + 1});
      canvas.fill({100, y + 16, 139, y + 17});
      canvas.fill({100, y, 101, y + 17});
      canvas.fill({138, y, 139, y + 17});
    }
    StageRun run(scriptedLine("", {{{100, 0, 139, 39}, kKan, 500},
                                   {{100, 50, 139, 89}, kKan, 3000},
                                   {{100, 100, 139, 139}, kKan, 500}}));
    run.recognizer.setChineseMode(mode);
    run.recognizer.setFallback([](const Recg& b) {
      ScriptedAnswer a;
      a.candidates = {boxHeight(b) <= 24 ? ScriptedCandidate{kSmallA, 400} : ScriptedCandidate{kKan, 3000}};
      return a;
    });
    const AreaAttributes attr = attributes(0, 0);
    ASSERT_EQ(recognizeLineV(run.recognizer, run.line, &attr, canvas.image()), 1) << mode;
    const bool skipped = mode == 100 || mode == 200;
    EXPECT_EQ(boxRects(run.line).size(), skipped ? 3u : 4u) << mode;
  }
}

TEST(LinePipelines, OutOfMemoryAnywhereLeavesAWellLinkedLine) {
  // A line that joins, splits and hangs alternatives; each allocation of
  // the run fails in turn.
  const auto draw = [](BitCanvas& canvas) {
    canvas.fill({100, 2, 137, 37});
    canvas.fill({138, 19, 141, 20});
    canvas.fill({142, 2, 179, 37});
  };
  const std::vector<BoxSpec> boxes{{{0, 0, 39, 39}, kKan, 500},
                                   {{45, 2, 59, 37}, kNichi, 900},
                                   {{62, 2, 79, 37}, kTsuki, 1000},
                                   {{100, 2, 179, 37}, kKan, 1500},
                                   {{200, 0, 214, 39}, kKan, 1000},
                                   {{218, 0, 232, 39}, kKan, 1000},
                                   {{236, 0, 250, 39}, kKan, 1000}};
  StageCase c = scriptedLine("", boxes);
  c.readings.push_back({{45, 2, 79, 37}, kMei, 500});
  c.readings.push_back({{100, 2, 140, 37}, kKan, 600});
  c.readings.push_back({{141, 2, 179, 37}, kJi, 700});
  const AreaAttributes attr = attributes(0, 0);
  failEachAllocation(
      c, [&attr](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
        return recognizeLineH(recognition, line, &attr, image);
      }, {}, draw);

  // The English path: the wide box being split stays whole.
  StageCase english = scriptedLine("", {{{0, 0, 39, 39}, kKan, 500}, {{100, 2, 179, 37}, kLatinA, 3000}});
  english.readings.push_back({{100, 2, 120, 37}, kLatinB, 400});
  english.readings.push_back({{121, 2, 140, 37}, kLatinB, 400});
  english.wantRects = {{0, 0, 39, 39}, {100, 2, 120, 37}, {121, 2, 140, 37}, {141, 2, 179, 37}};
  english.wantKinds = {-1, -1, -1, -1};
  const AreaAttributes european = attributes(1, 0);
  failEachAllocation(
      english, [&european](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
        return recognizeLineH(recognition, line, &european, image);
      },
      {{0, 0, 39, 39}, {100, 2, 179, 37}}, draw);
}

}  // namespace
