// The case of size-only Latin letters by ink height, the strokes of l and I
// read as bar signs, the underscore put back between Latin letters, and the
// e of heavy print read as ●, on small drawn lines (horizontal, and one
// vertical column of upright letters).

#include <gtest/gtest.h>

#include "recog_jpn/closed_letters.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/latin_bars.h"
#include "recog_jpn/latin_case.h"
#include "recog_jpn/latin_ink.h"
#include "recog_jpn/latin_underscore.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun::test {
namespace {

// Letters drawn as solid blocks standing on row kBase: capitals and
// ascenders kCap high, small letters kX high.
constexpr int kBase = 35, kCap = 30, kX = 20;
constexpr int kLetterWidth = 16, kLetterPitch = 20;

TEST(LatinCaseByHeight, DecidesOnlyWhereTheHeightsAreClear) {
  struct Case {
    int ink;
    LatinHeights h;
    LetterCase expected;
  };
  const Case cases[] = {
      {20, {20, 30}, LetterCase::Small},      // at the small-letter height
      {21, {20, 30}, LetterCase::Small},      // a round letter's overshoot
      {30, {20, 30}, LetterCase::Capital},    // at the capital height
      {25, {20, 30}, LetterCase::Unclear},    // half way
      {20, {20, 21}, LetterCase::Unclear},    // heights too close to tell
      {20, {0, 30}, LetterCase::Small},       // capitals alone: well below them
      {26, {0, 30}, LetterCase::Unclear},     // ... but not just below
      {29, {0, 30}, LetterCase::Capital},
      {26, {20, 0}, LetterCase::Capital},     // small letters alone: well above them
      {23, {20, 0}, LetterCase::Unclear},
      {21, {20, 0}, LetterCase::Small},
      {20, {0, 0}, LetterCase::Unclear},      // no reference letter
      {0, {20, 30}, LetterCase::Unclear},     // no ink
  };
  for (const Case& c : cases)
    EXPECT_EQ(caseByHeight(c.ink, c.h), c.expected) << c.ink << " in " << c.h.xHeight << "/" << c.h.capitalHeight;
}

class LatinWordsTest : public ChosenListTest {
 protected:
  // Chosen boxes reading `text` at kLetterPitch; each letter drawn as a
  // block of its given height on the base line: 'C' capital, 'x' small,
  // 'm' half way between them, 'p' small and reaching 8 rows below the base
  // line.
  std::vector<Recg*> word(std::u32string_view text, std::string_view heights, int x0 = 100) {
    std::vector<Recg*> out;
    const Codes codes = sjis(text);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const int x = x0 + static_cast<int>(i) * kLetterPitch;
      const int top = kBase - (heights[i] == 'C' ? kCap : heights[i] == 'm' ? (kCap + kX) / 2 : kX) + 1;
      const int bottom = heights[i] == 'p' ? kBase + 8 : kBase;
      Recg* b = createRecg(&line_->chosen);
      place(b, x, top, x + kLetterWidth - 1, bottom);
      read(b, {codes[i]}, {500});
      ink(x, top, x + kLetterWidth - 1, bottom);
      out.push_back(b);
    }
    return out;
  }
  BitPicture page() const { return BitPicture(image_); }
  int settleCase() { return decideLatinCaseH(page(), line_, head(), latinHeights(page(), line_, head())); }
};

TEST_F(LatinWordsTest, MeasuresTheLineHeightsFromItsUnambiguousLetters) {
  word(U"ｄｅｂｉａｎ", "CxCCxx");
  const LatinHeights h = latinHeights(page(), line_, head());
  EXPECT_EQ(h.xHeight, kX);
  EXPECT_EQ(h.capitalHeight, kCap);
}

TEST_F(LatinWordsTest, SizeOnlyLettersTakeTheCaseTheirHeightShows) {
  // "Closes" read ClOSeS, and "Unix" read unix.
  word(U"ＣｌＯＳｅＳ", "CCxxxx");
  word(U"ｕｎｉＸ", "Cxxx", 300);
  EXPECT_EQ(settleCase(), 5);
  EXPECT_EQ(reading(), sjis(U"ＣｌｏｓｅｓＵｎｉｘ"));
}

TEST_F(LatinWordsTest, BoxesThatDescendBesideLatinLettersAreSmallLetters) {
  // "dpkg" read dPk9 (heavy print closes the g's bowl); "yes" read Yes
  // whose y ends on the base line stays (a tail may break off in print),
  // and so does the 9 of "v9", standing on it; a P or a 9 without Latin
  // neighbours stays.
  word(U"ｄＰｋ９", "CpCp");
  word(U"Ｙｅｓ", "Cxx", 200);
  word(U"ｖ９", "xC", 280);
  chosen(U"漢");
  word(U"Ｐ", "p", 400);
  chosen(U"漢");
  word(U"９", "p", 500);
  EXPECT_EQ(settleCase(), 2);
  EXPECT_EQ(reading(), sjis(U"ｄｐｋｇＹｅｓｖ９漢Ｐ漢９"));
}

TEST_F(LatinWordsTest, AnUnclearCapitalRightAfterASmallLetterOfItsWordIsSmall) {
  // The s of "install" and the p of "helper" read as capitals at heights
  // that tell nothing; after a word space ("deb Se") the capital stays,
  // and so does one after a capital.
  word(U"ｉｎＳｔａｌｌ", "CxmCxCC");
  word(U"ｈｅｌＰｅｒ", "CxCmxx", 300);
  word(U"ｄｅｂ", "CxC", 500);
  word(U"ＳｅＴＯ", "mxCm", 580);
  EXPECT_EQ(settleCase(), 2);
  EXPECT_EQ(reading(), sjis(U"ｉｎｓｔａｌｌｈｅｌｐｅｒｄｅｂＳｅＴＯ"));
}

TEST_F(LatinWordsTest, AnUnclearCapitalAfterItsWordsInitialCapitalBeforeSmallLettersIsSmall) {
  // "Policy" read POlicy at heights that tell nothing; the O after a
  // capital inside a word ("debCOn") stays, and so does one before
  // another capital ("TODO").
  word(U"ＰＯｌｉｃｙ", "CmCxxp");
  word(U"ｄｅｂＣＯｎ", "CxCCmx", 260);
  word(U"ＴＯＤＯ", "CmCm", 420);
  EXPECT_EQ(settleCase(), 1);
  EXPECT_EQ(reading(), sjis(U"ＰｏｌｉｃｙｄｅｂＣＯｎＴＯＤＯ"));
}

TEST_F(LatinWordsTest, CaseStaysWithoutReferenceLetters) {
  word(U"ＯＳｘ", "xCx");
  EXPECT_EQ(settleCase(), 0);
  EXPECT_EQ(reading(), sjis(U"ＯＳｘ"));
}

TEST_F(LatinWordsTest, SpecksApartFromALetterDoNotMakeItTall) {
  word(U"ｄｅＵ", "Cxx");
  ink(142, 2, 143, 3);  // a speck above the third letter
  EXPECT_EQ(settleCase(), 1);
  EXPECT_EQ(reading(), sjis(U"ｄｅｕ"));
}

// ---- Underscores

TEST_F(LatinWordsTest, UnderscoreGoesBackWhereTheGapHoldsABarAtTheBaseLine) {
  // d h _ m a: the bar two rows below the base line, the width of a letter.
  word(U"ｄｈ", "CC");
  word(U"ｍａ", "xx", 100 + 2 * kLetterPitch + kLetterPitch);
  ink(100 + 2 * kLetterPitch - 2, kBase + 2, 100 + 3 * kLetterPitch - 3, kBase + 3);
  EXPECT_EQ(restoreUnderscoresH(page(), line_, head(), kX), 1);
  EXPECT_EQ(reading(), sjis(U"ｄｈ＿ｍａ"));
  const Recg* bar = head()->next->next->next;
  EXPECT_EQ(bar->y1, kBase + 2);
  EXPECT_EQ(bar->y2, kBase + 3);
}

TEST_F(LatinWordsTest, GapsWithoutABarAtTheBaseLineStayEmpty) {
  struct Gap {
    const char* name;
    int y1, y2;
  };
  const Gap gaps[] = {
      {"nothing", 0, -1},
      {"a hyphen at mid height", kBase - 10, kBase - 9},
      {"a thick blot", kBase - 4, kBase + 3},
  };
  for (const Gap& g : gaps) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    word(U"ｄｈ", "CC");
    word(U"ｍａ", "xx", 100 + 3 * kLetterPitch);
    if (g.y2 >= g.y1) ink(100 + 2 * kLetterPitch - 2, g.y1, 100 + 3 * kLetterPitch - 3, g.y2);
    EXPECT_EQ(restoreUnderscoresH(page(), line_, head(), kX), 0) << g.name;
    EXPECT_EQ(reading(), sjis(U"ｄｈｍａ")) << g.name;
  }
}

TEST_F(LatinWordsTest, UnderscoreBeforeTheLinesFirstLetterAndOnAFlatBox) {
  // "_make" whose bar the line left out, then "a-b" whose flat box at the
  // base line was read as a dash.
  word(U"ｍａｋｅ", "xxCx", 40);
  ink(40 - kLetterPitch, kBase + 2, 40 - 4, kBase + 3);
  word(U"ａ", "x", 200);
  Recg* dash = createRecg(&line_->chosen);
  place(dash, 220, kBase + 2, 235, kBase + 3);
  read(dash, {0x817C}, {600});
  ink(220, kBase + 2, 235, kBase + 3);
  word(U"ｂ", "C", 240);
  EXPECT_EQ(restoreUnderscoresH(page(), line_, head(), kX), 2);
  EXPECT_EQ(reading(), sjis(U"＿ｍａｋｅａ＿ｂ"));
}

TEST_F(LatinWordsTest, ACornerOfBoxDrawingBetweenLettersIsAnUnderscoreWhenItsBarLiesBelowTheBaseLine) {
  // "dh_ma" whose underscore joined a stroke above it and was read ┘ (or
  // └): the box is an underscore when its ink below the base line is one
  // bar. A square bracket (bars at top and bottom), a corner between kana,
  // an upright stroke with no bar under the base line, and a corner that is
  // no bottom corner (┐) keep their codes.
  struct Case {
    const char* name;
    std::u32string text;
    char32_t corner;
    bool bar;
    bool topBar;  // a bracket's
    bool underscore;
  };
  const Case cases[] = {
      {"bar and stem", U"ｄｈｍａ", U'┘', true, false, true},
      {"bar and stem, └", U"ｄｈｍａ", U'└', true, false, true},
      {"stem only", U"ｄｈｍａ", U'┘', false, false, false},
      {"a bracket", U"ｄｈｍａ", U'┘', true, true, false},
      {"between kana", U"あいかき", U'┘', true, false, false},
      {"top corner", U"ｄｈｍａ", U'┐', true, false, false},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    word(c.text.substr(0, 2), "CC");
    const int x = 100 + 2 * kLetterPitch, bottom = c.bar ? kBase + 3 : kBase;
    Recg* corner = createRecg(&line_->chosen);
    place(corner, x, kBase - kCap + 1, x + kLetterWidth - 1, bottom);
    read(corner, {sjis(std::u32string(1, c.corner))[0]}, {600});
    ink(x + kLetterWidth - 3, kBase - kCap + 1, x + kLetterWidth - 1, bottom);
    if (c.bar) ink(x, kBase + 2, x + kLetterWidth - 1, kBase + 3);
    if (c.topBar) ink(x, kBase - kCap + 1, x + kLetterWidth - 1, kBase - kCap + 2);
    word(c.text.substr(2), "xx", x + kLetterPitch);
    EXPECT_EQ(restoreUnderscoresH(page(), line_, head(), kX), c.underscore ? 1 : 0) << c.name;
    EXPECT_EQ(corner->codes[0], c.underscore ? 0x8151 : sjis(std::u32string(1, c.corner))[0]) << c.name;
  }
}

// ---- Strokes read as bar signs

TEST_F(LatinWordsTest, BarSignsBesideLatinLettersBecomeLettersWhereTheInkIsAStrokeOrADottedStroke) {
  struct Case {
    const char* name;
    std::u32string_view text;  // the bar signs stand for the strokes
    int top, bottom, width;    // a stroke's ink rows and columns
    std::u32string_view expected;
    int dotTop = 0, dotBottom = -1;  // ink rows over the stroke, if any
  };
  constexpr int ascender = kBase - kCap + 1, xTop = kBase - kX + 1;
  const Case cases[] = {
      {"l read as a dagger", U"ｃｈａｎｇｅ†ｏｇ", ascender, kBase, 3, U"ｃｈａｎｇｅｌｏｇ"},
      {"ll read as two bars, Japanese after", U"ｉｎｓｔａ｜┃漢", ascender, kBase, 3, U"ｉｎｓｔａｌｌ漢"},
      {"I after a capital", U"ＡＰ│", ascender, kBase, 3, U"ＡＰＩ"},
      {"l read as box corners", U"ｍａｋｅｆｉ┴╂ｓ", ascender, kBase, 3, U"ｍａｋｅｆｉｌｌｓ"},
      {"a stroke as short as the small letters", U"ａ†ｂ", kBase - kX + 1, kBase, 3, U"ａ†ｂ"},
      {"a pipe reaching below the base line", U"ａ｜ｂ", ascender, kBase + 6, 3, U"ａ｜ｂ"},
      {"a wide mark", U"ａ†ｂ", ascender, kBase, 12, U"ａ†ｂ"},
      {"no Latin letter beside it", U"漢｜字", ascender, kBase, 3, U"漢｜字"},
      {"i read as a bar, its dot apart over it", U"ｄｅｂ┃ａｎ", xTop, kBase, 3, U"ｄｅｂｉａｎ", xTop - 6, xTop - 3},
      {"i with a one-row gap", U"ｓ│ｄ", xTop, kBase, 2, U"ｓｉｄ", xTop - 5, xTop - 2},
      {"a dot touching the stroke", U"ｓ│ｄ", xTop, kBase, 3, U"ｓ│ｄ", xTop - 4, xTop - 1},
      {"a mark over it as tall as a small letter", U"ｓ│ｄ", xTop, kBase, 3, U"ｓ│ｄ", xTop - 13, xTop - 3},
      {"a dotted stroke without Latin beside it", U"漢┃字", xTop, kBase, 3, U"漢┃字", xTop - 6, xTop - 3},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::string heights;
    for (char32_t ch : c.text) heights += ch == U'ｇ' ? 'p' : std::u32string_view(U"ａｃｎｅｏｓ").find(ch) != std::u32string_view::npos ? 'x' : 'C';
    const std::vector<Recg*> boxes = word(c.text, heights);
    // Drawn again: the letters as blocks, the bars as strokes.
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      Recg* b = boxes[i];
      if (isUprightBarSign(b->codes[0])) {
        b->x1 += 6, b->x2 = b->x1 + c.width - 1, b->y1 = c.top, b->y2 = c.bottom;
        ink(b->x1, b->y1, b->x2, b->y2);
        if (c.dotTop <= c.dotBottom) ink(b->x1, c.dotTop, b->x2, c.dotBottom);
      } else if (isLatinCode(b->codes[0])) {
        ink(b->x1, b->y1, b->x2, b->y2);
      }
    }
    const int changed = readBarsAsLettersH(page(), line_, head(), latinHeights(page(), line_, head()));
    EXPECT_EQ(reading(), sjis(c.expected)) << c.name;
    EXPECT_EQ(changed > 0, c.text != c.expected) << c.name;
  }
}

// ---- Underscores of vertical lines

// A column from x kColumnLeft, kEm wide, of upright letters one to a cell
// of kEm rows, drawn as blocks in the middle of their cells, on a picture
// of its own.
constexpr int kEm = 36, kColumnLeft = 20, kColumnHeight = 8 * kEm;
constexpr int kColumnRowBytes = 8;

class VerticalUnderscoreTest : public ChosenListTest {
 protected:
  VerticalUnderscoreTest() : column_(kColumnRowBytes * kColumnHeight) {
    picture_.pixels = column_.data();
    picture_.bytesPerRow = kColumnRowBytes;
    picture_.width = kColumnRowBytes * 8;
    picture_.height = kColumnHeight;
    line_->x1 = kColumnLeft, line_->x2 = kColumnLeft + kEm - 1, line_->y1 = 0, line_->y2 = kColumnHeight - 1;
  }
  // Boxes reading `text` in cells from `cell` on; a full-width space
  // leaves its cell empty.
  void cells(std::u32string_view text, int cell) {
    const Codes codes = sjis(text);
    for (std::size_t i = 0; i < codes.size(); ++i, ++cell) {
      if (text[i] == U'　') continue;
      Recg* b = createRecg(&line_->chosen);
      place(b, kColumnLeft + 8, cell * kEm + 6, kColumnLeft + kEm - 9, cell * kEm + kEm - 7);
      read(b, {codes[i]}, {500});
      mark(b->x1, b->y1, b->x2, b->y2);
    }
  }
  void mark(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        column_[y * kColumnRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  int restore() { return restoreUnderscoresV(BitPicture(picture_), line_, head()); }

  std::vector<std::uint8_t> column_;
  CPICT_INFO picture_{};
};

TEST_F(VerticalUnderscoreTest, ABarAlongTheLeftEdgeOfAnEmptyCellBesideLatinBecomesAnUnderscore) {
  struct Case {
    const char* name;
    std::u32string_view text;  // cell 2 is the gap
    std::vector<Rect> ink;     // drawn in the gap
    bool underscore;
  };
  constexpr int g = 2 * kEm, b1 = g + 2, b2 = g + kEm - 3;  // the gap cell's top row; a bar's rows
  const Case cases[] = {
      {"a one-pixel bar just left of the column", U"ｄｈ　ｍａ", {{18, b1, 18, b2}}, true},
      {"a wider bar inside the column", U"ｄｈ　ｍａ", {{20, b1, 23, b2}}, true},
      {"a bar broken in two", U"ｄｈ　ｍａ", {{18, b1, 18, g + 9}, {18, g + 15, 18, b2}}, true},
      {"Latin on one side only", U"ｄｈ　＊コ", {{18, b1, 18, b2}}, true},
      {"an empty gap", U"ｄｈ　ｍａ", {}, false},
      {"a bar in the middle of the cell", U"ｄｈ　ｍａ", {{37, b1, 38, b2}}, false},
      {"a short stroke", U"ｄｈ　ｍａ", {{18, g + 10, 18, g + 14}}, false},
      {"a blot", U"ｄｈ　ｍａ", {{16, b1, 27, b2}}, false},
      {"a bar and a speck", U"ｄｈ　ｍａ", {{18, b1, 18, b2}, {40, g + 20, 41, g + 21}}, false},
      {"Japanese on both sides", U"漢字　仮名", {{18, b1, 18, b2}}, false},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(column_.begin(), column_.end(), 0);
    cells(c.text, 0);
    for (const Rect& r : c.ink) mark(r.x1, r.y1, r.x2, r.y2);
    std::u32string expected(c.text.substr(0, 2));
    if (c.underscore) expected += U'＿';
    expected += c.text.substr(3);
    EXPECT_EQ(restore(), c.underscore ? 1 : 0) << c.name;
    EXPECT_EQ(reading(), sjis(expected)) << c.name;
  }
}

TEST_F(VerticalUnderscoreTest, TheUnderscoreBoxIsTheBar) {
  cells(U"ｏ　ｒ", 0);
  cells(U"ｄｈ", 3);
  mark(19, kEm + 3, 19, 2 * kEm - 4);
  EXPECT_EQ(restore(), 1);
  EXPECT_EQ(reading(), sjis(U"ｏ＿ｒｄｈ"));
  const Recg* bar = head()->next->next;
  EXPECT_EQ(bar->x1, 19);
  EXPECT_EQ(bar->x2, 19);
  EXPECT_EQ(bar->y1, kEm + 3);
  EXPECT_EQ(bar->y2, 2 * kEm - 4);
}

// ---- The e of heavy print read as ●

TEST(ClosedRoundLetter, TakesSmallRoundBlobsBesideSwollenLetters) {
  struct Case {
    const char* name;
    ClosedLetterShape s;
    bool expected;
  };
  const Case cases[] = {
      {"an e of heavy print", {23, 26, 40, 0.25}, true},
      {"beside letters only just swollen", {23, 26, 40, 0.15}, true},
      {"beside letters of printed strokes", {23, 26, 40, 0.12}, false},
      {"no Latin letter beside it", {23, 26, 40, 0}, false},
      {"the size of a stop with its hole filled", {20, 20, 40, 0.3}, false},
      {"just above it", {21, 21, 40, 0.3}, true},
      {"three quarters of the line", {30, 30, 40, 0.3}, true},
      {"a full-size circle", {31, 31, 40, 0.3}, false},
      {"twice as high as wide", {14, 28, 40, 0.3}, false},
      {"a line without a size", {23, 26, 0, 0.3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(closedRoundLetter(c.s), c.expected) << c.name;
}

class ClosedLettersTest : public LatinWordsTest {
 protected:
  // A box read ● drawn as a solid round-cornered blob `size` square at x.
  Recg* blob(int x, int size) {
    Recg* b = createRecg(&line_->chosen);
    place(b, x, kBase - size + 1, x + size - 1, kBase);
    read(b, {0x819C, 0x8144}, {400, 700});  // ● ．
    ink(x, kBase - size + 1, x + size - 1, kBase);
    return b;
  }
  // Hollows the letter boxes out to walls of two pixels: printed strokes.
  void thinLetters(const std::vector<Recg*>& letters) {
    for (const Recg* b : letters)
      for (int y = b->y1 + 2; y <= b->y2 - 2; ++y)
        for (int x = b->x1 + 2; x <= b->x2 - 2; ++x)
          pixels_[y * kRowBytes + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  }
  int settle() { return readClosedLetters(image_, line_, head()); }
};

TEST_F(ClosedLettersTest, BlobBetweenSwollenLettersBecomesE) {
  // "Deb" with the e's eye filled; the solid blocks are swollen strokes.
  word(U"Ｄ", "C");
  blob(100 + kLetterPitch, 24);
  word(U"ｂ", "C", 100 + 2 * kLetterPitch + 6);
  EXPECT_EQ(settle(), 1);
  EXPECT_EQ(reading(), sjis(U"Ｄｅｂ"));
}

TEST_F(ClosedLettersTest, TheLetterBesideTheBlobMayBeReadAsStrokeSigns) {
  // "file" read "fーー●" and "fille" read "fーーー●": two stroke signs are
  // passed over, not three.
  word(U"ｆ", "C");
  chosen(U"ーー");
  blob(200, 24);
  chosen(U"あ");
  word(U"ｆ", "C", 400);
  chosen(U"ーーー");
  blob(600, 24);
  EXPECT_EQ(settle(), 1);
  EXPECT_EQ(reading(), sjis(U"ｆーーｅあｆーーー●"));
}

TEST_F(ClosedLettersTest, BlobsStayWhereTheyAreNoLetter) {
  // Beside letters of printed strokes; beside kana only; a full-size circle.
  thinLetters(word(U"Ｄ", "C"));
  blob(100 + kLetterPitch, 24);
  chosen(U"あ");
  blob(600, 24);
  chosen(U"い");
  word(U"ｘ", "x", 700);
  blob(720, 36);
  EXPECT_EQ(settle(), 0);
  EXPECT_EQ(reading(), sjis(U"Ｄ●あ●いｘ●"));
}

}  // namespace
}  // namespace quvel::kestrun::test
