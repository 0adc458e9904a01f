// The engine's cells made into document text, and the pass over the
// document's runs: vertical runs and ruby lines.

#include "app/document/recognized_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/core/tests/cell_fixtures.h"
#include "app/core/text_page_header.h"

namespace quvel::app {
namespace {

using namespace test;

// Reads the attribute word as a signed 16-bit value, so it compares directly with the kOrientation
// constants. setOrientation writes the same two bytes, low byte first.
std::int16_t orientationOf(const TextCell& cell) {
  return static_cast<std::int16_t>(readLe16(cell.bytes + kCellAttributeOffset));
}

void setOrientation(TextCell& cell, std::int16_t value) {
  writeLe16(cell.bytes + kCellAttributeOffset, static_cast<std::uint16_t>(value));
}

// The cells end up as 漢 字 marker, line feed, marker, a b marker, field end, so the three run
// markers stand at indices 2, 4 and 7. Adding a cell in front of them shifts the checks below.
TEST(PrepareRecognizedCells, RunMarkersNameTheirRunsRectangles) {
  Cells cells = textCells("漢字", 3, true);  // rectangles 3, 4
  cells += runMarker(1, 9, 0);               // the engine's rectangle count
  cells += lineFeedCell();
  cells += runMarker(1, 9, 0);  // a run without rectangles
  cells += textCells("ab", -5, false);
  cells += runMarker(1);
  cells += fieldEnd(1);
  // Every cell gets non-zero bytes at both offsets, so a byte that reads 0 afterwards was really
  // cleared by the pass.
  for (TextCell& cell : cells) {
    cell.bytes[kCellZeroOffset] = 0x11;
    cell.bytes[kCellFlagOffset] = 0x22;
  }
  // The copy is taken after the fill, because the field end must come through unchanged in every
  // byte, the 0x11 and 0x22 included.
  const TextCell fieldEndBefore = cells.back();

  RunPreparation how;
  how.rectBase = 40;
  how.clearFlags = true;
  const std::int16_t language = prepareRecognizedCells(cells, how);
  // The marker takes the first and last rectangle of the characters before it, moved by the base:
  // 3 + 40 = 43 and 4 + 40 = 44. The 9 and 0 it was built with do not survive in these two fields.
  EXPECT_EQ(runMarkerFirstRect(cells[2]), 43);
  EXPECT_EQ(runMarkerLastRect(cells[2]), 44);
  EXPECT_EQ(runMarkerFirstRect(cells[4]), 39);  // -1 + base
  // A negative index counts by its size. Both letters carry -5, so first and last are 5 + 40 = 45.
  EXPECT_EQ(runMarkerFirstRect(cells[7]), 45);
  EXPECT_EQ(runMarkerLastRect(cells[7]), 45);
  EXPECT_EQ(language, kPageLanguageWestern);  // the last character is Western
  EXPECT_EQ(cells[0].bytes[kCellZeroOffset], 0);
  EXPECT_EQ(cells[0].bytes[kCellFlagOffset], 0);
  EXPECT_EQ(std::memcmp(cells.back().bytes, fieldEndBefore.bytes, kTextCellSize), 0);

  // Without clearFlags the engine's flag byte stays; Japanese text last.
  Cells kept = textCells("ab", -1, false);
  // The order is turned round from the first half, Western and then Japanese, to show that the
  // last character decides the language and not the first.
  kept += textCells("漢", 2);
  kept[0].bytes[kCellFlagOffset] = 0x22;
  kept += runMarker(1);
  kept += fieldEnd(1);
  EXPECT_EQ(prepareRecognizedCells(kept, RunPreparation{}), kPageLanguageJapanese);
  EXPECT_EQ(kept[0].bytes[kCellFlagOffset], 0x22);
}

TEST(PrepareRecognizedCells, ArrowsTurnOnlyInVerticalFields) {
  // The direction values 0x80 and 0xFF both count as vertical and turn the right arrow 0x81A8 into
  // the up arrow 0x81AA. With 0 the code is left as it is.
  for (const auto& [direction, expected] : {std::pair{std::uint8_t{0x80}, 0x81AA}, {std::uint8_t{0xFF}, 0x81AA},
                                            {std::uint8_t{0}, 0x81A8}}) {
    // The direction byte sits in the field end, which comes after the characters it governs, so
    // the pass cannot decide about an arrow from the cells before it.
    Cells cells{charCell(0x81A8, 1), runMarker(1), fieldEnd(1, direction)};
    (void)prepareRecognizedCells(cells, RunPreparation{});
    EXPECT_EQ(cellCode(cells[0]), expected) << int(direction);
  }
}

TEST(SingleByteForm, FullWidthLettersAndDigitsOnly) {
  // These are the first and last code of each of the three ranges, where an off-by-one would show:
  // 0x8258 - 0x824F = 9 gives '9'.
  for (const auto& [code, expected] : {std::pair{0x824F, '0'}, {0x8258, '9'}, {0x8260, 'A'}, {0x8279, 'Z'},
                                       {0x8281, 'a'}, {0x829A, 'z'}}) {
    EXPECT_EQ(singleByteForm(static_cast<std::uint16_t>(code)), expected) << std::hex << code;
  }
  // Codes outside the ranges come back unchanged: 0x829B is one past 'z', and 0x41 is already a
  // single byte.
  for (const std::uint16_t other : {0x829B, 0x8140, 0x8197, 0x82A0, 0x41}) {
    EXPECT_EQ(singleByteForm(other), other) << std::hex << other;
  }
}

// A vertical run of two characters at rectangles 1 and 2, then its marker.
struct VerticalRun {
  Cells cells;
  std::vector<Rect> rects;
};

VerticalRun verticalRun(const char* text, Rect first, Rect second) {
  // The empty rectangle fills index 0, so the cells' indices 1 and 2 address the block directly.
  // The marker becomes cell 2.
  VerticalRun run{textCells(text, 1, true), {Rect{}, first, second}};
  run.cells += runMarker(1);
  return run;
}

TEST(ProcessVerticalRun, CharactersSideBySideAreSetHorizontally) {
  // The right rectangle starts at x 121, just past the first one's edge at 120, and has the same
  // height range. The one below starts at y 121 instead. Only this geometry tells the cases apart.
  const Rect top{100, 100, 120, 120};
  const Rect right{121, 100, 140, 120};
  const Rect below{100, 121, 120, 140};
  struct Case {
    const char* name;
    Rect second;
    bool toSingleBytes;
    std::int16_t orientation;
    const char* text;
  } const cases[] = {
      {"side by side, to single bytes", right, true, kOrientationSideBySide, "20"},
      {"side by side, kept", right, false, kOrientationSideBySide, "２０"},
      {"one under the other", below, true, 0, "２０"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VerticalRun run = verticalRun("２０", top, c.second);
    // The range covers the two characters and leaves the marker out. In the last case single bytes
    // are asked for, yet the characters stay wide, because they are neither side by side nor
    // turned.
    ProcessVerticalRun(run.cells, 0, 2, run.rects, c.toSingleBytes);
    EXPECT_EQ(orientationOf(run.cells[0]), c.orientation);
    EXPECT_EQ(orientationOf(run.cells[1]), c.orientation);
    std::string sjis;
    for (int i = 0; i < 2; ++i) {
      const std::uint16_t code = cellCode(run.cells[static_cast<std::size_t>(i)]);
      // A two-byte code needs its high byte first to form valid Shift-JIS; a single-byte code adds
      // its low byte alone.
      if (code > 0xFF) sjis += static_cast<char>(code >> 8);
      sjis += static_cast<char>(code);
    }
    EXPECT_EQ(utf8(sjis), c.text);
  }
}

TEST(ProcessVerticalRun, TurnedCharactersBecomeSingleBytesAndOneCharacterStays) {
  // One under the other, both recognised turned by 90 degrees.
  VerticalRun run = verticalRun("ＡＢ", Rect{100, 100, 120, 120}, Rect{100, 121, 120, 140});
  setOrientation(run.cells[0], kOrientationTurned);
  setOrientation(run.cells[1], kOrientationTurned);
  // The turned orientation is enough for the change to single bytes here, although the rectangles
  // are not side by side.
  ProcessVerticalRun(run.cells, 0, 2, run.rects, true);
  EXPECT_EQ(cellCode(run.cells[0]), 'A');
  EXPECT_EQ(cellCode(run.cells[1]), 'B');

  // A run of one character is left alone.
  Cells single = textCells("Ａ", 1);
  setOrientation(single[0], kOrientationTurned);
  single += runMarker(1);
  ProcessVerticalRun(single, 0, 1, run.rects, true);
  EXPECT_EQ(cellCode(single[0]), 0x8260);

  // A rectangle index past the block is not side by side with anything.
  VerticalRun past = verticalRun("２０", Rect{100, 100, 120, 120}, Rect{121, 100, 140, 120});
  // The block holds three rectangles, so 700 must be checked against its size before it is used.
  // The rectangles themselves would otherwise count as side by side.
  writeLe16(past.cells[1].bytes + kCellRectOffset, 700);
  ProcessVerticalRun(past.cells, 0, 2, past.rects, true);
  EXPECT_EQ(orientationOf(past.cells[1]), 0);
}

TEST(PostProcessRuns, RubyStaysPendingPastItsFieldAndTableCellsAreSkipped) {
  // Field 1: a ruby line only. Field 2: a table cell with a ruby-valued
  // marker of its own (skipped). Field 3: the base line かんじ sits over.
  std::vector<Rect> rects{Rect{}};
  // Returns the index of the rectangle just added. Index 0 is already taken by the empty one, so
  // the first call gives 1.
  auto rect = [&](Rect r) {
    rects.push_back(r);
    return static_cast<std::int16_t>(rects.size() - 1);
  };
  Cells cells;
  // か and ん lie within the 100 to 129 span of 漢, and じ, from 135 to 145, within the 131 to 160
  // span of 字.
  for (const auto& [text, left] : {std::pair{"か", 100}, {"ん", 112}, {"じ", 135}}) {
    cells += textCells(text, rect(Rect{left, 0, left + 10, 10}));
  }
  cells += rubyRunMarker(1);
  cells += fieldEnd(1);
  cells += textCells("表", rect(Rect{500, 500, 520, 520}));
  cells += rubyRunMarker(2);
  cells += cellEnd(2, 1, 1);
  const std::size_t base = cells.size();
  cells += textCells("漢", rect(Rect{100, 30, 129, 60}));
  cells += textCells("字", rect(Rect{131, 30, 160, 60}));
  cells += runMarker(3);
  cells += fieldEnd(3);

  // The pass changes cells in place, so this run works on a copy and the list stays fresh for the
  // run that has its end cell.
  Cells closed = cells;
  EXPECT_EQ(PostProcessRuns(closed, rects, false), 0);  // the last cell is a field end
  cells += endCell();
  EXPECT_EQ(PostProcessRuns(cells, rects, false), -1);
  // The field number slot carries the outcome: 1 on the ruby characters and -1 on the characters
  // beneath, although a field end and a table cell lie between them.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(cellFieldNumber(cells[i]), 1) << i;
  EXPECT_EQ(cellFieldNumber(cells[base]), -1);
  EXPECT_EQ(cellFieldNumber(cells[base + 1]), -1);
  EXPECT_EQ(cellFieldNumber(cells[5]), 0);  // the table cell's character
}

TEST(PostProcessRuns, VerticalFieldsGoThroughTheVerticalRunStep) {
  std::vector<Rect> rects{Rect{}, Rect{100, 100, 120, 120}, Rect{121, 100, 140, 120}};
  Cells cells = textCells("２０", 1, true);
  cells += runMarker(1);
  cells += fieldEnd(1, 0x80);
  // The second field uses the same text and the same rectangles 1 and 2, so the direction byte of
  // its field end is the only thing that can make the result differ.
  cells += textCells("２０", 1, true);
  cells += runMarker(2);
  cells += fieldEnd(2, 0);
  cells += endCell();
  (void)PostProcessRuns(cells, rects, true);
  EXPECT_EQ(cellCode(cells[0]), '2');
  EXPECT_EQ(cellCode(cells[1]), '0');
  EXPECT_EQ(cellCode(cells[4]), 0x8251);  // horizontal field: unchanged
}

}  // namespace
}  // namespace quvel::app
