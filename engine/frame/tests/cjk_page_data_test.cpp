// Pages of simplified Chinese, traditional Chinese and Hangul read end to
// end: drawn clean at 300 dpi in Noto Sans CJK SC, TC and KR, laid out by
// GetLayout from a text area and read by GetRecg in the page's Chinese
// mode, on Tesseract's language data, with the generated dictionary set.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/chinese/fixtures/cjk_page.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "platform/base/code_pages.h"

namespace {

namespace rp = recognitionpage;
using quvel::CodePage;

// The character error rate that every mode stays under on its clean page.
constexpr double kMaxErrorRate = 0.03;

CodePage codePageOf(int mode) {
  return mode == 100 ? CodePage::Cp936 : mode == 200 ? CodePage::Cp950 : CodePage::Cp949;
}

// The text of the cells, a line per line.
std::u32string cellText(const rp::Reading& reading, int mode) {
  std::u32string out;
  for (const TextCellFields& c : readTextCells({reading.cells.data(), static_cast<std::size_t>(reading.param.cellCount)})) {
    if (c.sort == TextCellSort::Character) out.push_back(quvel::codeToUnicode(codePageOf(mode), c.code));
    if (c.sort == TextCellSort::LineEnd) out.push_back(U'\n');
  }
  return out;
}

class CjkPageTest : public dorvane::test::StartedEngineTest {
 protected:
  CjkPageTest() : StartedEngineTest("cjk-page") {}
  void TearDown() override {
    SetGBKLang(0);
    StartedEngineTest::TearDown();
  }
};

// Reads the page of `script` drawn in horizontal lines or vertical columns
// and returns its character error rate.
double readPage(const cjkpage::Script& script, bool vertical) {
  std::unique_ptr<quvel::dictbuild::FontFace> face = cjkpage::openFace(script);
  EXPECT_NE(face, nullptr) << script.face << " is not installed (fonts-noto-cjk)";
  if (face == nullptr) return 1.0;
  const cjkpage::Page page = cjkpage::renderPage(*face, script.lines, vertical);
  EXPECT_EQ(SetGBKLang(script.mode), 1);
  EXPECT_EQ(rp::layOutAreas(page.image, page.textArea, rp::textAreaAttributes(), nullptr), 1);
  rp::Reading reading;
  EXPECT_EQ(reading.read(), 0);  // 0: read (the dispatch's group result)
  const std::u32string read = cellText(reading, script.mode);
  const double rate = cjkpage::characterErrorRate(script.lines, read);
  std::printf("%s (%s, %s): character error rate %.2f %%\n%s\n", script.language, script.face,
              vertical ? "vertical" : "horizontal", rate * 100, cjkpage::utf8Of(read).c_str());
  // Chinese-mode cells index their rectangles negatively.
  for (const TextCellFields& c : readTextCells({reading.cells.data(), static_cast<std::size_t>(reading.param.cellCount)}))
    if (c.sort == TextCellSort::Character && c.rectIndex != 0) {
      EXPECT_LT(c.rectIndex, 0);
    }
  return rate;
}

TEST_F(CjkPageTest, EachModeReadsItsPage) {
  for (const cjkpage::Script& script : cjkpage::scripts()) {
    SCOPED_TRACE(script.language);
    const double rate = readPage(script, false);
    RecordProperty(std::string("cer_") + script.language, std::to_string(rate));
    EXPECT_LT(rate, kMaxErrorRate);
  }
}

// Vertical writing: Chinese columns are cut into their upright characters,
// Hangul columns turned and read with the vertical language data.
TEST_F(CjkPageTest, EachModeReadsItsVerticalPage) {
  for (const cjkpage::Script& script : cjkpage::scripts()) {
    SCOPED_TRACE(script.language);
    EXPECT_LT(readPage(script, true), kMaxErrorRate);
  }
}

}  // namespace
