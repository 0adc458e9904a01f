// The line pipelines on lines drawn by the dictionary builder's renderer
// (IPA Mincho, 10.5 pt at 300 dpi) and read with the generated dictionary
// set: one horizontal and one vertical line of running text, one box per
// component after the field pre-pass. Every character's ink must come out
// inside exactly one base box (a kind-60 group counts as one), and that
// box must read as the character for at least a floor of the characters.
// Fails when the set is missing; skipped when the face is not installed.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/linerecog/char_model.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "engine/linerecog/line_pipelines.h"
#include "engine/linerecog/overlap_merge.h"
#include "engine/linerecog/recg_thresholds.h"
#include "engine/linerecog/tests/data_test_support.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using dorvane::testing::TestField;

constexpr double kEmPx = 44;  // 10.5 pt at 300 dpi

// 日本語の文書を読み取る仕組みは、行ごとに文字を切り出して認識します。
const std::vector<std::uint16_t> kRunningText = {
    0x93FA, 0x967B, 0x8CEA, 0x82CC, 0x95B6, 0x8F91, 0x82F0, 0x93C7, 0x82DD, 0x8EE6, 0x82E9, 0x8E64,
    0x9167, 0x82DD, 0x82CD, 0x8141, 0x8D73, 0x82B2, 0x82C6, 0x82C9, 0x95B6, 0x8E9A, 0x82F0, 0x90D8,
    0x82E8, 0x8F6F, 0x82B5, 0x82C4, 0x9446, 0x8EAF, 0x82B5, 0x82DC, 0x82B7, 0x8142};

// The rendered line as a field of one line after the field pre-pass, with
// the layout's model of em-square characters.
struct PipelineLine {
  quvel::dictbuild::RenderedText text;
  CPICT_INFO image{};
  TestField field;
  TextLine* line = nullptr;
  bool vertical;

  PipelineLine(quvel::dictbuild::FontFace& face, const std::vector<std::uint16_t>& codes, bool v) : vertical(v) {
    quvel::dictbuild::LineStyle style;
    style.emPx = kEmPx;
    style.vertical = v;
    text = quvel::dictbuild::renderLine(face, codes, style, 16, quvel::dictbuild::Degradation{}, false);
    image = datatest::pictureOf(text);
    image.xResolution = image.yResolution = image.workResolution = 300;
    std::vector<quvel::Rect> boxes = datatest::componentBoxes(image);
    if (v) std::stable_sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.y1 < b.y1; });
    field->charWidth = field->charHeight = field->refHeight = static_cast<std::int16_t>(kEmPx);
    field->charGap = 1;
    field->attr.direction = v ? kDirectionVertical : kDirectionHorizontal;
    line = field.addLine(datatest::unionOf(boxes), boxes);
    if (v) {
      vMergeOverlapsTight(field.get());
      vMergeOverlapsLoose(field.get());
      vEstimateCharModel(field.get());
      vScaleModelToLines(field.get());
    } else {
      mergeOverlapsTight(field.get());
      mergeOverlapsLoose(field.get());
      estimateCharModel(field.get());
      scaleModelToLines(field.get());
    }
  }
  PipelineLine(const PipelineLine&) = delete;
  PipelineLine& operator=(const PipelineLine&) = delete;

  int run() { return vertical ? recognizeLineV(line, &field->attr, &image) : recognizeLineH(line, &field->attr, &image); }
};

bool holds(const Recg& b, const quvel::Rect& ink) {
  return b.x1 <= ink.x1 && b.y1 <= ink.y1 && b.x2 >= ink.x2 && b.y2 >= ink.y2;
}

struct Outcome {
  int chars = 0;
  int segmented = 0;  // inside exactly one base box
  int read = 0;       // ... which reads as the character
  std::string misses;
};

Outcome judge(const PipelineLine& l) {
  Outcome o;
  std::ostringstream misses;
  for (const quvel::dictbuild::CharTruth& c : l.text.chars) {
    if (!c.ink || c.missing) continue;
    ++o.chars;
    const Recg* only = nullptr;
    int holding = 0;
    for (const Recg* b = l.line->recg->next; b != l.line->recg; b = b->next) {
      if (holds(*b, *c.ink)) only = b, ++holding;
    }
    if (holding != 1) {
      misses << std::hex << c.code << std::dec << ":" << holding << "boxes ";
      continue;
    }
    ++o.segmented;
    if (only->codes[0] == c.code) {
      ++o.read;
    } else {
      misses << std::hex << c.code << "=" << only->codes[0] << std::dec << " ";
    }
  }
  o.misses = misses.str();
  return o;
}

class LinePipelinesData : public ::testing::Test {
 protected:
  void SetUp() override {
    const datatest::fs::path data = datatest::dataFolder();
    ASSERT_FALSE(data.empty()) << "QUVEL_DATA_DIR is not set";
    ASSERT_TRUE(datatest::setPresent(data)) << "no generated dictionary set in " << data << " (scripts/build-data.sh)";
    recognizer_ = std::make_unique<datatest::OpenRecognizer>(data);
    ASSERT_EQ(recognizer_->result(), 1) << getRecogDicMessage();
    initHRecgThreshold();
    applyHRecgThreshold();
    initVRecgThreshold();
    applyVRecgThreshold();
  }
  std::unique_ptr<datatest::OpenRecognizer> recognizer_;
};

// Characters read right, of 34: the floors are the first measurement with
// the reduced generated set (33 horizontal, the full stop read as ｎ; 34
// vertical). They only rise.
struct LineCase {
  bool vertical;
  int floor;
};

TEST_F(LinePipelinesData, RenderedLinesComeOutSegmentedAndRead) {
  REQUIRE_FACE(face, "ipa-mincho");
  for (const LineCase& lc : {LineCase{false, 33}, LineCase{true, 34}}) {
    PipelineLine l(*face, kRunningText, lc.vertical);
    ASSERT_EQ(l.text.placed, kRunningText.size());
    ASSERT_EQ(l.run(), 1);
    const Outcome o = judge(l);
    std::cout << (lc.vertical ? "vertical" : "horizontal") << ": " << o.chars << " characters, " << o.segmented
              << " in one box, " << o.read << " read; " << o.misses << "\n";
    EXPECT_EQ(o.segmented, o.chars) << o.misses;
    EXPECT_GE(o.read, lc.floor) << o.misses;
  }
}

}  // namespace
