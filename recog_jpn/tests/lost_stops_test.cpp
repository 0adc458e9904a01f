// Full stops put back into the empty cells of light lines: the cell test on
// a table of neighbours and spacings, and whole chosen lists with and
// without a cell left empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include <string>

#include "recog_jpn/lost_stops.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::kRowBytes;
using test::sjis;

// Whether the page is light print (restoreLostStops' last argument).
constexpr bool kWholePrint = false, kLightPrint = true;

std::uint16_t code(char32_t c) { return sjis(std::u32string(1, c))[0]; }

TEST(LostStopCell, TwoPitchesOfWhiteBetweenLetters) {
  struct Case {
    int centres, blank;
    char32_t prev, next;
    bool expected;
  };
  // Pitch 44, boxes about 40 wide.
  const Case cases[] = {
      {88, 48, U'す', U'従', true},    // one empty cell
      {80, 40, U'う', U'何', true},    // a narrow kana before it
      {102, 62, U'ん', U'あ', true},   // up to 2.35 pitches
      {60, 20, U'す', U'従', false},   // 、 or a narrow gap: less than 1.7 pitches
      {132, 92, U'す', U'従', false},  // two empty cells: a space on purpose
      {88, 20, U'す', U'従', false},   // wide letters with little white between
      {88, 48, U'す', U'D', false},    // Latin after it: a word space
      {88, 48, U'、', U'従', false},   // after a comma
      {88, 48, U'同', U'一', false},   // a dash that lost its ends
      {88, 48, U'ー', U'ル', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lostStopCell(c.centres, c.blank, kPitch, code(c.prev), code(c.next)), c.expected)
        << c.centres << " " << c.blank;
  EXPECT_FALSE(lostStopCell(88, 48, 0, code(U'す'), code(U'従')));
}

class RestoreLostStops : public test::ChosenListTest {
 protected:
  // Moves every box from the `index`th on by `shift` pixels.
  static void shiftFrom(std::vector<Recg*>& boxes, std::size_t index, int shift) {
    for (std::size_t i = index; i < boxes.size(); ++i) place(boxes[i], boxes[i]->x1 + shift, 0, boxes[i]->x2 + shift, 39);
  }
};

TEST_F(RestoreLostStops, PutsTheStopIntoTheEmptyCell) {
  std::vector<Recg*> boxes = chosen(U"重要です従って");
  shiftFrom(boxes, 4, kPitch);
  EXPECT_EQ(letterPitch(head()), kPitch);
  EXPECT_EQ(restoreLostStops(&image_, line_, head(), kWholePrint), 1);
  EXPECT_EQ(reading(), sjis(U"重要です。従って"));
  const Recg* stop = boxes[3]->next;
  EXPECT_GT(stop->x1, boxes[3]->x2);
  EXPECT_LT(stop->x2, boxes[4]->x1);
  EXPECT_EQ(stop->y2, line_->y2);
}

TEST_F(RestoreLostStops, PutsTheStopBeforeALatinWordOnlyOverTheSpecksOfItsRing) {
  // What the room after the kana holds: nothing, four specks of a ring 11
  // pixels across low in it, or a single speck where the ring's foot was
  // (or, `High`, in the line's upper half).
  enum class Room { Blank, Ring, Speck, High };
  struct Case {
    std::u32string text, expected;
    int shift;  // of the word after the kana: the room left after it
    Room room;
  };
  const Case cases[] = {
      {U"重要なのですＤｅｂ", U"重要なのです。Ｄｅｂ", kPitch, Room::Ring},
      {U"重要なのですＤｅｂ", U"重要なのですＤｅｂ", kPitch / 2, Room::Blank},  // a word space holds no ink
      {U"重要なのでがＤｅｂ", U"重要なのでがＤｅｂ", kPitch, Room::Ring},   // no sentence ends on が
      {U"重要なのですＤｅｂ", U"重要なのですＤｅｂ", 0, Room::Ring},        // no room for a stop
      // A ring that left a speck after the kana that close a sentence.
      {U"重要なのですＤｅｂ", U"重要なのです。Ｄｅｂ", kPitch, Room::Speck},
      {U"重要なのです（ｄｈ", U"重要なのです（ｄｈ", kPitch, Room::Blank},
      {U"重要なのです（ｄｈ", U"重要なのです。（ｄｈ", kPitch, Room::Speck},
      {U"重要なのですＤｅｂ", U"重要なのですＤｅｂ", kPitch, Room::High},
      {U"重要なものいＤｅｂ", U"重要なものいＤｅｂ", kPitch, Room::Speck},  // い closes no sentence after の
      {U"重要なのです）ｄｈ", U"重要なのです。）ｄｈ", kPitch, Room::Speck},  // a closing bracket a cell off
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    shiftFrom(boxes, 6, c.shift);
    const int x = boxes[5]->x2 + 7;
    if (c.room == Room::Ring) ink(x, 32, x, 32), ink(x + 5, 27, x + 5, 27), ink(x + 10, 32, x + 10, 32), ink(x + 5, 37, x + 5, 37);
    if (c.room == Room::Speck) ink(x, 36, x + 1, 37);
    if (c.room == Room::High) ink(x, 8, x + 1, 9);
    EXPECT_EQ(restoreLostStops(&image_, line_, head(), kWholePrint), c.text == c.expected ? 0 : 1) << "case " << (&c - cases);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
    if (c.text == c.expected) continue;
    EXPECT_EQ(boxes[5]->next->x1, x);
    EXPECT_EQ(boxes[5]->next->y2, 37);
  }
}

TEST_F(RestoreLostStops, LeavesListsWithoutAnEmptyCell) {
  struct Case {
    std::u32string text;
    std::size_t at;  // the box after the blank
    int shift;
  };
  const Case cases[] = {
      {U"重要です従って", 4, 0},              // no blank
      {U"重要なの従って", 4, 2 * kPitch},     // two cells after の: a space on purpose
      {U"です従", 2, kPitch},                 // too few letters for a pitch
      {U"重要なのですDebianの", 6, kPitch / 2},  // a word space before Latin
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    shiftFrom(boxes, c.at, c.shift);
    EXPECT_EQ(restoreLostStops(&image_, line_, head(), kWholePrint), 0) << c.at;
    EXPECT_EQ(reading(), sjis(c.text));
  }
}

TEST_F(RestoreLostStops, PutsTheStopIntoAStopsWidthOfBlankAfterASentenceEnd) {
  // The word after the 6th box moved on by `shift`: the room after the kana
  // holds nothing, or (`high`) a speck in the line's upper half.
  struct Case {
    std::u32string text, expected;
    int shift;
    bool light, high;
  };
  const Case cases[] = {
      {U"重要なのです従って", U"重要なのです。従って", 2 * kPitch, false, false},  // a justified space after it
      {U"重要なのですＤｅｂ", U"重要なのです。Ｄｅｂ", kPitch, false, false},
      {U"重要なのですＤｅｂ", U"重要なのですＤｅｂ", kPitch / 2, false, false},  // a word space
      {U"重要なのでがＤｅｂ", U"重要なのでがＤｅｂ", kPitch, false, false},      // no sentence ends on が
      {U"重要なのです従って", U"重要なのです従って", 2 * kPitch, false, true},   // ink, but no stop's
      // An opening bracket's ink stands in the right half of its cell.
      {U"重要なのです（ｄｈ", U"重要なのです（ｄｈ", kPitch, false, false},
      {U"重要なのです（ｄｈ", U"重要なのです。（ｄｈ", kPitch + kPitch / 2, false, false},
      {U"重要なのです（ｄｈ", U"重要なのです。（ｄｈ", kPitch + kPitch / 4, false, false},  // a gothic （
      {U"重要なのです（ｄｈ", U"重要なのです。（ｄｈ", kPitch, true, false},  // light print loses rings whole
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    shiftFrom(boxes, 6, c.shift);
    if (c.high) ink(boxes[5]->x2 + 8, 8, boxes[5]->x2 + 9, 9);
    const int expected = c.text == c.expected ? 0 : 1;
    EXPECT_EQ(restoreLostStops(&image_, line_, head(), c.light ? kLightPrint : kWholePrint), expected)
        << "case " << (&c - cases);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
    if (expected == 0) continue;
    const Recg* stop = boxes[5]->next;
    EXPECT_EQ(stop->x1, boxes[5]->x2 + 1 + kPitch / 8);
    EXPECT_EQ(stop->y2, line_->y2);
  }
}

TEST_F(RestoreLostStops, ReadsAFlatStrokeInTheCellAsABarNotAStop) {
  // The cell after the 4th box of each line holds ink: a ー too thin to be
  // cut into a box, a 。 ring, or a short speck in the middle band.
  enum class Cell { Bar, Ring, Speck };
  struct Case {
    std::u32string text, expected;
    Cell cell;
  };
  const Case cases[] = {
      {U"認パッケジを確", U"認パッケージを確", Cell::Bar},  // the bar after katakana
      {U"認パッケジを確", U"認パッケ。ジを確", Cell::Speck},  // a speck is no bar
      {U"重要な単の項目", U"重要な単一の項目", Cell::Bar},  // 一 after a kanji
      {U"重要なのつを見", U"重要なの一つを見", Cell::Bar},  // and after hiragana
      {U"重要です従って", U"重要です。従って", Cell::Ring},  // a real stop's ring
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    shiftFrom(boxes, 4, kPitch);
    const int cell = boxes[3]->x2 + 1;  // the empty cell: cell .. cell + 47
    if (c.cell == Cell::Bar) ink(cell + 6, 20, cell + 40, 21);
    if (c.cell == Cell::Speck) ink(cell + 6, 20, cell + 14, 21);
    if (c.cell == Cell::Ring) ink(cell + 4, 28, cell + 14, 28), ink(cell + 4, 38, cell + 14, 38), ink(cell + 4, 28, cell + 4, 38),
        ink(cell + 14, 28, cell + 14, 38);
    const int expected = c.text == c.expected ? 0 : 1;
    EXPECT_EQ(restoreLostStops(&image_, line_, head(), kWholePrint), expected) << static_cast<int>(c.cell);
    EXPECT_EQ(reading(), sjis(c.expected)) << static_cast<int>(c.cell);
    if (c.cell != Cell::Bar || expected == 0) continue;
    const Recg* bar = boxes[3]->next;
    EXPECT_EQ(bar->x1, cell + 6);
    EXPECT_EQ(bar->x2, cell + 40);
    EXPECT_EQ(bar->y1, 20);
    EXPECT_EQ(bar->y2, 21);
  }
}

TEST_F(RestoreLostStops, LinesReadAsBrokenPiecesGetAStopOnlyAfterALightSentenceEnd) {
  // Letters at uneven distances, as a noisy page's broken pieces are read:
  // the blank after the 4th box would be a cell on a line read in its
  // cells. Light print broken out of its cells still shows a stop's cell
  // after a closing sentence.
  struct Case {
    std::u32string text, expected;
    bool light;
  };
  const Case cases[] = {
      {U"重要です従ってい", U"重要です従ってい", false},
      {U"重要です従ってい", U"重要です。従ってい", true},
      {U"重要でが従ってい", U"重要でが従ってい", true},  // no sentence ends on が
  };
  const int lefts[] = {0, 54, 100, 160, 270, 320, 390, 445};
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    for (std::size_t i = 0; i < boxes.size(); ++i) place(boxes[i], lefts[i], 0, lefts[i] + 24, 39);
    const int pitch = letterPitch(head());
    ASSERT_GT(pitch, 0);
    EXPECT_TRUE(lostStopCell(110, 86, pitch, code(U'す'), code(U'従')));
    EXPECT_FALSE(readInCells(head(), pitch));
    const bool look = c.light ? kLightPrint : kWholePrint;
    EXPECT_EQ(restoreLostStops(&image_, line_, head(), look), c.text == c.expected ? 0 : 1) << (&c - cases);
    EXPECT_EQ(reading(), sjis(c.expected)) << (&c - cases);
  }
}

// A vertical line on a page 64 wide and 1024 high: boxes 40 x 40 down the
// line at kPitch, the cell after the 4th box left empty.
class RestoreShatteredStops : public test::ChosenListTest {
 protected:
  static constexpr int kWidth = 64, kHeight = 1024, kBytes = kWidth / 8;
  static constexpr int kCell = 3 * kPitch + 40;  // the cell's first row

  RestoreShatteredStops() {
    pixels_.assign(kBytes * kHeight, 0);
    image_.pixels = pixels_.data();
    image_.bytesPerRow = kBytes, image_.width = kWidth, image_.height = kHeight;
    line_->x1 = 0, line_->y1 = 0, line_->x2 = 39, line_->y2 = kHeight - 1;
  }
  std::vector<Recg*> column(std::u32string_view text) {
    std::vector<Recg*> boxes = chosen(text);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const int y = static_cast<int>(i) * kPitch + (i >= 4 ? kPitch : 0);
      place(boxes[i], 0, y, 39, y + 39);
    }
    return boxes;
  }
  void dot(int x, int y) { pixels_[y * kBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }
  // Eight specks of one or two pixels on a ring of radius 5 about (30, y).
  void shatteredRing(int y) {
    const int points[][2] = {{25, 0}, {35, 0}, {30, -5}, {30, 5}, {26, -4}, {34, -4}, {26, 4}, {34, 4}};
    for (const auto& p : points) dot(p[0], y + p[1]);
    dot(26, y), dot(30, y - 4);
  }
};

TEST_F(RestoreShatteredStops, KeepsTheSpecksOfARingAsAStop) {
  std::vector<Recg*> boxes = column(U"重要です従って");
  shatteredRing(kCell + 9);
  EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), 1);
  EXPECT_EQ(reading(), sjis(U"重要です。従って"));
  const Recg* stop = boxes[3]->next;
  EXPECT_EQ(stop->x1, 25);
  EXPECT_EQ(stop->x2, 35);
  EXPECT_EQ(stop->y1, kCell + 4);
  EXPECT_EQ(stop->y2, kCell + 14);
}

TEST_F(RestoreShatteredStops, KeepsTheRingUnderTheLinesLastLetter) {
  std::vector<Recg*> boxes = chosen(U"重要なのです");
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const int y = static_cast<int>(i) * kPitch;
    place(boxes[i], 0, y, 39, y + 39);
  }
  shatteredRing(5 * kPitch + 40 + 9);
  EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), 1);
  EXPECT_EQ(reading(), sjis(U"重要なのです。"));
  EXPECT_EQ(boxes[5]->next->y1, 5 * kPitch + 40 + 4);
}

TEST_F(RestoreShatteredStops, ReadsABlankCellAsAStopOnlyAfterASentenceEnd) {
  struct Case {
    std::u32string text, expected;
  };
  const Case cases[] = {
      {U"重要です従って", U"重要です。従って"},  // a hiragana after a letter
      {U"重要ですバージョン", U"重要です。バージョン"},  // a katakana word with its bar
      {U"重要な単の項目", U"重要な単の項目"},    // a kanji: a space, or a lost 一
      {U"実行する必要", U"実行する必要"},        // a word space after a kana no sentence ends with
      {U"項目名とアドレス", U"項目名とアドレス"},  // the same before a katakana word
      {U"詳細はＤｅｂｉａん内容", U"詳細はＤｅｂｉａん内容"},  // a Latin word's last letter
      {U"重要です卜ｄｅｂ", U"重要です卜ｄｅｂ"},  // a hyphen read as a letter, before a Latin word
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    const std::size_t at = c.text.find(U'ん') != std::u32string::npos ? c.text.find(U'ん') + 1 : 4;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const int y = static_cast<int>(i) * kPitch + (i >= at ? kPitch : 0);
      place(boxes[i], 0, y, 39, y + 39);
    }
    EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), c.text == c.expected ? 0 : 1) << static_cast<int>(at);
    EXPECT_EQ(reading(), sjis(c.expected)) << static_cast<int>(at);
  }
}

TEST_F(RestoreShatteredStops, KeepsARingBeforeALatinWordButPutsNoneIntoABlankCell) {
  for (const bool ring : {true, false}) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(U"重要なのですＤｅｂ");
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const int y = static_cast<int>(i) * kPitch + (i >= 6 ? kPitch : 0);
      place(boxes[i], 0, y, 39, y + 39);
    }
    if (ring) shatteredRing(5 * kPitch + 40 + 9);
    EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), ring ? 1 : 0);
    EXPECT_EQ(reading(), sjis(ring ? U"重要なのです。Ｄｅｂ" : U"重要なのですＤｅｂ"));
  }
}

// What a fax left of a stop's ring after a closing sentence, read as a
// sign, a digit or a Latin letter, reads 。; commas and brackets that do
// follow a sentence, a speck after another kana, on the column's left or
// as large as a mark, keep their reading.
TEST_F(RestoreShatteredStops, ReadsASpeckAfterAClosingSentenceAsTheStop) {
  struct Case {
    std::u32string text, expected;
    int x1, size;  // the speck's left edge and side (the line is 40 wide)
  };
  const Case cases[] = {
      {U"重要です｜従って", U"重要です。従って", 30, 3},
      {U"重要です５従って", U"重要です。従って", 26, 8},
      {U"重要です」従って", U"重要です」従って", 30, 3},
      {U"重要です、従って", U"重要です、従って", 30, 3},
      {U"重要する｜従って", U"重要する｜従って", 30, 3},
      {U"重要です｜従って", U"重要です｜従って", 4, 3},
      {U"重要です５従って", U"重要です５従って", 20, 18},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    for (std::size_t i = 0; i < boxes.size(); ++i) place(boxes[i], 0, int(i) * kPitch, 39, int(i) * kPitch + 39);
    place(boxes[4], c.x1, 4 * kPitch, c.x1 + c.size - 1, 4 * kPitch + c.size - 1);
    EXPECT_EQ(readStopRemnants(line_, head()), c.text == c.expected ? 0 : 1) << (&c - cases);
    EXPECT_EQ(reading(), sjis(c.expected)) << (&c - cases);
  }
}

TEST_F(RestoreShatteredStops, LeavesScatteredSpecksDropped) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 2>> specks;  // (x, row in the cell)
  };
  const Case cases[] = {
      {"loose specks across the cell", {{5, 3}, {30, 6}, {12, 30}, {36, 40}}},
      {"a clump with ink in its middle", {{25, 4}, {35, 4}, {30, 9}, {25, 14}, {35, 14}}},
      {"two specks on a diagonal", {{25, 4}, {26, 4}, {35, 14}}},
      {"a ring low in the cell", {{25, 30}, {35, 30}, {30, 25}, {30, 35}}},
      {"a ring on the left", {{3, 9}, {13, 9}, {8, 4}, {8, 14}}},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    (void)column(U"重要です従って");
    for (const auto& p : c.specks) dot(p[0], kCell + p[1]);
    EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), 0) << c.what;
    EXPECT_EQ(reading(), sjis(U"重要です従って")) << c.what;
  }
  // A ring where no cell is empty, and a line of too few letters.
  for (const std::u32string text : {U"重要従って", U"です従"}) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(text);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const int y = static_cast<int>(i) * kPitch;
      place(boxes[i], 0, y, 39, y + 39);
    }
    shatteredRing(kPitch + 42);
    EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), 0);
  }
}

TEST_F(RestoreShatteredStops, ReadsTheSpeckAFaxLeftOfARingAsAStopAfterASentenceEnd) {
  struct Case {
    const char* what;
    std::u32string text, expected;
    std::vector<std::array<int, 2>> specks;  // (x, row in the cell)
  };
  const std::vector<std::array<int, 2>> speck{{30, 6}, {31, 6}, {30, 7}, {31, 7}};
  const Case cases[] = {
      {"after です", U"重要です従って", U"重要です。従って", speck},
      {"after ません", U"来ませんこの", U"来ません。この", speck},
      {"after a particle: a comma's place", U"使う前に作成", U"使う前に作成", speck},
      {"three pixels of paper noise", U"重要です従って", U"重要です従って", {{30, 6}, {31, 6}, {30, 7}}},
      {"in the left half", U"重要です従って", U"重要です従って", {{8, 6}, {9, 6}, {8, 7}, {9, 7}}},
      {"low in the cell", U"重要です従って", U"重要です従って", {{30, 30}, {31, 30}, {30, 31}, {31, 31}}},
      {"a stroke's end, not a speck", U"重要です従って", U"重要です従って", {{30, 6}, {31, 6}, {30, 16}, {31, 16}}},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = column(c.text);
    for (const auto& p : c.specks) dot(p[0], kCell + p[1]);
    EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), c.text == c.expected ? 0 : 1) << c.what;
    EXPECT_EQ(reading(), sjis(c.expected)) << c.what;
    if (c.text != c.expected) {
      EXPECT_GT(boxes[3]->next->x1, 20) << c.what;  // in the stop's corner
    }
  }
  // Under the line's last letter: a full column's closing stop.
  clearChosen();
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  std::vector<Recg*> boxes = chosen(U"重要なのです");
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const int y = static_cast<int>(i) * kPitch;
    place(boxes[i], 0, y, 39, y + 39);
  }
  for (const auto& p : speck) dot(p[0], 5 * kPitch + 40 + p[1]);
  EXPECT_EQ(restoreShatteredStops(&image_, line_, head()), 1);
  EXPECT_EQ(reading(), sjis(U"重要なのです。"));
}

// A line whose 5th box, read 、, is one piece of a broken ring in the cell
// after す; the rest of the ring, specks too small to be boxes, around it.
class MendRingPieces : public test::ChosenListTest {
 protected:
  enum class Cell { Ring, PieceAlone, Speck, Comma };
  static constexpr int kCellLeft = 3 * kPitch + 40;  // the column after す

  // The ring's outline from (x1, y1) to (x2, y2): its four sides broken
  // into runs two pixels long with a pixel's gap between.
  void brokenRing(int x1, int y1, int x2, int y2) {
    for (int x = x1 + 2; x <= x2 - 2; x += 3) ink(x, y1, x + 1, y1), ink(x, y2, x + 1, y2);
    for (int y = y1 + 2; y <= y2 - 2; y += 3) ink(x1, y, x1, y + 1), ink(x2, y, x2, y + 1);
  }
  // Turns the page into a tall one and the line into a column, its boxes
  // down it at kPitch.
  void makeColumn(std::vector<Recg*>& boxes) {
    pixels_.assign(static_cast<std::size_t>(kRowBytes) * kColumnHeight, 0);
    image_.pixels = pixels_.data(), image_.height = kColumnHeight;
    line_->x1 = 0, line_->y1 = 0, line_->x2 = 39, line_->y2 = kColumnHeight - 1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const int y = static_cast<int>(i) * kPitch;
      place(boxes[i], 0, y, 39, y + 39);
    }
  }
  static constexpr int kColumnHeight = 512;
  // Draws the cell and returns the box read 、 placed over its ink.
  Recg* drawCell(std::vector<Recg*>& boxes, Cell cell, bool vertical) {
    Recg* comma = boxes[4];
    const int x = vertical ? 24 : kCellLeft + 4, y = vertical ? kCellLeft + 6 : 26;  // the ring's top left
    if (cell == Cell::Comma) {
      for (int i = 0; i < 9; ++i) ink(x + 1 + i, y + 2 + i, x + 2 + i, y + 3 + i);  // a slanting stroke
      place(comma, x + 1, y + 2, x + 10, y + 11);
      return comma;
    }
    if (cell == Cell::Speck) {
      ink(x, y + 8, x + 1, y + 11);  // a speck of the arc, too small for a comma
      place(comma, x, y + 8, x + 1, y + 11);
      return comma;
    }
    ink(x, y + 6, x, y + 10), ink(x + 1, y + 11, x + 4, y + 12);  // the lower left arc, kept
    place(comma, x, y + 6, x + 4, y + 12);
    if (cell == Cell::Ring) brokenRing(x, y, x + 12, y + 12);
    return comma;
  }
};

TEST_F(MendRingPieces, ReadsThePieceOfARingAsAStopInBothDirections) {
  const std::u32string text = U"重要です、従って";
  struct Case {
    Cell cell;
    bool vertical;
    std::u32string expected;
  };
  const Case cases[] = {
      {Cell::Ring, false, U"重要です。従って"},  // the ring's specks about the piece
      {Cell::Ring, true, U"重要です。従って"},
      {Cell::PieceAlone, false, text},  // nothing tells it from a comma
      {Cell::Speck, false, U"重要です。従って"},  // too small for a comma after す
      {Cell::Speck, true, U"重要です。従って"},
      {Cell::Comma, false, text},       // a real comma's stroke fills the middle
      {Cell::Comma, true, text},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(text);
    if (c.vertical) makeColumn(boxes);
    const Recg* comma = drawCell(boxes, c.cell, c.vertical);
    const bool mends = c.expected != text;
    EXPECT_EQ(mendRingPieces(&image_, line_, head(), c.vertical), mends ? 1 : 0) << static_cast<int>(c.cell);
    EXPECT_EQ(reading(), sjis(c.expected)) << static_cast<int>(c.cell) << c.vertical;
    if (!mends || c.cell == Cell::Speck) continue;
    EXPECT_EQ(comma->x2 - comma->x1, 12);  // the box now bounds the whole ring
    EXPECT_EQ(comma->y2 - comma->y1, 12);
  }
}

TEST_F(MendRingPieces, JoinsTwoPiecesOfOneRing) {
  std::vector<Recg*> boxes = chosen(U"重要です、．従って");
  Recg* comma = drawCell(boxes, Cell::Ring, false);
  place(boxes[5], kCellLeft + 14, 32, kCellLeft + 16, 37);  // the right arc, read ．
  for (std::size_t i = 6; i < boxes.size(); ++i) {
    const int x = static_cast<int>(i - 1) * kPitch;  // the letters after the stop's cell
    place(boxes[i], x, 0, x + 39, 39);
  }
  EXPECT_EQ(mendRingPieces(&image_, line_, head(), false), 1);
  EXPECT_EQ(reading(), sjis(U"重要です。従って"));
  EXPECT_EQ(comma->x2, kCellLeft + 16);
}

// The ring broken in two arcs, both kept as boxes: the left (top) one read
// （ and the right (bottom) one 〕, or a real comma and bracket.
TEST_F(MendRingPieces, ReadsARingBrokenInTwoArcsAsAStop) {
  struct Case {
    std::u32string text;
    bool vertical;
    int across;  // the arcs' offset across the line from its start
    int secondEnd;  // where the second piece ends after the cell's start
    std::u32string expected;
  };
  const Case cases[] = {
      {U"重要です（〕従って", false, 26, 16, U"重要です。従って"},
      {U"重要です．〕従って", true, 24, 16, U"重要です。従って"},
      {U"重要なは（〕従って", false, 26, 16, U"重要なは（〕従って"},  // after a particle
      {U"重要です（〕従って", false, 2, 16, U"重要です（〕従って"},   // high in the line
      {U"重要です（〕従って", true, 2, 16, U"重要です（〕従って"},    // on the column's left
      {U"重要です、（従って", false, 26, 40, U"重要です、（従って"},  // a bracket in the next cell
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    if (c.vertical) makeColumn(boxes);
    const int start = kCellLeft + 4, end = kCellLeft + c.secondEnd;
    const auto put = [&c](Recg* b, int along1, int along2, int across1, int across2) {
      if (c.vertical) place(b, across1, along1, across2, along2);
      else place(b, along1, across1, along2, across2);
    };
    put(boxes[4], start, start + 4, c.across, c.across + 12);      // the first arc
    put(boxes[5], end - 4, end, c.across, c.across + 12);          // the second arc
    for (std::size_t i = 6; i < boxes.size(); ++i) {
      const int at = static_cast<int>(i - 1) * kPitch;  // the letters after the stop's cell
      put(boxes[i], at, at + 39, 0, 39);
    }
    const bool mends = c.expected != c.text;
    EXPECT_EQ(mendRingPieces(&image_, line_, head(), c.vertical), mends ? 1 : 0) << c.vertical << c.across;
    EXPECT_EQ(reading(), sjis(c.expected)) << c.vertical << c.across;
  }
}

TEST_F(MendRingPieces, LeavesACommaAfterAParticleALatinLetterOrADash) {
  for (const Cell cell : {Cell::Ring, Cell::Speck}) {
    for (const std::u32string text : {U"重要なは、従って", U"重要なｂ、従って", U"重要なー、従って"}) {
      clearChosen();
      std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
      std::vector<Recg*> boxes = chosen(text);
      (void)drawCell(boxes, cell, false);
      EXPECT_EQ(mendRingPieces(&image_, line_, head(), false), 0);
      EXPECT_EQ(reading(), sjis(text));
    }
  }
}

}  // namespace
}  // namespace quvel::kestrun
