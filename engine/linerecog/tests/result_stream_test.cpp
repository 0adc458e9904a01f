#include "engine/linerecog/result_stream.h"

#include <gtest/gtest.h>

#include "engine/core/recognition_port.h"
#include "engine/linerecog/tests/stream_test_util.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace linerecog::test;

namespace {

class ResultStream : public StreamTest {};

TEST_F(ResultStream, EmptyFieldOfANonAutomaticArea) {
  Buffers buffers(100, 100);
  Fld* field = addField(&fields_);
  field->fieldNo = 3;
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);

  const auto cells = buffers.written();
  EXPECT_EQ(streamText(cells), "\n<L><F>");
  EXPECT_EQ(cells[0].fieldNo, 1);  // the field counter
  EXPECT_EQ(cells[1].position[0], 1);
  EXPECT_EQ(cells[1].position[1], 1);
  EXPECT_EQ(buffers.cells[1].bytes[10], kUntouched);  // no line-end value for a line-less field
  EXPECT_EQ(cells[2].position[0], 3);     // field number
  EXPECT_EQ(cells[2].position[1], 0xFF);  // column -1
  EXPECT_EQ(cells[2].fieldNo, 1);

  // Its rectangle, under index 1; index 0 is never written.
  EXPECT_EQ(recgOutputState().rectCount, 1);
  EXPECT_EQ(buffers.rects[1].x1, 10);
  EXPECT_EQ(buffers.rects[1].y2, 60);
  EXPECT_EQ(buffers.rects[0].x1, static_cast<std::int32_t>(0xEEEEEEEE));

  // An empty automatic area only gives its rectangle and the field end.
  Buffers again(100, 100);
  Fld* automatic = addField(&fields_, kAreaCodeAuto);
  ASSERT_EQ(writeGroupCells(automatic, 1, context_), kStreamWritten);
  EXPECT_EQ(streamText(again.written()), "<F>");
  EXPECT_EQ(recgOutputState().rectCount, 1);
}

TEST_F(ResultStream, MarkerDirectionCodesAndUndecidedDirection) {
  struct Case {
    std::uint8_t direction;
    std::int32_t height;  // the field is 390 wide
    std::uint8_t code;
    std::uint8_t kept;
  };
  const Case cases[] = {{0, 40, 0, 0}, {1, 40, 128, 1}, {3, 40, 255, 3}, {4, 40, 0, 0}, {4, 500, 128, 1}};
  for (const Case& c : cases) {
    Buffers buffers(100, 100);
    Fld* field = addField(&fields_);
    field->attr.direction = c.direction;
    field->y2 = field->y1 + c.height;
    ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
    const auto cells = buffers.written();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1].flag, c.code) << int(c.direction);
    EXPECT_EQ(cells[2].flag, c.code) << int(c.direction);
    EXPECT_EQ(field->attr.direction, c.kept);
  }
}

TEST_F(ResultStream, ConfidenceLevelsGoToTheRectangleIndices) {
  Buffers buffers(100, 100);
  recgOutputState().confidences = buffers.confidences.data();
  Fld* field = addField(&fields_);
  TextLine* line = addLine(field, "日本");
  line->chosen->next->distances[0] = 850;
  line->chosen->next->next->distances[0] = 1250;
  line->chosen->next->next->confidence[0] = kRecgRejected;
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);

  EXPECT_EQ(buffers.confidences[1], 8);
  EXPECT_EQ(buffers.confidences[2], 4);
  EXPECT_EQ(buffers.confidences[0], kUntouched);
  const auto cells = buffers.written();
  EXPECT_EQ(cells[0].rectIndex, 1);
  EXPECT_EQ(cells[1].rectIndex, 2);
  EXPECT_EQ(cells[1].confidence, -128);  // a rejected character
}

TEST_F(ResultStream, EuropeanAndChineseCharactersGetNegativeRectangleIndices) {
  {
    Buffers buffers(100, 100);
    Fld* field = addField(&fields_);
    field->attr.language = 1;
    TextLine* line = addLine(field, "Ａｂ");
    ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
    const auto cells = buffers.written();
    EXPECT_EQ(cells[0].rectIndex, -1);
    EXPECT_EQ(cells[1].rectIndex, -2);
    EXPECT_EQ(streamText(cells), "Ab\n<L><F>");
    EXPECT_EQ(line->chosen->next->codes[0], 'A');  // the Western conversion is kept in the box
  }
  {
    Buffers buffers(100, 100);
    class SimplifiedChinese : public UnloadedRecognition {
     public:
      short chineseMode() const override { return 100; }
    } chinese;
    context_.recognition = &chinese;
    Fld* field = addField(&fields_);
    addLine(field, "Ａ");
    ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
    const auto cells = buffers.written();
    EXPECT_EQ(cells[0].rectIndex, -1);
    EXPECT_EQ(cells[0].confidence, 10);
    EXPECT_EQ(cells[0].code, sjis("Ａ"));  // no half-width conversion in Chinese mode
    context_.recognition = nullptr;
  }
}

TEST_F(ResultStream, RubyTextAndItsMarksGetNoRectangle) {
  Buffers buffers(100, 100);
  const std::string open = quvel::utf8ToCp932("《").value();
  const std::string close = quvel::utf8ToCp932("》").value();
  recgOutputState().rubyStartMark = open.c_str();
  recgOutputState().rubyEndMark = close.c_str();
  Fld* field = addField(&fields_);
  field->attr.insertRuby = 1;  // ruby insertion
  TextLine* line = addLine(field, "漢《かん》字");
  for (Recg* r = line->chosen->next; r != line->chosen; r = r->next) r->distances[0] = 0;
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);

  const auto cells = buffers.written();
  EXPECT_EQ(streamText(cells), "漢《かん》字\n<L><F>");
  const int expected[] = {1, 0, 0, 0, 0, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i].rectIndex, expected[i]) << i;
  EXPECT_EQ(recgOutputState().rectCount, 2);

  // A start mark read with a distance is an ordinary character: nothing opens.
  Buffers plain(100, 100);
  recgOutputState().rubyStartMark = open.c_str();
  recgOutputState().rubyEndMark = close.c_str();
  line->chosen->next->next->distances[0] = 300;
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
  const auto again = plain.written();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(again[i].rectIndex, i + 1) << i;
}

TEST_F(ResultStream, StopsBeforeTheCapacityAndRecordsTheCut) {
  constexpr int kCapacity = 20000;
  Buffers buffers(kCapacity, 30000);
  Fld* field = addField(&fields_);
  field->attr.recogLevel = 1;  // a line feed after every line
  const std::string kana = [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += "あ";
    return s;
  }();
  for (int i = 0; i < 25; ++i) addLine(field, kana, 100 + i * 20);
  addField(&fields_);  // a second field that finds the buffer full
  ASSERT_EQ(writeGroupCells(field, 2, context_), kStreamFull);

  EXPECT_LE(recgOutputState().cellCount, kCapacity);
  EXPECT_GE(recgOutputState().cellCount, kCapacity - 2);
  for (int i = kCapacity; i < kCapacity + Buffers::kGuard; ++i) {
    for (const std::uint8_t b : buffers.cells[i].bytes) ASSERT_EQ(b, kUntouched) << "cell " << i;
  }
  EXPECT_EQ(GetRecgOutputTruncated(), 1);
  // The field under way is still closed by its field-end marker.
  EXPECT_EQ(buffers.written().back().sort, TextCellSort::FieldEnd);
}

TEST_F(ResultStream, RectangleCapacityStopsWritingToo) {
  Buffers buffers(100, 5);
  Fld* field = addField(&fields_);
  addLine(field, "あいうえお");
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamFull);
  EXPECT_EQ(recgOutputState().rectCount, 3);  // indices 1..3: at most capacity - 2
  EXPECT_EQ(buffers.rects[4].x1, static_cast<std::int32_t>(0xEEEEEEEE));
  EXPECT_EQ(GetRecgOutputTruncated(), 1);
}

TEST_F(ResultStream, TextThatFitsIsNotMarkedCut) {
  Buffers buffers(8, 8);
  Fld* field = addField(&fields_);
  addLine(field, "あい");
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
  EXPECT_EQ(streamText(buffers.written()), "あい\n<L><F>");
  EXPECT_EQ(GetRecgOutputTruncated(), 0);
}

// A table of two cells and a text field of two lines, with a picture field
// between them, read back as text with separators and markers.
TEST_F(ResultStream, TableAndTextFieldsReadBackAsText) {
  Buffers buffers(100, 100);
  Fld* table = addField(&fields_, kAreaCodeAuto, kFldKindTable);
  for (int column = 1; column <= 2; ++column) {
    Fld* cell = addField(&table->cells, kAreaCodeAuto, kFldKindCellText);
    cell->fieldNo = 1;  // row
    cell->column = column;
    addLine(cell, column == 1 ? "表" : "計");
  }
  addField(&fields_, kAreaCodePicture, kFldKindPicture);
  Fld* text = addField(&fields_);
  text->fieldNo = 2;
  addLine(text, "日本", 100);
  addLine(text, "語文", 130);

  ASSERT_EQ(writeGroupCells(table, 3, context_), kStreamWritten);
  const auto cells = buffers.written();
  EXPECT_EQ(streamText(cells), "表\t<L><F>計\n<L><F>日本<L>語文\n<L><F>");
  EXPECT_EQ(context_.fldCounter, 3);

  // Table cells: the line-end marker holds the last rectangle index, the
  // field-end marker row and column; both the table's field counter.
  EXPECT_EQ(cells[2].rectIndex, 1);
  EXPECT_EQ(cells[3].position[0], 1);
  EXPECT_EQ(cells[3].position[1], 1);
  EXPECT_EQ(cells[6].rectIndex, 2);
  EXPECT_EQ(cells[7].position[1], 2);
  for (int i : {2, 3, 6, 7}) EXPECT_EQ(cells[i].fieldNo, 1) << i;
  // The text field comes after the picture: field counter 3.
  EXPECT_EQ(cells.back().fieldNo, 3);
  EXPECT_EQ(cells.back().position[0], 2);
  EXPECT_EQ(cells[10].color, 0u);  // line-end value of an ordinary line

  // With the comma as cell separator and a tab after the field.
  Buffers again(100, 100);
  recgOutputState().cellSeparator = kCellComma;
  recgOutputState().fieldSeparator = kCellTab;
  context_.fldCounter = 0;
  ASSERT_EQ(writeGroupCells(table, 3, context_), kStreamWritten);
  EXPECT_EQ(streamText(again.written()), "表,<L><F>計\n<L><F>日本<L>語文\t<L><F>");
}

TEST_F(ResultStream, LineFeedModesAndRubyLines) {
  Buffers buffers(100, 100);
  Fld* field = addField(&fields_);
  field->attr.recogLevel = 2;  // natural line feeds
  addLine(field, "あ", 100)->lineFeed = 1;
  addLine(field, "い", 130)->lineFeed = 0;
  addLine(field, "かな", 160)->lineRole = kLineRoleSmall;  // a run of two ruby lines:
  addLine(field, "るび", 180)->lineRole = kLineRoleSmall;  // only the last stays one
  addLine(field, "う", 200);
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);

  const auto cells = buffers.written();
  EXPECT_EQ(streamText(cells), "あ\n<L>い<L>かな<L>るび<L>う\n<L><F>");
  EXPECT_EQ(field->lines->next->next->next->lineRole, kLineRoleOrdinary);
  EXPECT_EQ(cells[7].color, 0u);
  EXPECT_EQ(cells[10].color, kCellRubyLineEnd);  // after the ruby line of a Japanese field
}

TEST_F(ResultStream, BoxesLeftOutOfTheStream) {
  Buffers buffers(100, 100);
  recgOutputState().hyphenJoin = 1;
  Fld* english = addField(&fields_);
  english->attr.language = 1;
  addLine(english, "ab－");  // a line-final hyphen of English text, joined

  Fld* japanese = addField(&fields_);
  addLine(japanese, "絵字", 300);
  const quvel::Rect picture{0, 290, 25, 320};  // holds the first box (10..25, 300..315) wholly
  context_.pictures = std::span(&picture, 1);

  Fld* ruby = addField(&fields_);
  addLine(ruby, "る　び")->lineRole = kLineRoleSmall;  // spaces of a ruby line are dropped
  ASSERT_EQ(writeGroupCells(english, 3, context_), kStreamWritten);
  EXPECT_EQ(streamText(buffers.written()), "ab\n<L><F>字\n<L><F>るび\n<L><F>");
}

TEST_F(ResultStream, HalfWidthOptionConvertsListedCharacters) {
  Buffers buffers(100, 100);
  const std::uint16_t list[] = {0x4981};  // ！ with its lead byte low
  recgOutputState().halfWidth = 1;
  recgOutputState().halfWidthCodes = list;
  recgOutputState().halfWidthCount = 1;
  Fld* field = addField(&fields_);
  addLine(field, "Ａ１！？漢");
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
  EXPECT_EQ(streamText(buffers.written()), "A1!？漢\n<L><F>");
}

TEST_F(ResultStream, CharacterColourFromTheColourPage) {
  imgtest::Pict colour;
  imgtest::make(colour.p, 64, 64, 24, [](int, int) { return 0x3366CCu; });  // red 0x33, green 0x66, blue 0xCC
  imgtest::Pict binary;
  imgtest::make(binary.p, 64, 64, 1, [](int x, int y) { return std::uint32_t(x >= 12 && x < 16 && y >= 12 && y < 16); });
  context_.colorImage = colour.get();
  context_.binaryImage = binary.get();

  Buffers buffers(100, 100);
  Fld* field = addField(&fields_);
  addLine(field, "色", 10);
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
  EXPECT_EQ(buffers.written()[0].color, 0xCC6633u);

  // No colour for a grey-less 1-bit page.
  Buffers again(100, 100);
  context_.colorImage = binary.get();
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
  EXPECT_EQ(again.written()[0].color, 0u);
}

TEST_F(ResultStream, InstantOutputTakesTheEngineRubyMarks) {
  static const char kOpen[] = "\x81\x73";  // 《
  static const char kClose[] = "\x81\x74";  // 》
  static const CharKindData kinds{{"", kOpen, kClose}};
  std::vector<TextCell> cells(10);
  std::vector<CellRect> rects(10);
  recgOutputState().truncated = true;
  setInstantOutput(cells.data(), 10, rects.data(), 100000, 1, &kinds);

  const RecgOutputState& s = recgOutputState();
  EXPECT_EQ(s.rubyStartMark, kOpen);
  EXPECT_EQ(s.rubyEndMark, kClose);
  EXPECT_EQ(s.rectCapacity, 32767);
  EXPECT_EQ(s.cellSeparator, kCellTab);
  EXPECT_EQ(s.fieldSeparator, kCellLineFeed);
  EXPECT_EQ(s.halfWidth, 1);
  EXPECT_EQ(s.altCharKind, 3);
  EXPECT_EQ(s.showStopWindow, 1);
  EXPECT_EQ(GetRecgOutputTruncated(), 0);

  Fld* field = addField(&fields_);
  addLine(field, "あ");
  ASSERT_EQ(writeGroupCells(field, 1, context_), kStreamWritten);
  int cellCount = -1;
  int rectCount = -1;
  getInstantCounts(&cellCount, &rectCount);
  EXPECT_EQ(cellCount, 4);
  EXPECT_EQ(rectCount, 1);
}

}  // namespace
