// Pages of French and German prose read end to end through the engine's
// exports, with the generated data set: laid out by GetLayout from a text
// area in the page's language, read by GetRecg, whose European groups go to
// the multi-language engine loaded from libdorvane's own folder
// (libdunmarl.so on Tesseract). The characters come back as bytes of the
// language's code page, each with its rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/tests/started_engine.h"
#include "records/fld_list.h"
#include "platform/base/byte_order.h"
#include "platform/base/global_memory.h"
#include "platform/base/language_code_page.h"
#include "platform/dunmarl/fixtures/latin_page.h"
#include "tools/readpage/cell_text.h"
#include "tools/readpage/page_image.h"

namespace {

constexpr std::size_t kCellBytes = 18;
constexpr int kCapacity = 4000;

struct Reading {
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kCapacity * kCellBytes);
  std::vector<CellRect> rects = std::vector<CellRect>(kCapacity);
  GetRecgParam param{};
};

// Lays the page out from one text area in `language` and reads it.
short readPage(const latinpage::Page& page, std::int16_t language, Reading& reading) {
  quvel::GHandle dib = quvel::readpage::packedBitmapOf(page.image);
  if (dib == nullptr) return -111;
  const int setUp = SetLayoutImage(dib, 1, 0, 0, 0, 0, 0, 0);
  quvel::ghFree(dib);
  if (setUp != 0) return static_cast<short>(setUp);
  AreaAttributes text{};
  text.code = kAreaCodeText;
  text.direction = kDirectionHorizontal;
  text.language = language;
  text.european = 1;
  text.zoomLevel = 2;
  Fld* areas = nullptr;
  quvel::Rect ink = page.lines.front();
  for (const quvel::Rect& r : page.lines)
    ink = {std::min(ink.x1, r.x1), std::min(ink.y1, r.y1), std::max(ink.x2, r.x2), std::max(ink.y2, r.y2)};
  setOneField(&areas, ink.x1 - 30, ink.y1 - 30, ink.x2 + 30, ink.y2 + 30, &text, GetLayoutImage());
  AreaAttributes defaults = text;
  const short laidOut = GetLayout(nullptr, &defaults, &areas, "", -1, 0);
  freeFldList(&areas);
  if (laidOut != 1) return laidOut;
  reading.param = GetRecgParam{};
  reading.param.cells = reinterpret_cast<TextCell*>(reading.cells.data());
  reading.param.cellCapacity = kCapacity;
  reading.param.rects = reading.rects.data();
  reading.param.rectCapacity = kCapacity;
  return GetRecg(nullptr, nullptr, nullptr, nullptr, 0, &reading.param, nullptr, nullptr, 0);
}

class EuropeanPage : public dorvane::test::StartedEngineTest {
 protected:
  EuropeanPage() : StartedEngineTest("european-page") {}
};

TEST_F(EuropeanPage, FrenchAndGermanPagesAreReadByTheMultiLanguageEngine) {
  auto face = latinpage::openDejaVuSerif();
  if (!face) GTEST_SKIP() << "DejaVu Serif is not installed (fonts-dejavu-core)";
  for (const latinpage::Prose& c : latinpage::kProse) {
    latinpage::Page page;
    latinpage::renderPage(*face, *c.lines, page);
    Reading reading;
    ASSERT_EQ(readPage(page, c.language, reading), 0) << c.language;
    const auto codePage = quvel::languageCodePage(c.language);
    const std::string read = quvel::readpage::cellsToUtf8(reading.cells, reading.param.cellCount, &*codePage);
    const double cer = latinpage::characterErrorRate(latinpage::joinedLines(*c.lines), read);
    EXPECT_LT(cer, 0.03) << c.language << "\n" << read;
    // Every character has its own rectangle, counted into the caller's
    // block; European characters carry minus their index.
    std::vector<bool> seen(static_cast<std::size_t>(reading.param.rectCount) + 1);
    for (int i = 0; i < reading.param.cellCount; ++i) {
      const std::uint8_t* cell = reading.cells.data() + static_cast<std::size_t>(i) * kCellBytes;
      const auto index = static_cast<std::int16_t>(quvel::readLe16(cell + 2));
      if (cell[1] <= 2 || index == 0) continue;
      ASSERT_LT(index, 0);
      ASSERT_LE(-index, reading.param.rectCount);
      seen[static_cast<std::size_t>(-index)] = true;
    }
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), reading.param.rectCount);
    EXPECT_GT(reading.param.rectCount, 300);
    EXPECT_EQ(reading.param.englishEngine, 2);
  }
}

}  // namespace
