#pragma once
// A line of running text drawn by the dictionary builder's renderer (10.5 pt
// at 300 dpi) as a field of one line after the field pre-pass, for the
// tests with the generated dictionary set that read whole lines; and the
// test base that opens the set with the line-recognition thresholds of
// both directions.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/linerecog/char_model.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "engine/linerecog/line_pipelines.h"
#include "engine/linerecog/overlap_merge.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/tests/data_test_support.h"

namespace datatest {

inline constexpr double kRunningTextEmPx = 44;  // 10.5 pt at 300 dpi

// 日本語の文書を読み取る仕組みは、行ごとに文字を切り出して認識します。
inline const std::vector<std::uint16_t> kRunningText = {
    0x93FA, 0x967B, 0x8CEA, 0x82CC, 0x95B6, 0x8F91, 0x82F0, 0x93C7, 0x82DD, 0x8EE6, 0x82E9, 0x8E64,
    0x9167, 0x82DD, 0x82CD, 0x8141, 0x8D73, 0x82B2, 0x82C6, 0x82C9, 0x95B6, 0x8E9A, 0x82F0, 0x90D8,
    0x82E8, 0x8F6F, 0x82B5, 0x82C4, 0x9446, 0x8EAF, 0x82B5, 0x82DC, 0x82B7, 0x8142};

// The rendered line as a field of one line after the field pre-pass, with
// the layout's model of em-square characters.
struct RenderedLineField {
  quvel::dictbuild::RenderedText text;
  CPICT_INFO image{};
  dorvane::testing::TestField field;
  TextLine* line = nullptr;
  bool vertical;

  RenderedLineField(quvel::dictbuild::FontFace& face, const std::vector<std::uint16_t>& codes, bool v) : vertical(v) {
    quvel::dictbuild::LineStyle style;
    style.emPx = kRunningTextEmPx;
    style.vertical = v;
    text = quvel::dictbuild::renderLine(face, codes, style, 16, quvel::dictbuild::Degradation{}, false);
    image = pictureOf(text);
    image.xResolution = image.yResolution = image.workResolution = 300;
    std::vector<quvel::Rect> boxes = componentBoxes(image);
    if (v) std::stable_sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.y1 < b.y1; });
    field->charWidth = field->charHeight = field->refHeight = static_cast<std::int16_t>(kRunningTextEmPx);
    field->charGap = 1;
    field->attr.direction = v ? kDirectionVertical : kDirectionHorizontal;
    line = field.addLine(unionOf(boxes), boxes);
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
  RenderedLineField(const RenderedLineField&) = delete;
  RenderedLineField& operator=(const RenderedLineField&) = delete;

  // The line pipeline of the line's direction.
  // Read with the set the test opened.
  int pipeline() {
    static const OpenedSetRecognition recognition;
    return pipeline(recognition);
  }
  int pipeline(const RecognitionPort& recognition) {
    return vertical ? recognizeLineV(recognition, line, &field->attr, &image)
                    : recognizeLineH(recognition, line, &field->attr, &image);
  }
};

// Opens the generated set (failing when it is missing) and makes the
// line-recognition thresholds of both directions the active ones.
class LineDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = dataFolder();
    ASSERT_FALSE(data.empty()) << "QUVEL_DATA_DIR is not set";
    ASSERT_TRUE(setPresent(data)) << "no generated dictionary set in " << data << " (scripts/build-data.sh)";
    recognizer_ = std::make_unique<OpenRecognizer>(data);
    ASSERT_EQ(recognizer_->result(), 1) << getRecogDicMessage();
    initHRecgThreshold();
    applyHRecgThreshold();
    initVRecgThreshold();
    applyVRecgThreshold();
  }
  std::unique_ptr<OpenRecognizer> recognizer_;
};

}  // namespace datatest
