// The multi-language engine: its cells within the room offered, its
// languages, groups of rendered French and German prose read through its
// entries, and a language whose data is missing.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/base/language_code_page.h"
#include "platform/dunmarl/cell_writer.h"
#include "platform/dunmarl/dunmarl.h"
#include "platform/dunmarl/fixtures/latin_page.h"
#include "platform/dunmarl/languages.h"
#include "platform/ui/headless_ui.h"
#include "tools/readpage/cell_text.h"

namespace quvel::dunmarl {
namespace {

constexpr std::size_t kCellBytes = 18;
constexpr std::uint8_t kUntouched = 0xEE;

// Caller's buffers with room for `cells` cells and `rects` rectangles after
// the `used` ones, and guard bytes behind that must stay untouched.
struct Buffers {
  std::vector<std::uint8_t> cells;
  std::vector<CellRect> rects;
  MultiLangPageBlock block;

  Buffers(std::uint16_t freeCells, std::uint16_t usedRects, std::uint16_t freeRects)
      : cells((freeCells + 4u) * kCellBytes, kUntouched), rects(usedRects + freeRects + 4u, CellRect{-7, -7, -7, -7}) {
    block.nextCell = reinterpret_cast<TextCell*>(cells.data());
    block.freeCells = freeCells;
    block.rects = rects.data();
    block.rectCount = usedRects;
    block.freeRects = freeRects;
  }
  const std::uint8_t* cell(std::size_t i) const { return cells.data() + i * kCellBytes; }
};

TEST(CellWriter, StaysInsideTheRoomOfferedAndKeepsTwoCellsForTheMarkers) {
  const struct {
    std::uint16_t freeCells, usedRects, freeRects;
    int characters;  // tried
    int written, rectsTaken;
  } cases[] = {
      {5, 0, 100, 10, 3, 3},   // characters stop two cells short of the end
      {100, 10, 4, 10, 2, 2},  // rectangles stop two short of the array's end
      {2, 0, 100, 1, 0, 0},    // no room beyond the markers
      {0, 0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    Buffers b(c.freeCells, c.usedRects, c.freeRects);
    CellWriter w(b.block);
    const Rect r{10, 20, 30, 40};
    int written = 0;
    for (int i = 0; i < c.characters; ++i) written += w.character('a', &r, 5) ? 1 : 0;
    EXPECT_EQ(written, c.written) << c.freeCells << " " << c.freeRects;
    EXPECT_EQ(w.rectsWritten(), c.rectsTaken);
    EXPECT_EQ(w.full(), c.written < c.characters);
    // The markers closing the field still fit, and nothing more.
    while (w.marker(kFieldEndMarker, 0x0101, 0, 1)) {
    }
    EXPECT_EQ(w.cellsWritten(), c.freeCells);
    for (std::size_t i = std::size_t{c.freeCells} * kCellBytes; i < b.cells.size(); ++i) ASSERT_EQ(b.cells[i], kUntouched);
    // Index 0 and the rectangles in use are never written; the new ones
    // follow them, at most two below the array's end.
    for (std::size_t i = 0; i < b.rects.size(); ++i) {
      const bool taken = i > c.usedRects && i <= std::size_t{c.usedRects} + w.rectsWritten();
      EXPECT_EQ(b.rects[i].x1, taken ? 10 : -7) << i;
    }
  }
}

TEST(CellWriter, WritesCharacterControlAndMarkerCells) {
  Buffers b(10, 3, 10);
  CellWriter w(b.block);
  const Rect r{1, 2, 3, 4};
  ASSERT_TRUE(w.character(0xE9, &r, 7));
  ASSERT_TRUE(w.character(' ', nullptr, 0));
  ASSERT_TRUE(w.control(kLineFeedCode));
  ASSERT_TRUE(w.marker(kLineEndMarker, 0x0101, cellDirectionCode(1), 9));
  const std::uint8_t* c = b.cell(0);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 0xE9);
  EXPECT_EQ(static_cast<std::int16_t>(readLe16(c + 2)), -4);  // after the three rectangles in use
  EXPECT_EQ(readLe16(c + 16), 7);
  EXPECT_EQ(readLe16(b.cell(1) + 2), 0);  // a space has no rectangle
  EXPECT_EQ(b.cell(2)[1], kLineFeedCode);
  const std::uint8_t* m = b.cell(3);
  EXPECT_EQ(m[1], kLineEndMarker);
  EXPECT_EQ(m[2], 1);
  EXPECT_EQ(m[3], 1);
  EXPECT_EQ(m[5], 128);
  EXPECT_EQ(readLe16(m + 6), 9);
  EXPECT_EQ(b.rects[4].x2, 3);
}

// The layout engine loads the shared library and binds these names; the
// required ones must all be there.
TEST(SharedLibrary, ExportsEveryEntryTheLayoutEngineBinds) {
  void* library = dlopen(DUNMARL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 70}) {
    const std::string name = "dunmarl_" + std::to_string(n);
    EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  }
  // Nothing else of the engine's inside is visible.
  EXPECT_EQ(dlsym(library, "openEnglishRecogDic"), nullptr);
  dlclose(library);
}

TEST(Languages, CodesOfTheLanguageListChooseTheirData) {
  const struct {
    std::int16_t code;
    const char* tessName;
    const char* package;
  } cases[] = {
      {1, "eng", "tesseract-ocr-eng"},    {1002, "deu", "tesseract-ocr-deu"}, {1003, "fra", "tesseract-ocr-fra"},
      {1004, "spa", "tesseract-ocr-spa"}, {1005, "ita", "tesseract-ocr-ita"}, {1006, "nld", "tesseract-ocr-nld"},
      {1011, "por", "tesseract-ocr-por"}, {1012, "rus", "tesseract-ocr-rus"}, {1046, "pol", "tesseract-ocr-pol"},
      {1056, "", ""},                     {1014, "", ""},                     {0, "", ""},
      {1057, "", ""},                     {2001, "", ""},
  };
  for (const auto& c : cases) {
    const LanguageData d = languageData(c.code);
    EXPECT_EQ(d.tessName, c.tessName) << c.code;
    EXPECT_EQ(d.package, c.package) << c.code;
  }
}

// ---- Groups read through the entries

// The text of a group's cells, through the language's code page.
std::string textOfCells(const Buffers& b, std::uint16_t count, std::int16_t language) {
  const auto codePage = languageCodePage(language);
  return readpage::cellsToUtf8(b.cells, count, &*codePage);
}

// A text field over the page's lines, followed by a picture field.
struct PageFields {
  Fld* list = nullptr;
  ~PageFields() { freeFldList(&list); }
  Fld* text = nullptr;

  PageFields(const latinpage::Page& page, std::int16_t language) {
    text = createFld(&list);
    text->fieldNo = 1;
    text->column = -1;
    text->attr.kind = kFldKindText;
    text->attr.language = language;
    for (const Rect& r : page.lines) {
      TextLine* line = createTextLine(&text->lines);
      line->x1 = r.x1 - 4;
      line->y1 = r.y1 - 4;
      line->x2 = r.x2 + 4;
      line->y2 = r.y2 + 4;
    }
    Fld* picture = createFld(&list);
    picture->fieldNo = 2;
    picture->attr.kind = kFldKindPicture;
  }
};

class Group : public ::testing::Test {
 protected:
  void TearDown() override {
    dunmarl_5();
    dunmarl_3();
  }
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scoped_{ui_};
};

int readGroup(const latinpage::Page& page, PageFields& fields, Buffers& b, std::int32_t& counter,
              std::int16_t language) {
  EXPECT_EQ(dunmarl_70(page.image.pixels, page.image.bytesPerRow * 8, page.image.height, 300), 0);
  return dunmarl_6(nullptr, fields.text, 2, &b.block, &counter, language, 0);
}

TEST_F(Group, FrenchAndGermanProseIsReadInTheLanguagesCodePage) {
  auto face = latinpage::openDejaVuSerif();
  if (!face) GTEST_SKIP() << "DejaVu Serif is not installed (fonts-dejavu-core)";
  for (const latinpage::Prose& c : latinpage::kProse) {
    latinpage::Page page;
    latinpage::renderPage(*face, *c.lines, page);
    PageFields fields(page, c.language);
    Buffers b(2000, 5, 2000);
    std::int32_t counter = 10;
    ASSERT_EQ(readGroup(page, fields, b, counter, c.language), 0);
    EXPECT_EQ(counter, 12);  // one per field, the picture too
    const std::string read = textOfCells(b, b.block.freeCells, c.language);
    const double cer = latinpage::characterErrorRate(latinpage::joinedLines(*c.lines), read);
    EXPECT_LT(cer, 0.03) << read;
    // Every character's rectangle lies on its line, indices negative and
    // counting on from the rectangles in use.
    int characters = 0;
    for (std::uint16_t i = 0; i < b.block.freeCells; ++i) {
      const std::uint8_t* cell = b.cell(i);
      const auto index = static_cast<std::int16_t>(readLe16(cell + 2));
      if (cell[1] <= kFieldEndMarker || cell[1] == kLineFeedCode || index == 0) continue;
      ++characters;
      ASSERT_LT(index, -5);
      const CellRect& r = b.rects[static_cast<std::size_t>(-index)];
      EXPECT_TRUE(std::any_of(page.lines.begin(), page.lines.end(), [&](const Rect& l) {
        return r.y1 >= l.y1 - 4 && r.y2 <= l.y2 + 4 && r.x1 >= l.x1 - 4 && r.x2 <= l.x2 + 4;
      }));
    }
    EXPECT_EQ(characters, b.block.freeRects);
    // The field ends with its marker: field number 1, column -1 (0xFF).
    const std::uint8_t* last = b.cell(b.block.freeCells - 1u);
    EXPECT_EQ(last[1], kFieldEndMarker);
    EXPECT_EQ(last[2], 1);
    EXPECT_EQ(last[3], 0xFF);
    EXPECT_EQ(readLe16(last + 6), 11);
    EXPECT_TRUE(ui_.messages().empty());
  }
}

// The markers and controls of a group's stream, characters left out:
// L line end after a line, R a cell's line end (with the rectangle count),
// F field end (with its two position bytes), T tab, N line feed.
std::string streamShape(const Buffers& b, std::uint16_t count, std::uint16_t usedRects) {
  std::string out;
  std::uint16_t rects = usedRects;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* c = b.cell(i);
    const std::uint16_t position = readLe16(c + 2);
    if (c[1] == kLineEndMarker && position == 0x0101) {
      out += "L";
    } else if (c[1] == kLineEndMarker) {
      out += position == rects ? "R" : "R?";
    } else if (c[1] == kFieldEndMarker) {
      out += "F" + std::to_string(c[2]) + std::to_string(c[3]);
    } else if (c[1] == kTabCode && position == 0) {
      out += "T";
    } else if (c[1] == kLineFeedCode && position == 0) {
      out += "N";
    } else if (position != 0) {
      rects = static_cast<std::uint16_t>(-static_cast<std::int16_t>(position));
    }
  }
  return out;
}

// A table is one field: its cells in order, each with its line, a tab
// before the next cell of the row or a line feed at a row's end, the cell's
// line end holding the rectangle count, and the cell's row and column.
TEST_F(Group, ATableIsWrittenCellByCellWithItsSeparatorsAndMarkers) {
  auto face = latinpage::openDejaVuSerif();
  if (!face) GTEST_SKIP() << "DejaVu Serif is not installed (fonts-dejavu-core)";
  latinpage::Page page;
  latinpage::renderPage(*face, {"Brot", "Käse", "Milch", "Äpfel"}, page);
  Fld* list = nullptr;
  Fld* table = createFld(&list);
  table->fieldNo = 1;
  table->column = -1;
  table->attr.kind = kFldKindTable;
  table->attr.language = 1002;
  for (int i = 0; i < 4; ++i) {
    Fld* cell = createFld(&table->cells);
    cell->fieldNo = 1 + i / 2;
    cell->column = 1 + i % 2;
    cell->attr.kind = kFldKindCellText;
    const Rect& r = page.lines[static_cast<std::size_t>(i)];
    TextLine* line = createTextLine(&cell->lines);
    line->x1 = r.x1;
    line->y1 = r.y1;
    line->x2 = r.x2;
    line->y2 = r.y2;
  }
  Buffers b(200, 7, 200);
  std::int32_t counter = 0;
  ASSERT_EQ(dunmarl_70(page.image.pixels, page.image.bytesPerRow * 8, page.image.height, 300), 0);
  ASSERT_EQ(dunmarl_6(nullptr, table, 1, &b.block, &counter, 1002, 0), 0);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(streamShape(b, b.block.freeCells, 7), "LTRF11LNRF12LTRF21LNRF22");
  EXPECT_EQ(latinpage::characterErrorRate("BrotKäseMilchÄpfel", textOfCells(b, b.block.freeCells, 1002)), 0.0);
  freeFldList(&list);
}

// A hyphen that ends a line of a field written as one block (line-feed
// mode 0) is dropped when the caller joins hyphenated words.
TEST_F(Group, AHyphenEndingALineIsDroppedWhenHyphensJoin) {
  auto face = latinpage::openDejaVuSerif();
  if (!face) GTEST_SKIP() << "DejaVu Serif is not installed (fonts-dejavu-core)";
  latinpage::Page page;
  latinpage::renderPage(*face, {"Die Fähre fuhr langsam zum Bahn-", "hof der kleinen Stadt."}, page);
  for (const std::int16_t join : {0, 1}) {
    PageFields fields(page, 1002);
    Buffers b(200, 0, 200);
    b.block.hyphenJoin = join;
    std::int32_t counter = 0;
    ASSERT_EQ(dunmarl_70(page.image.pixels, page.image.bytesPerRow * 8, page.image.height, 300), 0);
    ASSERT_EQ(dunmarl_6(nullptr, fields.text, 1, &b.block, &counter, 1002, 0), 0);
    const std::string read = textOfCells(b, b.block.freeCells, 1002);
    EXPECT_NE(read.find(join == 1 ? "Bahn\nhof" : "Bahn-\nhof"), std::string::npos) << read;
  }
}

TEST_F(Group, ALanguageWithoutItsDataKeepsItsFieldsAndNamesThePackage) {
  auto face = latinpage::openDejaVuSerif();
  if (!face) GTEST_SKIP() << "DejaVu Serif is not installed (fonts-dejavu-core)";
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("dunmarl_tessdata_" + std::to_string(getpid()));
  fs::create_directories(data);
  fs::create_symlink("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata", data / "eng.traineddata");
  const char* saved = std::getenv("TESSDATA_PREFIX");
  const std::string savedValue = saved != nullptr ? saved : "";
  setenv("TESSDATA_PREFIX", data.c_str(), 1);

  latinpage::Page page;
  latinpage::renderPage(*face, {latinpage::kFrench[0]}, page);
  for (int round = 0; round < 2; ++round) {
    PageFields fields(page, 1003);
    Buffers b(200, 0, 200);
    std::int32_t counter = 0;
    ASSERT_EQ(readGroup(page, fields, b, counter, 1003), 0);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(b.block.freeRects, 0);
    // Only the line's feed and markers, and the field's end.
    EXPECT_EQ(b.block.freeCells, 3);
    EXPECT_EQ(b.cell(2)[1], kFieldEndMarker);
  }
  // Said once, naming the package.
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_NE(cp932ToUtf8(ui_.messages()[0].text)->find("tesseract-ocr-fra"), std::string::npos);
  // English, whose data is there, is still read.
  PageFields english(page, 1);
  Buffers b(200, 0, 200);
  std::int32_t counter = 0;
  ASSERT_EQ(readGroup(page, english, b, counter, 1), 0);
  EXPECT_GT(b.block.freeRects, 40);

  if (saved != nullptr) {
    setenv("TESSDATA_PREFIX", savedValue.c_str(), 1);
  } else {
    unsetenv("TESSDATA_PREFIX");
  }
  fs::remove_all(data);
}

TEST_F(Group, RefusesABadPageImageAndGroupsWithoutAPage) {
  std::vector<std::uint8_t> pixels(100 * 10);
  const struct {
    const std::uint8_t* pixels;
    std::int32_t width, height, dpi;
    int result;
  } cases[] = {{pixels.data(), 800, 10, 300, 0},  {nullptr, 800, 10, 300, -1},     {pixels.data(), 801, 10, 300, -1},
               {pixels.data(), 800, 0, 300, -1},  {pixels.data(), 800, 10, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(dunmarl_70(c.pixels, c.width, c.height, c.dpi), c.result) << c.width;
  Buffers b(10, 0, 10);
  std::int32_t counter = 0;
  Fld* none = nullptr;
  EXPECT_EQ(dunmarl_6(nullptr, none, 0, &b.block, &counter, 1003, 0), -1);  // the last image was refused
  EXPECT_EQ(dunmarl_6(nullptr, none, 0, nullptr, &counter, 1003, 0), -1);
}

}  // namespace
}  // namespace quvel::dunmarl
