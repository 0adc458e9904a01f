// Form templates end to end on rendered pages: a ruled form laid out and
// registered, a moved copy with other values matched against it, its areas
// laid out and read; a page of another form matches nothing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/page_state.h"
#include "engine/frame/tests/started_engine.h"
#include "engine/templates/template_data_file.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "platform/ui/headless_ui.h"
#include "platform/base/global_memory.h"
#include "records/circular_list.h"
#include "tools/dictbuild/text_render.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace rp = recognitionpage;
namespace db = quvel::dictbuild;

constexpr int kRows = 4;
// The frame spans x 300 to 2100 and y 400 to 1200. Each rule starts at its coordinate and is kRule
// pixels thick, so the middle one covers columns 900 to 902.
constexpr std::int32_t kLeft = 300, kMiddle = 900, kRight = 2100, kTop = 400, kRowHeight = 200, kRule = 3;
constexpr double kEm = 48;  // about 11.5 point at 300 dpi
constexpr std::array<const char*, kRows> kLabels = {"氏名", "住所", "電話番号", "日付"};

// `image` borrows the pixels held by `rendered`, so a FormPage must stay in place and alive while
// its image is in use.
struct FormPage {
  db::RenderedText rendered;
  CPICT_INFO image{};
  std::vector<std::uint16_t> values;  // the values' codes, row by row
};

// Draws the form moved by (dx, dy): a grid of 4 rows and 2 columns with
// labels on the left and `values` on the right; or, for another form, an
// empty grid of 2 rows and `columns` equal columns in the same frame.
void renderForm(db::FontFace& face, FormPage& page, const std::array<const char*, kRows>& values, std::int32_t dx,
                std::int32_t dy, int columns = 0) {
  const db::PageSpec spec;
  const int width = static_cast<int>(spec.widthInch * spec.dpi), height = static_cast<int>(spec.heightInch * spec.dpi);
  std::vector<db::PlacedChar> text;
  // With `columns` set no text is drawn and `values` is not read, so its entries may then be null.
  for (int r = 0; r < kRows && columns == 0; ++r) {
    // Puts the baseline 0.35 em below the middle of the row: the first row of an unmoved form gets
    // 400 + 100 + 16.8 = 516.8.
    const double baseline = kTop + dy + r * kRowHeight + kRowHeight / 2.0 + kEm * 0.35;
    for (const auto& [s, x] : {std::pair{kLabels[r], kLeft + 40}, std::pair{values[r], kMiddle + 40}}) {
      const std::vector<std::uint16_t> codes = db::codesFromUtf8(s);
      const auto placed = db::placeRun(face, db::shapeCodes(face, codes, false), kEm, false, x + dx, baseline, 0,
                                       static_cast<int>(text.size()));
      text.insert(text.end(), placed.begin(), placed.end());
      // Only the right-hand column counts as expected text. The codes are appended, so each
      // drawing needs a fresh FormPage.
      if (x != kLeft + 40) page.values.insert(page.values.end(), codes.begin(), codes.end());
    }
  }
  // The text has to be rendered first: this assignment replaces the bitmap that the rules are then
  // drawn into.
  page.rendered = db::renderPlaced(face, text, kEm, width, height, db::Degradation{}, false);
  db::BitImage& bits = page.rendered.bits;
  // Both corners are inclusive, hence the `kRule - 1` in the calls.
  const auto fill = [&bits](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    for (std::int32_t y = y1; y <= y2; ++y) {
      for (std::int32_t x = x1; x <= x2; ++x) bits.set(x, y, true);
    }
  };
  const std::int32_t bottom = kTop + kRows * kRowHeight + dy;
  const int rows = columns > 0 ? 2 : kRows;
  // Two rows share the height of four, 800 / 2 = 400, so the other form keeps the outer frame and
  // differs only inside it.
  const std::int32_t rowHeight = kRows * kRowHeight / rows;
  for (int r = 0; r <= rows; ++r) fill(kLeft + dx, kTop + dy + r * rowHeight, kRight + dx, kTop + dy + r * rowHeight + kRule - 1);
  std::vector<std::int32_t> xs{kLeft, kMiddle, kRight};
  if (columns > 0) {
    xs.clear();
    // Five columns put rules at 300, 660, 1020, 1380, 1740 and 2100.
    for (int c = 0; c <= columns; ++c) xs.push_back(kLeft + (kRight - kLeft) * c / columns);
  }
  // The vertical rules run on through the thickness of the bottom rule, which closes the lower
  // corners.
  for (const std::int32_t x : xs) fill(x + dx, kTop + dy, x + dx + kRule - 1, bottom + kRule - 1);
  page.image.pixels = bits.bits.data();
  page.image.width = bits.width;
  page.image.height = bits.height;
  page.image.bytesPerRow = bits.bytesPerRow;
  page.image.bitsPerPixel = 1;
  page.image.xResolution = page.image.yResolution = static_cast<std::int16_t>(spec.dpi);
}

// Hands the page to the engine and detects its ruled lines.
void takePage(const FormPage& page) {
  const quvel::GHandle dib = dorvane::makeDibFromPicture(page.image);
  // A failed ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
  // to stop the test as well.
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(SetLayoutImage(dib, 1, 0, 0, 0, 0, 0, 0), 0);
  quvel::ghFree(dib);
  std::int16_t h = 0, v = 0;
  ASSERT_EQ(GetLines(nullptr, &h, &v), 1);
  // Three is the smallest number of rules drawn in either direction: the form has 5 horizontal and
  // 3 vertical ones, the other form 3 and 6.
  ASSERT_GE(h, 3);
  ASSERT_GE(v, 3);
}

// Gives each test a folder for its templates under the engine's user directory, held both as a
// string and as the character array passed to the template entry points.
class TemplatePage : public dorvane::test::StartedEngineTest {
 protected:
  TemplatePage() : StartedEngineTest("template-page") {}
  void SetUp() override {
    StartedEngineTest::SetUp();
    folder_ = (user_ / "forms").string();
    std::filesystem::create_directories(folder_);
    std::snprintf(folderArgument_, sizeof folderArgument_, "%s", folder_.c_str());
  }
  std::string folder_;
  char folderArgument_[260] = {};
};

// The steps share pageState(): registration is given its line lists and layout image, so takePage
// has to run on a page before that page is registered or matched.
TEST_F(TemplatePage, AMovedCopyOfARegisteredFormIsMatchedAndRead) {
  REQUIRE_FACE(face, "ipa-gothic");
  FormPage form;
  renderForm(*face, form, {"山田太郎", "東京都港区", "０３１２３４", "十二月一日"}, 0, 0);
  ASSERT_NO_FATAL_FAILURE(takePage(form));
  // The value cells, inside their rules, are the template's areas.
  Fld* areas = nullptr;
  AreaAttributes text = rp::textAreaAttributes();
  text.direction = kDirectionHorizontal;
  for (int r = 0; r < kRows; ++r) {
    const std::int32_t y = kTop + r * kRowHeight;
    // The inset of 10 keeps the area clear of the 3 pixel rules; the first cell becomes (910, 410)
    // to (2090, 590).
    setOneField(&areas, kMiddle + 10, y + 10, kRight - 10, y + kRowHeight - 10, &text, GetLayoutImage());
  }
  TemplateContext& context = pageState().templ;
  ASSERT_TRUE(dorvane::setTemplateFolder(context, nullptr, 8, folder_.c_str()));
  // No dialog runs in this test, so it writes the name record for the template itself.
  ASSERT_EQ(dorvane::writeTemplateNameRecord(folder_.c_str(), {0, 0, 0, "form"}), 1);
  ASSERT_EQ(dorvane::registerTemplate(context, areas, &pageState().keisenLists,
                                      pageState().layoutImage[0]),
            1);
  // Released here so that the areas checked below come from the match and not from the
  // registration.
  freeFldList(&areas);

  FormPage filled;
  renderForm(*face, filled, {"佐藤花子", "大阪市北区", "０６９８７６", "三月五日"}, 12, -7);
  ASSERT_NO_FATAL_FAILURE(takePage(filled));
  // Starts at a value other than the expected 0, so the check below shows that the match wrote it.
  std::int16_t number = 7;
  ASSERT_EQ(Auto_template_matching(nullptr, nullptr, &areas, 8, nullptr, nullptr, folderArgument_, &number), 0);
  EXPECT_EQ(number, 0);
  ASSERT_EQ(numberOfFlds(areas), kRows);
  int r = 0;
  for (const Fld* f : dorvane::listNodes(areas)) {
    // The stored areas must follow the page's shift of (12, -7): the first one is expected at
    // (922, 403), the next ones 200 lower each, within 2 pixels.
    EXPECT_NEAR(f->x1, kMiddle + 10 + 12, 2);
    EXPECT_NEAR(f->y1, kTop + r * kRowHeight + 10 - 7, 2);
    ++r;
  }
  // GetLayout gets a copy, which keeps `text` as it is for the area set further down.
  AreaAttributes defaults = text;
  ASSERT_EQ(GetLayout(nullptr, &defaults, &areas, "", -1, 0), 1);
  rp::Reading reading;
  ASSERT_EQ(reading.read(), 0);
  const std::vector<std::uint16_t> read = rp::joined(reading.lines());
  const double accuracy = rp::characterAccuracy(filled.values, read);
  std::printf("template form: %zu of %zu characters, accuracy %.4f\n", read.size(), filled.values.size(), accuracy);
  // The 19 value characters put the limit near 0.947; the 1e-9 absorbs rounding when exactly one
  // is wrong.
  EXPECT_GE(accuracy, 1.0 - 1.0 / static_cast<double>(filled.values.size()) - 1e-9);  // at most one wrong
  freeFldList(&areas);

  // A page of another form: nothing matches, the caller's areas and number stay.
  FormPage other;
  renderForm(*face, other, {}, 0, 0, 5);
  ASSERT_NO_FATAL_FAILURE(takePage(other));
  // An area at (10, 10) cannot be mistaken for one of the template's, which start at x 910, so a
  // replaced list would show.
  setOneField(&areas, 10, 10, 50, 30, &text, GetLayoutImage());
  number = 7;
  EXPECT_EQ(Auto_template_matching(nullptr, nullptr, &areas, 8, nullptr, nullptr, folderArgument_, &number),
            kEngineNoTemplate);
  EXPECT_EQ(number, 7);
  ASSERT_EQ(numberOfFlds(areas), 1);
  EXPECT_EQ(areas->next->x1, 10);
  freeFldList(&areas);
}

// The value cells of the form, inside their rules, as the caller's areas.
Fld* valueCells(const AreaAttributes& text) {
  // The caller owns the list and releases it with freeFldList. A page must have been taken before,
  // since the areas are set against the current layout image.
  Fld* areas = nullptr;
  // Works on a copy so that nothing done through the pointer reaches the caller's attributes.
  AreaAttributes attributes = text;
  for (int r = 0; r < kRows; ++r) {
    const std::int32_t y = kTop + r * kRowHeight;
    setOneField(&areas, kMiddle + 10, y + 10, kRight - 10, y + kRowHeight - 10, &attributes, GetLayoutImage());
  }
  return areas;
}

TEST_F(TemplatePage, TheDialogsRegisterModifyMatchAndReadAForm) {
  REQUIRE_FACE(face, "ipa-gothic");
  namespace ui = quvel::ui;
  ui::HeadlessEngineUi headless;
  // Declared after `headless` and so destroyed before it; the order must stay, because it refers
  // to that object.
  ui::ScopedEngineUi scoped(headless);
  // Only the address matters: it stands for the owner window and is compared with the owner of the
  // posted command at the end.
  int window = 0;
  FormPage form;
  renderForm(*face, form, {"山田太郎", "東京都港区", "０３１２３４", "十二月一日"}, 0, 0);
  ASSERT_NO_FATAL_FAILURE(takePage(form));
  AreaAttributes text = rp::textAreaAttributes();
  text.direction = kDirectionHorizontal;
  // The page laid out as the program does; its cells are the areas registered.
  Fld* laidOut = valueCells(text);
  AreaAttributes defaults = text;
  ASSERT_EQ(GetLayout(nullptr, &defaults, &laidOut, "", -1, 0), 1);
  freeFldList(&laidOut);
  // A fresh list, because GetLayout was given the address of the first one. It is kept after
  // registration as the reference for the stored attributes.
  Fld* areas = valueCells(text);

  // The script has to be in place before the call that opens the dialog, since the presses happen
  // inside that call. The same holds for every dialog below.
  headless.scriptTemplateDialog([](ui::TemplateDialogModel& d) {
    d.editText(ui::kTplName, "form");
    d.press(ui::kTplOk);
  });
  ASSERT_EQ(RegTemplate(&window, nullptr, &areas, 8, 0, 0, folderArgument_), 0);
  dorvane::TemplateTable table;
  TemplateContext& context = pageState().templ;
  // Loading the table from disk checks what the dialog saved, not what the engine holds in memory.
  ASSERT_EQ(dorvane::loadTemplateTable(folder_ + "/template.tbl", table), 1);
  ASSERT_EQ(table.slotCount(), 1);
  EXPECT_EQ(table.entry(0), "form");

  // The second area becomes a picture: a click on it at 1/8, then 図.
  headless.scriptTemplateDialog([](ui::TemplateDialogModel& d) {
    d.select(ui::kTplScale, 1);
    // The click lands at (187, 87), which is (1496, 696) at full size and well inside the second
    // cell, 910 to 2090 by 610 to 790.
    d.clickImage(1500 / 8, (kTop + kRowHeight + kRowHeight / 2) / 8);
    d.select(ui::kTplAreaKind, 3);
    d.press(ui::kTplOk);
  });
  ASSERT_EQ(ModTemplate(&window, nullptr, nullptr, 8, 0, 0, folderArgument_), 0);
  ASSERT_TRUE(dorvane::setTemplateFolder(context, nullptr, 8, folder_.c_str()));
  Fld* stored = nullptr;
  KeisenLists storedLines{};
  ASSERT_EQ(dorvane::readTemplate(context, table, 0, nullptr, &stored, &storedLines, context.nameBuffer), 1);
  ASSERT_EQ(numberOfFlds(stored), kRows);
  // `stored` itself is a list head: `next` is the first area and `next->next` the second, the one
  // clicked.
  EXPECT_EQ(stored->next->next->attr.code, 254);
  // The first area must keep its registered code, and the second its direction: the edit may
  // change nothing but the kind of the clicked area.
  EXPECT_EQ(stored->next->attr.code, areas->next->attr.code);
  EXPECT_EQ(stored->next->next->attr.direction, areas->next->next->attr.direction);
  freeFldList(&stored);
  // The areas and both line lists filled by readTemplate are the test's to release.
  freeKeisenList(&storedLines.horizontal);
  freeKeisenList(&storedLines.vertical);
  freeFldList(&areas);

  // A moved copy: 照合 and OK hand the template's areas over.
  FormPage filled;
  renderForm(*face, filled, {"佐藤花子", "大阪市北区", "０６９８７６", "三月五日"}, 12, -7);
  ASSERT_NO_FATAL_FAILURE(takePage(filled));
  setOneField(&areas, 10, 10, 50, 30, &text, GetLayoutImage());
  headless.scriptTemplateDialog([](ui::TemplateDialogModel& d) {
    d.press(ui::kTplShow);
    d.press(ui::kTplOk);
  });
  ASSERT_EQ(MatTemplate(&window, nullptr, &areas, 8, 0, 0, folderArgument_), 1);
  ASSERT_EQ(numberOfFlds(areas), kRows);
  EXPECT_NEAR(areas->next->x1, kMiddle + 10 + 12, 2);
  EXPECT_NEAR(areas->next->y1, kTop + 10 - 7, 2);
  freeFldList(&areas);

  // The modeless read dialog: 画像に表示 and OK tell the owner, which asks for the template.
  headless.scriptTemplateDialog([](ui::TemplateDialogModel& d) {
    d.press(ui::kTplShow);
    d.press(ui::kTplOk);
  });
  ASSERT_EQ(RedTemplate(&window, nullptr, nullptr, 8, 0, 0, folderArgument_), 0);
  // Asserted before the entry is indexed; the dialog must post exactly one command.
  ASSERT_EQ(headless.postedCommands().size(), 1u);
  EXPECT_EQ(headless.postedCommands()[0].owner, &window);
  EXPECT_EQ(headless.postedCommands()[0].command, 2101);
  EXPECT_EQ(headless.postedCommands()[0].notification, 1);
  // RedTemplate was given no area list, so the areas are fetched here. The page is still the moved
  // copy, which is why the shift of 12 applies again.
  ASSERT_EQ(GetReadinTemplate(1, &areas, folderArgument_), 1);
  ASSERT_EQ(numberOfFlds(areas), kRows);
  EXPECT_NEAR(areas->next->x1, kMiddle + 10 + 12, 2);
  freeFldList(&areas);
}

}  // namespace
