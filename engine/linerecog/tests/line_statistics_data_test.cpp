// The field pre-pass and the line statistics on a rendered line, read with
// the generated dictionary set of the build (<build>/share/quvel, or
// $QUVEL_DATA_DIR). Fails when the set has not been generated
// (scripts/build-data.sh); skipped when the face is not installed.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/linerecog/char_model.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "engine/linerecog/line_size_statistics.h"
#include "engine/linerecog/overlap_merge.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/tests/data_test_support.h"
#include "records/recg_list.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using datatest::componentBoxes;
using datatest::dataFolder;
using datatest::OpenRecognizer;
using datatest::setPresent;
using dorvane::testing::TestField;
namespace fs = std::filesystem;

TEST(LineStatisticsData, RenderedLineGetsItsKanjiSize) {
  const fs::path data = dataFolder();
  ASSERT_FALSE(data.empty()) << "QUVEL_DATA_DIR is not set";
  ASSERT_TRUE(setPresent(data)) << "no generated dictionary set in " << data << " (scripts/build-data.sh)";
  REQUIRE_FACE(face, "ipa-gothic");

  // 東京書文字本事重要学会見電車国年: kanji whose parts stack or overlap
  // across the line, so that the pre-pass can join them.
  const std::vector<std::uint16_t> codes = {0x938C, 0x8B9E, 0x8F91, 0x95B6, 0x8E9A, 0x967B, 0x8E96, 0x8F64,
                                            0x9776, 0x8A77, 0x89EF, 0x8CA9, 0x9364, 0x8ED4, 0x8D91, 0x944E};
  quvel::dictbuild::LineStyle style;
  style.emPx = 48;
  style.trackingEm = 0.1;
  quvel::dictbuild::RenderedText text =
      quvel::dictbuild::renderLine(*face, codes, style, 16, quvel::dictbuild::Degradation{}, false);
  ASSERT_EQ(text.placed, codes.size());

  CPICT_INFO image = datatest::pictureOf(text);

  OpenRecognizer recognizer(data);
  ASSERT_EQ(recognizer.result(), 1) << getRecogDicMessage();

  const std::vector<quvel::Rect> boxes = componentBoxes(image);
  ASSERT_GE(boxes.size(), codes.size());
  const quvel::Rect lineRect = datatest::unionOf(boxes);
  // The layout's model: characters an em square, on lines an em high.
  TestField field;
  field->charWidth = field->charHeight = field->refHeight = static_cast<std::int16_t>(style.emPx);
  field->charGap = static_cast<std::int16_t>(style.emPx * style.trackingEm);
  TextLine* line = field.addLine(lineRect, boxes);

  initHRecgThreshold();
  applyHRecgThreshold();
  mergeOverlapsTight(field.get());
  mergeOverlapsLoose(field.get());
  estimateCharModel(field.get());
  scaleModelToLines(field.get());
  freeBoxResultCache();
  ASSERT_EQ(recognizeLineBoxes(recognizer, line, &image), 1);
  measureLineH(line, &field->attr, &image);

  double inkWidth = 0, inkHeight = 0;
  int kanji = 0;
  for (const quvel::dictbuild::CharTruth& c : text.chars) {
    if (!c.ink) continue;
    inkWidth += c.ink->x2 - c.ink->x1 + 1;
    inkHeight += c.ink->y2 - c.ink->y1 + 1;
    ++kanji;
  }
  ASSERT_EQ(kanji, static_cast<int>(codes.size()));
  inkWidth /= kanji;
  inkHeight /= kanji;
  const std::string figures = "boxes " + std::to_string(numberOfRecgs(line->recg)) + ", stdWidth " +
                              std::to_string(line->stdWidth) + ", stdHeight " + std::to_string(line->stdHeight) +
                              ", mean ink " + std::to_string(inkWidth) + " x " + std::to_string(inkHeight) +
                              ", goodDistance " + std::to_string(line->goodDistance);
  EXPECT_NEAR(line->stdWidth, inkWidth, inkWidth * 0.10) << figures;
  EXPECT_NEAR(line->stdHeight, inkHeight, inkHeight * 0.10) << figures;
  std::cout << figures << "\n";
}

}  // namespace
