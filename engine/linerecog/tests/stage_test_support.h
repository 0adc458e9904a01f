#pragma once
// What the tests of the merge, split and alternative stages share: the
// codes they script, and a table case of one stage on one line.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/fixtures/recognised_lines.h"
#include "engine/linerecog/fixtures/scripted_recognizer.h"
#include "engine/linerecog/line_size_statistics.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "platform/alloc/alloc.h"

namespace quvel {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << "}";
}
}  // namespace quvel

namespace stagetest {

using dorvane::testing::BitCanvas;
using dorvane::testing::boxAt;
using dorvane::testing::boxKinds;
using dorvane::testing::boxRects;
using dorvane::testing::BoxSpec;
using dorvane::testing::listLinksAgree;
using dorvane::testing::rectOf;
using dorvane::testing::ScriptedAnswer;
using dorvane::testing::ScriptedCandidate;

// Codes by the common library's size tables: 漢 and 字 are full-size
// kanji (standard width = measured width), 明 a little narrow; 日 and 月 are
// left-hand radicals; ２ and ３ full-width digits about half as wide as high.
constexpr std::uint16_t kKan = 0x8ABF;
constexpr std::uint16_t kJi = 0x8E9A;
constexpr std::uint16_t kMei = 0x96BE;
constexpr std::uint16_t kNichi = 0x93FA;
constexpr std::uint16_t kTsuki = 0x8C8E;
constexpr std::uint16_t kDigit2 = 0x8251;
constexpr std::uint16_t kDigit3 = 0x8252;
constexpr std::uint16_t kLatinA = 0x8260;
constexpr std::uint16_t kLatinB = 0x8261;
constexpr std::uint16_t kCircled1 = 0x8740;
constexpr std::uint16_t kIdeographicComma = 0x8141;  // 、
constexpr std::uint16_t kIdeographicFullStop = 0x8142;  // 。
constexpr std::uint16_t kComma = 0x8143;             // ，
constexpr std::uint16_t kQuote = 0x8166;             // ’
constexpr std::uint16_t kUnscriptedDistance = 3000;  // what a rectangle without a script reads

// A rectangle a stage computes, with the reading scripted for it.
struct Reading {
  quvel::Rect rect;
  std::uint16_t code;
  std::uint16_t distance;
};

// One stage on one line: the boxes before, the readings of the rectangles
// the stage may try, and the boxes after.
struct StageCase {
  const char* name;
  std::vector<BoxSpec> boxes;
  std::vector<Reading> readings;
  std::vector<quvel::Rect> wantRects;
  std::vector<std::int16_t> wantKinds;
};

// The thresholds in force, an empty cache, and a recogniser that answers
// the case's readings (everything else reads 漢 at 3000).
class StageRun {
 public:
  explicit StageRun(const StageCase& c, const LineSizes& sizes = dorvane::testing::kKanjiLineSizes) {
    initHRecgThreshold();
    applyHRecgThreshold();
    initVRecgThreshold();
    applyVRecgThreshold();
    freeBoxResultCache();
    recognizer.setFallback([](const Recg&) {
      ScriptedAnswer a;
      a.candidates = {{kKan, kUnscriptedDistance}};
      return a;
    });
    for (const Reading& r : c.readings) recognizer.answer(r.rect, {{r.code, r.distance}});
    line = dorvane::testing::addRecognisedLine(field, c.boxes);
    setLineSizes(line, sizes);
  }
  ~StageRun() { freeBoxResultCache(); }
  StageRun(const StageRun&) = delete;
  StageRun& operator=(const StageRun&) = delete;

  void expectResult(const StageCase& c) const {
    EXPECT_EQ(dorvane::testing::boxRects(line), c.wantRects) << c.name;
    EXPECT_EQ(dorvane::testing::boxKinds(line), c.wantKinds) << c.name;
    EXPECT_TRUE(dorvane::testing::listLinksAgree(line->recg)) << c.name;
  }

  dorvane::testing::ScriptedRecognizer recognizer;
  dorvane::testing::TestField field;
  TextLine* line = nullptr;
};

using Stage = std::function<int(const RecognitionPort&, TextLine*, const CPICT_INFO*)>;

// A stage that works on the line alone.
inline Stage onLine(int (*stage)(TextLine*)) {
  return [stage](const RecognitionPort&, TextLine* line, const CPICT_INFO*) { return stage(line); };
}

// Runs the stage without a picture on a fresh line for each case: it
// succeeds and leaves the case's boxes and kinds.
inline void expectStageCases(const std::vector<StageCase>& cases, const Stage& stage) {
  for (const StageCase& c : cases) {
    StageRun run(c);
    EXPECT_EQ(stage(run.recognizer, run.line, nullptr), 1) << c.name;
    run.expectResult(c);
  }
}

// Runs the stage on a fresh line (drawn on a 400 x 40 canvas) once without
// failures, checking the case's result when it gives one, then once per
// allocation it made with that allocation failing: the stage returns -111
// and the line stays well linked. `whole` is the line's
// rectangles when the failing stage must leave them as they were; empty
// when earlier work may stay.
inline void failEachAllocation(const StageCase& c, const Stage& stage, const std::vector<quvel::Rect>& whole,
                        const std::function<void(BitCanvas&)>& draw) {
  unsigned long used = 0;
  {
    BitCanvas canvas(400, 40);
    draw(canvas);
    StageRun run(c);
    const unsigned long before = quvel::alloc::allocCount();
    ASSERT_EQ(stage(run.recognizer, run.line, canvas.image()), 1) << c.name;
    used = quvel::alloc::allocCount() - before;
    if (!c.wantRects.empty()) run.expectResult(c);
  }
  ASSERT_GT(used, 0u) << c.name;
  for (unsigned long n = 1; n <= used; ++n) {
    BitCanvas canvas(400, 40);
    draw(canvas);
    StageRun run(c);
    int result = 0;
    {
      quvel::alloc::FailNthAllocation fail(n);
      result = stage(run.recognizer, run.line, canvas.image());
    }
    EXPECT_EQ(result, -111) << c.name << ", allocation " << n;
    EXPECT_TRUE(dorvane::testing::listLinksAgree(run.line->recg)) << c.name << ", allocation " << n;
    if (!whole.empty()) {
      EXPECT_EQ(dorvane::testing::boxRects(run.line), whole) << c.name << ", allocation " << n;
    }
  }
}

}  // namespace stagetest
