// The mark of a kana of the は and ハ rows read from its ink, on drawn
// 40 x 40 boxes: the body's strokes run into the corner from its left and
// lower edges, the mark stands free in the upper right.

#include "recog_jpn/voicing_marks.h"

#include <gtest/gtest.h>

#include "recog_jpn/mark_shape.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::sjis;

TEST(VoicingPartner, SwapsTheMarkOfTheHaRowsOnly) {
  const struct {
    std::u32string_view code, partner;
  } cases[] = {{U"ば", U"ぱ"}, {U"ぱ", U"ば"}, {U"ぽ", U"ぼ"}, {U"バ", U"パ"}, {U"ペ", U"ベ"}, {U"ボ", U"ポ"}};
  for (const auto& c : cases) EXPECT_EQ(voicingPartner(sjis(c.code)[0]), sjis(c.partner)[0]);
  for (std::u32string_view none : {U"は", U"ハ", U"ホ", U"ガ", U"ヂ", U"ま", U"ヴ"})
    EXPECT_EQ(voicingPartner(sjis(none)[0]), 0);
}

class VoicingMarks : public test::ChosenListTest {
 protected:
  // The body of ハ in the box at `x`: a stroke from the box's left half
  // down to its foot, and one from its middle down to the right.
  void body(int x) {
    ink(x + 4, 12, x + 9, 39);
    ink(x + 20, 16, x + 25, 39);
  }
  // A ring 10 wide at the box's upper right; filled or hollow.
  void ring(int x, bool filled) {
    ink(x + 28, 1, x + 37, 10);
    if (!filled) {
      for (int y = 4; y <= 7; ++y)
        for (int px = x + 31; px <= x + 34; ++px) pixels_[y * test::kRowBytes + px / 8] &= ~(0x80 >> (px % 8));
    }
  }
  // Two short upright strokes side by side.
  void strokes(int x) {
    ink(x + 28, 1, x + 30, 10);
    ink(x + 34, 1, x + 36, 10);
  }
  bool ringAt(int x) { return voicingMarkIsRing(measureVoicingMark(image_, x, 0, x + 39, 39)); }
};

TEST_F(VoicingMarks, RingsStandingFreeOfTheBody) {
  ring(0, false);
  ring(44, true);
  strokes(88);
  ink(132 + 28, 1, 132 + 29, 2);  // a speck
  ink(176 + 28, 1, 176 + 37, 10);  // a blob joined to the body's stroke
  ink(176 + 20, 10, 176 + 28, 39);
  for (const int x : {0, 44, 88, 132}) body(x);
  EXPECT_TRUE(ringAt(0));
  EXPECT_TRUE(ringAt(44));
  EXPECT_FALSE(ringAt(88));
  EXPECT_FALSE(ringAt(132));
  EXPECT_FALSE(ringAt(176));
}

TEST(VoicingMarkIsRing, HollowAndFillOfTheMark) {
  const struct {
    MarkInk ink;
    bool ring;
  } cases[] = {
      // A small ring's hollow of two pixels; a slit of two in a large mark.
      {{.parts = 1, .pixels = 20, .width = 6, .height = 6, .enclosed = 2, .boxSize = 24}, true},
      {{.parts = 1, .pixels = 60, .width = 12, .height = 12, .enclosed = 2, .boxSize = 40}, false},
      // A filled blob as wide as high; one twice as wide; one too small for
      // the box.
      {{.parts = 1, .pixels = 80, .width = 10, .height = 10, .boxSize = 40}, true},
      {{.parts = 1, .pixels = 50, .width = 10, .height = 5, .boxSize = 40}, false},
      {{.parts = 1, .pixels = 16, .width = 4, .height = 4, .boxSize = 40}, false},
      // Three parts around a hollow: no ring read.
      {{.parts = 3, .pixels = 60, .width = 10, .height = 10, .enclosed = 16, .boxSize = 40}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(voicingMarkIsRing(c.ink), c.ring) << c.ink.pixels;
}

// Heavy print: the mark run into one blob that the right stroke's top
// joins. A rounded blob is a filled ring; the strokes of ゛ run together
// make a wedge (the second stroke starts lower and further left) or a drop
// narrowing to a tail.
TEST_F(VoicingMarks, FilledRingJoinedToTheRightStroke) {
  const auto roundBlob = [this](int x) {
    ink(x + 31, 1, x + 35, 1);
    ink(x + 29, 2, x + 37, 2);
    ink(x + 28, 3, x + 38, 10);
  };
  const auto joinedBody = [this](int x) {
    body(x);
    ink(x + 24, 9, x + 30, 16);
  };
  roundBlob(0);
  ink(44 + 32, 1, 44 + 37, 10);  // wedge
  ink(44 + 26, 4, 44 + 37, 10);
  ink(88 + 29, 1, 88 + 37, 3);  // drop
  ink(88 + 30, 4, 88 + 36, 4);
  ink(88 + 31, 5, 88 + 35, 5);
  ink(88 + 32, 6, 88 + 34, 6);
  strokes(132);
  roundBlob(176);
  for (const int x : {0, 44, 88, 132}) joinedBody(x);
  body(176);  // standing free of the body
  EXPECT_TRUE(markIsFilledRing(image_, 0, 0, 39, 39));
  EXPECT_FALSE(markIsFilledRing(image_, 44, 0, 83, 39));
  EXPECT_FALSE(markIsFilledRing(image_, 88, 0, 127, 39));
  EXPECT_FALSE(markIsFilledRing(image_, 132, 0, 171, 39));
  EXPECT_TRUE(markIsFilledRing(image_, 176, 0, 215, 39));
  EXPECT_FALSE(markIsFilledRing(image_, 1000, 0, 1039, 39));  // off the page
}

TEST_F(VoicingMarks, FilledRingIsReadForKatakanaOnly) {
  const std::vector<Recg*> boxes = chosen(U"バば");
  read(boxes[0], sjis(U"バパ"), {400, 420});
  read(boxes[1], sjis(U"ばぱ"), {400, 420});
  for (const int x : {0, 44}) {
    body(x);
    ink(x + 28, 1, x + 38, 10);
    ink(x + 24, 9, x + 30, 16);
  }
  EXPECT_EQ(readVoicingMarks(image_, head()), 1);
  EXPECT_EQ(reading(), sjis(U"パば"));
}

TEST(MarkIsFilledLens, OneSolidPieceUpToTwiceAsWideAsHigh) {
  const struct {
    int parts, width, height, pixels, boxSize;
    bool lens;
  } cases[] = {
      {1, 14, 7, 80, 42, true},    // a filled ring flattened to a lens
      {1, 9, 9, 66, 40, true},     // a filled round one
      {1, 15, 8, 76, 42, false},   // ゛'s strokes run together: 63 % filled
      {1, 17, 7, 100, 42, false},  // flatter than a lens
      {1, 5, 4, 18, 40, false},    // too small for the box
      {2, 14, 7, 80, 42, false},   // two pieces
      {1, 10, 5, 45, 29, false},   // a box too small to tell (a fax)
  };
  for (const auto& c : cases)
    EXPECT_EQ(markIsFilledLens(c.parts, c.width, c.height, c.pixels, c.boxSize), c.lens) << c.width << "x" << c.height;
}

// Only バ and ベ, whose corner stands clear of the body, read a solid lens
// as a filled ring: not ば, nor ブ, whose mark lies against a stroke's end.
TEST_F(VoicingMarks, SolidLensIsAFilledRingOfBaAndBeOnly) {
  const std::vector<Recg*> boxes = chosen(U"バばブ");
  read(boxes[0], sjis(U"バパ"), {400, 420});
  read(boxes[1], sjis(U"ばぱ"), {400, 420});
  read(boxes[2], sjis(U"ブプ"), {400, 420});
  for (const int x : {0, 44, 88}) {
    body(x);
    ink(x + 31, 1, x + 33, 1);  // a narrow top: no blob on a stroke
    ink(x + 28, 2, x + 37, 2);
    ink(x + 26, 3, x + 38, 6);
    ink(x + 28, 7, x + 36, 7);
  }
  EXPECT_EQ(readVoicingMarks(image_, head()), 1);
  EXPECT_EQ(reading(), sjis(U"パばブ"));
}

TEST_F(VoicingMarks, RingFormTakesTheFirstPlace) {
  const std::vector<Recg*> boxes = chosen(U"バババパ");
  read(boxes[0], sjis(U"バハパ"), {400, 420, 430});
  read(boxes[1], sjis(U"バパ"), {400, 420});  // strokes: kept
  read(boxes[2], sjis(U"バハ"), {400, 420});  // no ゜ form offered
  read(boxes[3], sjis(U"パバ"), {400, 420});  // strokes: ゛ is not read from ink
  ring(0, true);
  strokes(44);
  ring(88, false);
  strokes(132);
  for (const int x : {0, 44, 88, 132}) body(x);
  EXPECT_EQ(readVoicingMarks(image_, head()), 1);
  EXPECT_EQ(reading(), sjis(U"パババパ"));
  EXPECT_EQ(boxes[0]->codes[2], sjis(U"バ")[0]);
}

}  // namespace
}  // namespace quvel::kestrun
