// GetRecg with the recogniser's line driver faked: the parameter block in
// and out, the text of the current result fields, and the font values.

#include "engine/frame/recognition_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/recognition_port.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/linerecog/result_stream.h"
#include "records/box_corners.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/base/byte_order.h"
#include "platform/ostrel/tests/drawn_glyphs.h"

namespace {

constexpr std::uint16_t kKana = 0x82A0;  // あ

// Every line reads as one あ over its rectangle, font class 4.
std::int16_t fakeDriver(const CPICT_INFO*, Fld* field, std::uint32_t, std::int32_t) {
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    Recg* r = createRecg(&line->chosen);
    dorvane::copyCorners(*r, *line);
    r->codes[0] = kKana;
    r->distances[0] = 500;
    r->candidateCount = 1;
    r->fontClass = 4;
    r->fontValueA = 6;
    r->fontValueB = 7;
  }
  return 1;
}

std::int16_t fontValue(const TextCell& cell) { return static_cast<std::int16_t>(quvel::readLe16(cell.bytes + 8)); }

class RecognitionEntry : public dorvane::test::FrameTest {
 protected:
  RecognitionEntry() : cells_(64), rects_(64) {
    pageState().recognisers = &boxesRead_;
    CPICT_INFO& page = pageState().layoutImage[0];
    pixels_.assign(32 * 100, 0);
    page.pixels = pixels_.data();
    page.bytesPerRow = 32;
    page.width = 256;
    page.height = 100;
    page.bitsPerPixel = 1;
    page.xResolution = page.yResolution = 300;
    param_.cells = cells_.data();
    param_.cellCapacity = static_cast<std::int16_t>(cells_.size());
    param_.rects = rects_.data();
    param_.rectCapacity = static_cast<std::int16_t>(rects_.size());
  }
  ~RecognitionEntry() override {
    pageState().layoutImage[0] = CPICT_INFO{};
    freeLayoutFlds(&pageState().curLayout);
    recgOutputState() = RecgOutputState{};
  }

  void addTextField(std::int32_t y) {
    Fld* f = createFld(&pageState().curLayout.list[kLayoutFields]);
    f->attr.kind = kFldKindText;
    f->x1 = 10;
    f->x2 = 60;
    f->y1 = y;
    f->y2 = y + 20;
    f->column = -1;
    TextLine* line = createTextLine(&f->lines);
    line->x1 = 10;
    line->x2 = 30;
    line->y1 = y;
    line->y2 = y + 20;
    Recg* box = createRecg(&line->recg);
    box->x1 = 10;
    box->x2 = 30;
    box->y1 = y;
    box->y2 = y + 20;
  }

  std::vector<TextCellFields> written() const { return readTextCells({cells_.data(), std::size_t(param_.cellCount)}); }

  // Every box reads (as nothing): the fake driver chooses the text, and
  // needs no dictionary set (the set is taken as open).
  class EveryBoxRead : public UnloadedRecognition {
   public:
    std::int16_t recognizeChar(const CPICT_INFO*, Recg*, const TextLine*, std::int32_t) const override { return 1; }
    std::int16_t chooseLineChars(const CPICT_INFO* image, Fld* field, std::uint32_t option,
                                 std::int32_t direction) const override {
      return fakeDriver(image, field, option, direction);
    }
  };

  EveryBoxRead boxesRead_;
  std::vector<std::uint8_t> pixels_;
  std::vector<TextCell> cells_;
  std::vector<CellRect> rects_;
  GetRecgParam param_{};
};

TEST_F(RecognitionEntry, WithoutResultFieldsNothingHappens) {
  param_.englishEngine = 1;
  EXPECT_EQ(GetRecg(nullptr, nullptr, nullptr, nullptr, 0, &param_, nullptr, nullptr, 0), 0);
  EXPECT_EQ(param_.englishEngine, 1);
  EXPECT_EQ(param_.cellCount, 0);
}

TEST_F(RecognitionEntry, ReadsTheResultFieldsIntoTheCallersCells) {
  addTextField(10);
  addTextField(50);
  param_.englishEngine = 1;
  param_.fieldSeparator = 7;  // any other value: line feed
  EXPECT_EQ(GetRecg(nullptr, nullptr, nullptr, nullptr, 0, &param_, nullptr, nullptr, 0), 0);
  EXPECT_EQ(param_.englishEngine, 2);
  const std::vector<TextCellFields> cells = written();
  ASSERT_EQ(cells.size(), 8u);  // あ, line feed, line end, field end, twice
  EXPECT_EQ(cells[0].sort, TextCellSort::Character);
  EXPECT_EQ(cells[0].code, kKana);
  EXPECT_EQ(cells[0].rectIndex, 1);
  EXPECT_EQ(cells[1].sort, TextCellSort::Control);
  EXPECT_EQ(cells[1].code, kCellLineFeed);
  EXPECT_EQ(cells[3].sort, TextCellSort::FieldEnd);
  EXPECT_EQ(cells[4].rectIndex, 2);
  EXPECT_EQ(param_.rectCount, 2);
  EXPECT_EQ(rects_[2].y1, 50);
  // The font values are not touched without the font switch.
  EXPECT_EQ(fontValue(cells_[0]), 0);
}

TEST_F(RecognitionEntry, SeparatorSettings) {
  struct Case {
    std::int16_t in;
    std::uint8_t expected;
  };
  for (const Case c : {Case{0, kCellLineFeed}, Case{1, kCellTab}, Case{2, kCellComma}, Case{7, kCellLineFeed}}) {
    param_.fieldSeparator = c.in;
    copyRecgParamIn(param_);
    EXPECT_EQ(recgOutputState().fieldSeparator, c.expected) << c.in;
  }
  param_.cellSeparator = 1;
  copyRecgParamIn(param_);
  EXPECT_EQ(recgOutputState().cellSeparator, kCellComma);
  param_.cellSeparator = 5;  // keeps the previous call's
  copyRecgParamIn(param_);
  EXPECT_EQ(recgOutputState().cellSeparator, kCellComma);
  param_.cellSeparator = 0;
  copyRecgParamIn(param_);
  EXPECT_EQ(recgOutputState().cellSeparator, kCellTab);
}

TEST_F(RecognitionEntry, FontValuesOfTheCells) {
  addTextField(10);
  EXPECT_EQ(GetRecg(nullptr, nullptr, nullptr, nullptr, 0, &param_, nullptr, nullptr, 0), 0);
  const std::vector<TextCellFields> cells = written();
  ASSERT_EQ(cells.size(), 4u);
  const std::span<const CellRect> rects(rects_.data(), std::size_t(param_.rectCount) + 1);
  assignCellFonts({cells_.data(), cells.size()}, rects, pageState().curLayout.list[kLayoutFields]);
  EXPECT_EQ(fontValue(cells_[0]), 5);  // class 4 + 1
  EXPECT_EQ(fontValue(cells_[2]), 7);  // line end: A + 1
  EXPECT_EQ(fontValue(cells_[3]), 8);  // field end: B + 1

  // A marker before any character gets 0; a rectangle nobody has gets 0.
  std::vector<TextCell> more(2);
  more[0].bytes[1] = kCellLineEnd;
  more[1].bytes[0] = 0x82;
  more[1].bytes[1] = 0xA0;
  more[1].bytes[2] = 1;
  more[1].bytes[8] = 0x55;
  const CellRect nowhere[2] = {{}, {500, 500, 510, 510}};
  assignCellFonts(more, nowhere, pageState().curLayout.list[kLayoutFields]);
  EXPECT_EQ(fontValue(more[0]), 0);
  EXPECT_EQ(fontValue(more[1]), 0);
}

// The font classification reads the page: a Gothic and a Mincho character,
// each a field of its own, reach the cells as typeface classes 2 and 1.
TEST_F(RecognitionEntry, FontClassesOfThePageReachTheCells) {
  quvel::ostrel::test::DrawnPage drawn(256, 100);
  pageState().layoutImage[0] = drawn.picture();
  constexpr int kSize = 48;
  const quvel::Rect glyphs[] = {drawn.glyph(10, 10, kSize, quvel::ostrel::test::kGothicRegular),
                                drawn.glyph(100, 10, kSize, quvel::ostrel::test::kMinchoRegular)};
  for (const quvel::Rect& g : glyphs) {
    addTextField(g.y1);
    Fld* f = pageState().curLayout.list[kLayoutFields]->prev;
    f->lines->next->x1 = g.x1;
    f->lines->next->x2 = g.x2;
    f->lines->next->y2 = g.y2;
  }
  EXPECT_EQ(GetRecg(nullptr, nullptr, nullptr, nullptr, 0, &param_, nullptr, nullptr, 1), 0);
  const std::vector<TextCellFields> cells = written();
  ASSERT_EQ(cells.size(), 8u);  // per field: character, line feed, line end, field end
  const std::int16_t expected[] = {2, 0, 2, 2, 1, 0, 1, 1};
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(fontValue(cells_[i]), expected[i]) << i;
}

}  // namespace
