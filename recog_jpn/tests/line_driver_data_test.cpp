// The line driver on lines drawn by the dictionary builder's renderer
// (IPA Mincho, 10.5 pt at 300 dpi) and read with the generated dictionary
// set: one horizontal and one vertical line of running text go through the
// field pre-pass and the engine's line pipeline, then selectRecogPass; the
// chosen list must read the line at a floor of character accuracy (the
// characters less the edit distance between the text and the chosen
// list's first codes). Fails when the set is missing; skipped when the
// face is not installed.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/linerecog/tests/rendered_line_field.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/tests/test_fonts.h"
#include "tools/readpage/page_score.h"

namespace {

using datatest::kRunningText;

std::vector<std::uint16_t> chosenCodes(const TextLine* line) {
  std::vector<std::uint16_t> codes;
  for (const Recg* b = line->chosen->next; b != line->chosen; b = b->next) codes.push_back(b->codes[0]);
  return codes;
}

// The edit distance between two code sequences, each code one character.
std::size_t editDistance(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
  return quvel::readpage::editDistance(std::u32string(a.begin(), a.end()), std::u32string(b.begin(), b.end()));
}

class LineDriverData : public datatest::LineDataTest {};

// Characters read right, of 34: the floors are the first measurement with
// the generated set (33 horizontal, the full stop read as Ｏ, which the
// context passes are for; 34 vertical). They only rise.
struct LineCase {
  bool vertical;
  int floor;
};

TEST_F(LineDriverData, ChosenListsReadRenderedLines) {
  REQUIRE_FACE(face, "ipa-mincho");
  for (const LineCase& lc : {LineCase{false, 33}, LineCase{true, 34}}) {
    datatest::RenderedLineField f(*face, kRunningText, lc.vertical);
    ASSERT_EQ(f.text.placed, kRunningText.size());
    ASSERT_EQ(f.pipeline(), 1);
    ASSERT_EQ(selectRecogPass(&f.image, f.field.get(), 0, lc.vertical ? 2 : 1), 1);
    ASSERT_NE(f.line->chosen, nullptr);
    const std::vector<std::uint16_t> read = chosenCodes(f.line);
    const int correct = static_cast<int>(kRunningText.size()) - static_cast<int>(editDistance(kRunningText, read));
    std::cout << (lc.vertical ? "vertical" : "horizontal") << ": " << read.size() << " chosen boxes, " << correct
              << " of " << kRunningText.size() << " characters read; chosen:" << std::hex;
    for (std::uint16_t c : read) std::cout << " " << c;
    std::cout << std::dec << "\n";
    EXPECT_GE(correct, lc.floor);
  }
}

}  // namespace
