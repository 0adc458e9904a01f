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

#include "engine/linerecog/tests/rendered_line_field.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using datatest::kRunningText;
using PipelineLine = datatest::RenderedLineField;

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

class LinePipelinesData : public datatest::LineDataTest {};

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
    ASSERT_EQ(l.pipeline(*recognizer_), 1);
    const Outcome o = judge(l);
    std::cout << (lc.vertical ? "vertical" : "horizontal") << ": " << o.chars << " characters, " << o.segmented
              << " in one box, " << o.read << " read; " << o.misses << "\n";
    EXPECT_EQ(o.segmented, o.chars) << o.misses;
    EXPECT_GE(o.read, lc.floor) << o.misses;
  }
}

}  // namespace
