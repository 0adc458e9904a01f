// The merge, split and alternative stages on rendered lines, read with the
// generated dictionary set of the build (<build>/share/quvel, or
// $QUVEL_DATA_DIR): a left-right kanji drawn as two components is joined or
// offered as an alternative, and two touching characters are split. Fails
// when the set is missing; skipped when the face is not installed.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/linerecog/alternatives.h"
#include "engine/linerecog/box_splits.h"
#include "engine/linerecog/char_model.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/line_size_statistics.h"
#include "engine/linerecog/mark_joins.h"
#include "engine/linerecog/narrow_boxes.h"
#include "engine/linerecog/overlap_merge.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "engine/linerecog/tests/data_test_support.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using dorvane::testing::TestField;

// The stages of a horizontal line from recognition to the alternatives, in
// the pipeline's order. 1 or the first failing result.
int runLineStages(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image,
                  const AreaAttributes* attributes) {
  freeBoxResultCache();
  int r = recognizeLineBoxes(recognition, line, image);
  if (r < 1) return r;
  measureLineH(line, attributes, image);
  const int good = line->goodDistance;
  const std::function<int()> steps[] = {
      [&] { return joinSmallMarks(recognition, line, image); },
      [&] { return acceptNarrowBoxes(line); },
      [&] { return joinNarrowPairs(recognition, line, image); },
      [&] { return acceptByPitch(line); },
      [&] { return splitByScore(recognition, line, kSplitLeftToRight, good, image); },
      [&] { return splitByScore(recognition, line, kSplitRightToLeft, good, image); },
      [&] { return splitByScore(recognition, line, kSplitLeftToRight, good * 3 / 2, image); },
      [&] { return splitByScore(recognition, line, kSplitRightToLeft, good * 3 / 2, image); },
      [&] { return splitHalfWidth(recognition, line, kSplitLeftToRight, good, image); },
      [&] { return splitHalfWidth(recognition, line, kSplitRightToLeft, good, image); },
      [&] { return buildAlternatives(recognition, line, image); },
  };
  for (const auto& step : steps) {
    if ((r = step()) < 1) return r;
  }
  return 1;
}

// A rendered line, its components as the line's boxes after the field
// pre-pass, with the layout's model of em-square characters.
struct RenderedLine {
  quvel::dictbuild::RenderedText text;
  CPICT_INFO image{};
  std::vector<quvel::Rect> components;
  TestField field;
  TextLine* line = nullptr;

  RenderedLine(quvel::dictbuild::FontFace& face, const std::vector<std::uint16_t>& codes, double trackingEm) {
    quvel::dictbuild::LineStyle style;
    style.emPx = 48;
    style.trackingEm = trackingEm;
    text = quvel::dictbuild::renderLine(face, codes, style, 16, quvel::dictbuild::Degradation{}, false);
    image = datatest::pictureOf(text);
    components = datatest::componentBoxes(image);
    field->charWidth = field->charHeight = field->refHeight = static_cast<std::int16_t>(style.emPx);
    field->charGap = static_cast<std::int16_t>(std::max(0.0, style.emPx * trackingEm));
    line = field.addLine(datatest::unionOf(components), components);
    mergeOverlapsTight(field.get());
    mergeOverlapsLoose(field.get());
    estimateCharModel(field.get());
    scaleModelToLines(field.get());
  }
  RenderedLine(const RenderedLine&) = delete;
  RenderedLine& operator=(const RenderedLine&) = delete;

  // The components lying inside a character's ink.
  std::vector<quvel::Rect> componentsOf(const quvel::dictbuild::CharTruth& c) const {
    std::vector<quvel::Rect> out;
    for (const quvel::Rect& b : components) {
      if (b.x1 >= c.ink->x1 && b.x2 <= c.ink->x2 && b.y1 >= c.ink->y1 && b.y2 <= c.ink->y2) out.push_back(b);
    }
    return out;
  }

  std::string readings() const {
    std::ostringstream os;
    for (const Recg* b = line->recg->next; b != line->recg; b = b->next) {
      os << std::hex << b->codes[0] << std::dec << "@" << b->distances[0] << "[" << b->x1 << "-" << b->x2 << " k"
         << b->segKind << "] ";
    }
    return os.str();
  }
};

// Whether a character's ink falls apart into parts side by side: two or
// more, none of them four fifths as wide as the ink.
bool sideBySide(const std::vector<quvel::Rect>& parts, const quvel::Rect& ink) {
  if (parts.size() < 2) return false;
  return std::all_of(parts.begin(), parts.end(),
                     [&](const quvel::Rect& p) { return (p.x2 - p.x1 + 1) * 5 < (ink.x2 - ink.x1 + 1) * 4; });
}

// A box of the line, or an alternative, spanning the ink's columns and reading `code`.
bool readsAcross(const TextLine* line, const quvel::Rect& ink, std::uint16_t code) {
  const auto spans = [&](const Recg& b) { return b.x1 <= ink.x1 + 2 && b.x2 >= ink.x2 - 2 && b.codes[0] == code; };
  for (const Recg* b = line->recg->next; b != line->recg; b = b->next) {
    if (spans(*b)) return true;
    if (b->segKind != kSegPlain) continue;
    for (const Recg* a = b->alternatives; a != nullptr; a = a->alternatives) {
      if (spans(*a)) return true;
    }
  }
  return false;
}

class SegmentationData : public ::testing::Test {
 protected:
  void SetUp() override {
    datatest::openDataSet(&recognizer_);
    if (HasFatalFailure()) return;
    initHRecgThreshold();
    applyHRecgThreshold();
  }
  std::unique_ptr<datatest::OpenRecognizer> recognizer_;
};

TEST_F(SegmentationData, LeftRightKanjiInTwoComponentsIsReadWhole) {
  REQUIRE_FACE(face, "ipa-gothic");
  // 東京の明るい時間に行く: 明, 時, 間 and 行 fall apart into parts side by side.
  const std::vector<std::uint16_t> codes = {0x938C, 0x8B9E, 0x82CC, 0x96BE, 0x82E9, 0x82A2,
                                            0x8E9E, 0x8AD4, 0x82C9, 0x8D73, 0x82AD};
  RenderedLine rendered(*face, codes, 0.1);
  ASSERT_EQ(rendered.text.placed, codes.size());
  ASSERT_EQ(runLineStages(*recognizer_, rendered.line, &rendered.image, &rendered.field->attr), 1);
  int twoPart = 0, read = 0;
  std::string misses;
  for (const quvel::dictbuild::CharTruth& c : rendered.text.chars) {
    if (!c.ink || !isKanjiCode(c.code) || !sideBySide(rendered.componentsOf(c), *c.ink)) continue;
    ++twoPart;
    if (readsAcross(rendered.line, *c.ink, c.code)) {
      ++read;
    } else {
      std::ostringstream os;
      os << std::hex << c.code << " ";
      misses += os.str();
    }
  }
  std::cout << "two-part kanji " << twoPart << ", read whole " << read << "; line: " << rendered.readings() << "\n";
  ASSERT_GE(twoPart, 1) << "no kanji of the line fell apart into two parts";
  EXPECT_EQ(read, twoPart) << "not read whole: " << misses << "\nline: " << rendered.readings();
}

TEST_F(SegmentationData, TouchingCharactersAreSplit) {
  REQUIRE_FACE(face, "ipa-gothic");
  // 国民の田畑と目黒, drawn 0.16 em tighter than set solid: 国 and 民 touch.
  const std::vector<std::uint16_t> codes = {0x8D91, 0x96AF, 0x82CC, 0x9363, 0x94A8, 0x82C6, 0x96DA, 0x8D95};
  RenderedLine rendered(*face, codes, -0.16);
  ASSERT_EQ(rendered.text.placed, codes.size());
  ASSERT_EQ(runLineStages(*recognizer_, rendered.line, &rendered.image, &rendered.field->attr), 1);
  // Pairs of neighbours whose inks are one component.
  int touching = 0, split = 0;
  const auto& chars = rendered.text.chars;
  for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
    if (!chars[i].ink || !chars[i + 1].ink) continue;
    const bool oneComponent = std::any_of(rendered.components.begin(), rendered.components.end(), [&](const auto& b) {
      return b.x1 <= chars[i].ink->x1 && b.x2 >= chars[i + 1].ink->x2;
    });
    if (!oneComponent) continue;
    ++touching;
    const bool left = readsAcross(rendered.line, *chars[i].ink, chars[i].code);
    const bool right = readsAcross(rendered.line, *chars[i + 1].ink, chars[i + 1].code);
    if (left && right) ++split;
  }
  std::cout << "touching pairs " << touching << ", split into their characters " << split
            << "; line: " << rendered.readings() << "\n";
  ASSERT_GE(touching, 1) << "no characters of the line touch";
  EXPECT_EQ(split, touching) << "line: " << rendered.readings();
}

}  // namespace
