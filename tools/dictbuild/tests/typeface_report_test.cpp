// The font classifier on lines drawn in real faces of each kind of print.
#include "tools/dictbuild/typeface_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"

namespace quvel::dictbuild {
namespace {

// Draws one sentence in four faces, both horizontally and vertically, and asks the classifier for
// the typeface and weight of each character. Regular and bold faces of both typefaces are covered,
// so an answer that is the same for every input can't pass.
TEST(TypefaceReport, DrawnLinesOfEachKindOfPrint) {
  struct Case {
    const char* key;
    std::uint8_t typeface;
    bool bold;
  };
  const std::vector<std::uint16_t> codes = codesFromUtf8("文字の大きさと行の向きを決め、見出しを書き出します。");
  for (const Case c : {Case{"ipa-mincho", ostrel::kTypefaceMincho, false}, Case{"ipa-gothic", ostrel::kTypefaceGothic, false},
                       Case{"noto-serif-bold", ostrel::kTypefaceMincho, true},
                       Case{"noto-sans-bold", ostrel::kTypefaceGothic, true}}) {
    SCOPED_TRACE(c.key);
    const std::string keys[] = {c.key};
    const FontDiscovery found = discoverFonts(keys, false);
    // GTEST_SKIP returns from the whole test, so the first missing font also leaves out the faces
    // after it.
    if (found.found.empty()) GTEST_SKIP() << c.key << " is not installed";
    std::unique_ptr<FontFace> face = FontFace::open(found.found.front(), nullptr);
    ASSERT_NE(face, nullptr);
    for (const bool vertical : {false, true}) {
      LineStyle style;
      style.emPx = 44;  // 10.5 pt at 300 dpi
      style.vertical = vertical;
      const std::vector<DrawnCharFont> read = classifyDrawnLine(renderLine(*face, codes, style, 20, {}, false));
      ASSERT_EQ(read.size(), codes.size());
      int right = 0;
      // A character counts only when both typeface and weight are right.
      for (const DrawnCharFont& f : read) right += f.typeface == c.typeface && f.bold == c.bold;
      // Integer arithmetic: for the 26 characters of the sentence the limit is 26 * 9 / 10 = 23,
      // so up to three may be wrong.
      EXPECT_GE(right, static_cast<int>(read.size()) * 9 / 10) << (vertical ? "vertical" : "horizontal");
    }
  }
}

}  // namespace
}  // namespace quvel::dictbuild
