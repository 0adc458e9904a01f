#include "tools/readpage/page_recognition.h"

#include <gtest/gtest.h>

#include <vector>

namespace quvel::readpage {
namespace {

// The share counts the rectangles the engine wrote (from index 1, element 0
// the block's placeholder) that hold a level: unsure below level 7. A level
// past the count, or a slot the engine left at 0, is no reading.
TEST(PageRecognition, UnsureShareCountsTheRectanglesWrittenBelowTheSureLevel) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> levels;
    int rectCount;
    double share;
  };
  const Case cases[] = {
      {"nothing written", {0, 8, 1}, 0, 0.0},
      {"sure, and a step short", {0, 8, 7, 8, 7}, 4, 0.0},
      {"one of four two steps short", {0, 8, 6, 8, 7}, 4, 0.25},
      {"the worst level counts", {0, 1, 8}, 2, 0.5},
      {"the placeholder and levels past the count are left out", {3, 8, 7, 2, 2}, 2, 0.0},
      {"a slot without a level is no reading", {0, 0, 5, 8, 0}, 4, 0.5},
      {"a count past the block stops at its end", {0, 6, 8}, 9, 0.5},
  };
  for (const Case& c : cases) {
    RecognizedText text;
    text.levels = c.levels;
    text.rectCount = c.rectCount;
    EXPECT_DOUBLE_EQ(unsureRectShare(text), c.share) << c.what;
  }
}

}  // namespace
}  // namespace quvel::readpage
