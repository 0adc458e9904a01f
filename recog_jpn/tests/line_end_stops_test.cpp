// Full stops put back after the last kana of light lines: the ink test on a
// table of ink boxes, and whole chosen lists over a drawn page, with specks
// of a ring or, at a paragraph's end, only a speck or two of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "recog_jpn/line_end_stops.h"
#include "recog_jpn/mark_bar_pass.h"
#include "recog_jpn/settings.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;

// Whether the page is light print (restoreLineEndStop's last argument).
constexpr bool kWholePrint = false, kLightPrint = true;

TEST(LineEndStopInk, SpecksOfARingInTheStopsPlace) {
  // Line 40 high, standard size 40, pitch 44; the last box ends at x 215.
  TextLine line{};
  line.y1 = 0, line.y2 = 39;
  line.stdWidth = line.stdHeight = 40;
  struct Case {
    Rect ink;
    int pixels;
    bool expected;
  };
  const Case cases[] = {
      {{222, 27, 232, 37}, 12, true},   // a broken ring, low in the line
      {{217, 30, 225, 38}, 4, true},    // small, right after the letter
      {{222, 27, 232, 37}, 3, false},   // too few specks
      {{222, 33, 226, 37}, 5, false},   // smaller than a stop
      {{222, 19, 241, 38}, 30, false},  // larger than a stop
      {{222, 26, 225, 38}, 10, false},  // a stroke, not a ring
      {{242, 27, 252, 37}, 12, false},  // more than half a pitch after the letter
      {{222, 8, 232, 18}, 12, false},   // in the line's upper half
      {{222, 33, 232, 43}, 12, false},  // hanging below the line
  };
  for (const Case& c : cases)
    EXPECT_EQ(lineEndStopInk(&line, c.ink, c.pixels, 215, kPitch), c.expected) << "case " << (&c - cases);
  EXPECT_FALSE(lineEndStopInk(&line, cases[0].ink, 12, 215, 0)) << "no pitch";
}

class LineEndStops : public test::ChosenListTest {
 protected:
  // Four one-pixel specks of a ring about 11 pixels across at (x, y).
  void ringSpecks(int x, int y) {
    ink(x, y + 5, x, y + 5);
    ink(x + 5, y, x + 5, y);
    ink(x + 10, y + 5, x + 10, y + 5);
    ink(x + 5, y + 10, x + 5, y + 10);
  }
};

TEST_F(LineEndStops, StopAppendedOnlyOverRingSpecksAfterAKana) {
  (void)chosen(U"しています");  // the last box spans x 176..215
  ringSpecks(222, 27);
  ASSERT_EQ(restoreLineEndStop(&image_, &field_, line_, head(), kWholePrint), 1);
  EXPECT_EQ(reading(), sjis(U"しています。"));
  EXPECT_EQ(head()->prev->x1, 222);
  EXPECT_EQ(head()->prev->y2, 37);
  // The stop now ends the line: nothing more is appended.
  EXPECT_EQ(restoreLineEndStop(&image_, &field_, line_, head(), kWholePrint), 0);
}

TEST_F(LineEndStops, NothingAppendedWithoutRingOrAfterOtherReadings) {
  struct Case {
    std::u32string text;
    bool specks, bar;
  };
  const Case cases[] = {
      {U"しています", false, false},  // no ink after the line
      {U"しています", true, true},    // ink running on past the cell
      {U"しています：", true, false},  // not after a kana
      {U"していますー", true, false},  // after a dash
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    const std::vector<Recg*> boxes = chosen(c.text);
    const int end = boxes.back()->x2;
    if (c.specks) ringSpecks(end + 7, 27);
    if (c.bar) ink(end + 7, 30, end + 80, 31);
    EXPECT_EQ(restoreLineEndStop(&image_, &field_, line_, head(), kWholePrint), 0) << "case " << (&c - cases);
    EXPECT_EQ(reading(), sjis(c.text)) << "case " << (&c - cases);
  }
}

TEST(SentenceEndKana, ClosingKanaOfProse) {
  struct Case {
    std::u32string text;
    bool expected;
  };
  const Case cases[] = {
      {U"確認します", true}, {U"重要です", true}, {U"できません", true}, {U"でしょう", true},
      {U"ください", true},   {U"しました", true}, {U"ちょう", false},    {U"います", true},
      {U"しょ", false},      {U"す", false},      {U"ですが", false},    {U"", false},
      // Light print read before its voicing marks and small kana.
      {U"重要てす", true},   {U"しましよう", true}, {U"依存である", true}, {U"よう", false},
      {U"ある時", false},    {U"る", false},
  };
  for (const Case& c : cases) {
    Recg* head = nullptr;
    (void)freeRecgBp(createRecg(&head));
    for (std::uint16_t code : sjis(c.text)) createRecg(&head)->codes[0] = code;
    EXPECT_EQ(sentenceEndKana(head), c.expected) << "case " << (&c - cases);
    freeRecgList(&head);
  }
  EXPECT_FALSE(sentenceEndKana(nullptr));
}

TEST_F(LineEndStops, StopPutBackAfterAParagraphsClosingSentenceOnlyOverItsSpecks) {
  // The field's other line is full: 20 letters, ending at x 875.
  TextLine* full = addTextLine();
  const std::vector<Recg*> letters = chosen(U"あいうえおかきくけこさしすせそたちつてと", full);
  full->x2 = letters.back()->x2;
  struct Case {
    std::u32string text;
    int remnant;  // 0 none, 1 specks of a ring, 2 a stroke too tall for a stop
    bool tableCell;
    bool expected;
  };
  const Case cases[] = {
      {U"しています", 1, false, true},                 // two specks left of the ring
      {U"しています", 0, false, false},                // whole print ending without a stop: none added
      {U"しています", 2, false, false},                // other ink after the line
      {U"しています", 1, true, false},                 // a table cell's text
      {U"とちょう", 1, false, false},                  // no sentence ends there
      {U"あいうえおかきくけこさしすせそたします", 1, false, false},  // a full line: the sentence goes on below
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    field_.column = c.tableCell ? 1 : -1;
    const std::vector<Recg*> boxes = chosen(c.text);
    const int end = boxes.back()->x2;
    if (c.remnant == 1) ink(end + 8, 32, end + 9, 33), ink(end + 14, 36, end + 14, 36);
    if (c.remnant == 2) ink(end + 8, 12, end + 9, 38);
    EXPECT_EQ(restoreLineEndStop(&image_, &field_, line_, head(), kWholePrint), c.expected ? 1 : 0) << "case " << (&c - cases);
    if (!c.expected) continue;
    EXPECT_EQ(reading().back(), sjis(U"。").front());
    // In the stop's place: an eighth of a pitch after the letter, on the foot.
    EXPECT_EQ(head()->prev->x1, end + 1 + kPitch / 8);
    EXPECT_EQ(head()->prev->y2, 39);
  }
  // A line alone in its field has no column to end short of.
  field_.column = -1;
  freeRecgList(&full->chosen);
  (void)freeRecgBp(createRecg(&full->chosen));
  clearChosen();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  const int end = chosen(U"しています").back()->x2;
  ink(end + 8, 32, end + 9, 33);
  EXPECT_EQ(restoreLineEndStop(&image_, &field_, line_, head(), kWholePrint), 0);
}

TEST_F(LineEndStops, StopPutBackInTheEmptyCellOfALightLineThatAnotherFollows) {
  // The tested line and a full line of 20 letters (ending at x 875) of one
  // field; no ink after the tested line.
  struct Case {
    std::u32string text;
    bool lastLine;  // the tested line ends the field
    bool light;     // the page is light print
    bool expected;
  };
  const Case cases[] = {
      {U"しています", false, true, true},                              // a paragraph's end
      {U"しています", false, false, false},                            // whole print shows no stop: none
      {U"あいうえおかきくけこさしすせそします", false, true, true},      // two cells short
      {U"あいうえおかきくけこさしすせそたします", false, true, false},   // one cell short: full lines end so
      {U"あいうえおかきくけこさしすせそちょう", false, true, false},     // no sentence ends there
      {U"あいうえおかきくけこさしすせそします", true, true, false},      // the field's last line
  };
  const std::u32string full = U"あいうえおかきくけこさしすせそたちつてと";
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    dropLines();
    TextLine* first = line_ = addTextLine();
    TextLine* second = addTextLine();
    TextLine* tested = c.lastLine ? second : first;
    TextLine* other = c.lastLine ? first : second;
    other->x2 = chosen(full, other).back()->x2;
    const int end = chosen(c.text, tested).back()->x2;
    const bool look = c.light ? kLightPrint : kWholePrint;
    EXPECT_EQ(restoreLineEndStop(&image_, &field_, tested, tested->chosen, look), c.expected ? 1 : 0);
    if (!c.expected) continue;
    EXPECT_EQ(reading(tested).back(), sjis(U"。").front());
    EXPECT_EQ(tested->chosen->prev->x1, end + 1 + kPitch / 8);
  }
}

TEST_F(LineEndStops, PageOfPairedRowsLosesAStopWithoutATraceAsLightPrintDoes) {
  // The mark pass over a horizontal line that a full line of its field
  // follows: on a page whose rows came in pairs the stop comes back where
  // no ink follows, as on light print; on a page scanned row by row not.
  for (const bool doubledRows : {true, false}) {
    dropLines();
    TextLine* tested = line_ = addTextLine();
    TextLine* other = addTextLine();
    other->x2 = chosen(U"あいうえおかきくけこさしすせそたちつてと", other).back()->x2;
    (void)chosen(U"しています", tested);
    recogSettings().doubledRows = doubledRows ? 1 : 0;
    ASSERT_EQ(markAndBarPass(&image_, &field_, tested, tested->chosen, tested->chosen->next), 1);
    recogSettings().doubledRows = 0;
    EXPECT_EQ(reading(tested), sjis(doubledRows ? U"しています。" : U"しています")) << doubledRows;
  }
}

TEST_F(LineEndStops, StopPutBackOnWholePrintWhosePageLostStopsWithoutATrace) {
  // The tested line and a full line of 20 cells (ending at x 875) whose
  // 。 boxes stand over no ink unless inked: stops put back into empty
  // cells, or read from their rings. The full line is the field's other
  // line, or a line of a field read before it on the page (then the
  // tested field's other line is as full, without stops). No ink after
  // the tested line.
  struct Case {
    std::u32string full;
    int inked;  // how many of the full line's stops hold ink
    bool lastLine;  // the tested line ends the field
    bool earlierField;  // the full line is in a field read before
    bool expected;
  };
  const std::u32string stops = U"あいうえおかきくけこ。さしすせ。たちつてと";
  const Case cases[] = {
      {stops, 0, false, false, true},
      {stops, 0, true, false, true},    // a paragraph's last line too
      {stops, 1, false, false, true},   // one empty cell tells it
      {stops, 2, false, false, false},  // rings read: whole print
      {U"あいうえおかきくけこさしすせそたちつてと", 0, true, false, false},
      {stops, 0, false, true, true},    // a field's first line
      {stops, 0, true, true, true},     // a short paragraph's last line
      {stops, 2, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    dropLines();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    // The page's field list: a ring through its head.
    Fld list{}, before{};
    list.next = &before, before.next = &field_, field_.next = &list;
    list.prev = &field_, field_.prev = &before, before.prev = &list;
    TextLine* first = line_ = addTextLine();
    TextLine* second = addTextLine();
    TextLine* tested = c.lastLine ? second : first;
    TextLine* other = c.lastLine ? first : second;
    TextLine* full = other;
    if (c.earlierField) {
      other->x2 = chosen(U"あいうえおかきくけこさしすせそたちつてと", other).back()->x2;
      std::swap(field_.lines, before.lines);
      full = addTextLine();
      std::swap(field_.lines, before.lines);
    }
    int inked = 0;
    for (const Recg* box : chosen(c.full, full))
      if (box->codes[0] == sjis(U"。").front() && inked++ < c.inked) ink(box->x1 + 4, 30, box->x1 + 12, 38);
    full->x2 = full->chosen->prev->x2;
    const auto count = std::count(c.full.begin(), c.full.end(), U'。') - c.inked;
    EXPECT_EQ(inklessStops(&image_, &field_), c.earlierField ? 0 : count);
    EXPECT_EQ(pageInklessStops(&image_, &field_), count);
    const int end = chosen(U"しています", tested).back()->x2;
    EXPECT_EQ(restoreLineEndStop(&image_, &field_, tested, tested->chosen, kWholePrint), c.expected ? 1 : 0);
    if (c.expected) {
      EXPECT_EQ(tested->chosen->prev->x1, end + 1 + kPitch / 8);
    }
    if (before.lines != nullptr) {
      for (TextLine* l = before.lines->next; l != before.lines; l = l->next) (void)rrpDpclr(l);
      freeTextLineList(&before.lines);
    }
    field_.next = field_.prev = nullptr;
  }
}

// A vertical line of a field on a page 64 wide and 1024 high, beside a
// full line whose foot is at row 1000.
class ColumnEndStops : public test::ChosenListTest {
 protected:
  static constexpr int kWidth = 64, kHeight = 1024, kBytes = kWidth / 8;

  ColumnEndStops() {
    pixels_.assign(kBytes * kHeight, 0);
    image_.pixels = pixels_.data();
    image_.bytesPerRow = kBytes, image_.width = kWidth, image_.height = kHeight;
    line_->x1 = 0, line_->y1 = 0, line_->x2 = 39, line_->y2 = kHeight - 1;
    TextLine* full = addTextLine();
    (void)chosen(U"あ", full);
    full->y2 = 1000;
  }
  // Boxes reading `text` down the line; the last box's foot.
  int column(std::u32string_view text) {
    const std::vector<Recg*> boxes = chosen(text);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const int y = static_cast<int>(i) * kPitch;
      place(boxes[i], 0, y, 39, y + 39);
    }
    return boxes.back()->y2;
  }
  void dot(int x, int y) { pixels_[y * kBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }
};

TEST_F(ColumnEndStops, StopPutBackUnderAParagraphsClosingSentenceOnlyOverItsSpecks) {
  struct Case {
    std::u32string text;
    int remnant;  // 0 none, 1 specks in the right half, 2 specks on the left, 3 a stroke
    bool tableCell;
    bool light;  // the page is light print
    bool expected;
  };
  const Case cases[] = {
      {U"しています", 1, false, false, true},
      {U"しています", 0, false, false, false},  // no ink: nothing shows a stop was printed
      {U"しています", 0, false, true, true},    // ... but light print loses it without a trace
      {U"しています", 2, false, false, false},  // not where 。 stands
      {U"しています", 3, false, true, false},   // a letter's stroke
      {U"しています", 1, true, false, false},   // a table cell's text
      {U"とちょう", 1, false, false, false},    // no sentence ends there
      {U"とちょう", 0, false, true, false},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    field_.column = c.tableCell ? 1 : -1;
    const int foot = column(c.text);
    if (c.remnant == 1) dot(30, foot + 12), dot(33, foot + 15);
    if (c.remnant == 2) dot(5, foot + 12), dot(8, foot + 15);
    if (c.remnant == 3) for (int y = foot + 8; y < foot + 40; ++y) dot(30, y);
    const bool look = c.light ? kLightPrint : kWholePrint;
    EXPECT_EQ(restoreColumnEndStop(&image_, &field_, line_, head(), look), c.expected ? 1 : 0) << "case " << (&c - cases);
    if (!c.expected) continue;
    EXPECT_EQ(reading(), sjis(c.text + U"。"));
    // At the top right of the cell under the last letter.
    EXPECT_EQ(head()->prev->x2, 39);
    EXPECT_GT(head()->prev->y1, foot);
    EXPECT_LT(head()->prev->y2, foot + kPitch);
  }
  // The stop now ends the line, and a line ending near the column's foot goes on.
  field_.column = -1;
  EXPECT_EQ(restoreColumnEndStop(&image_, &field_, line_, head(), kLightPrint), 0);
  clearChosen();
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  (void)column(U"あいうえおかきくけこさしすせそたちつてといます");
  EXPECT_EQ(restoreColumnEndStop(&image_, &field_, line_, head(), kLightPrint), 0);
  const int foot = head()->prev->y2;
  dot(30, foot + 12), dot(33, foot + 15);
  EXPECT_EQ(restoreColumnEndStop(&image_, &field_, line_, head(), kWholePrint), 0);
}

TEST_F(ColumnEndStops, PageOfPairedRowsLosesAStopWithoutATraceAsLightPrintDoes) {
  // The mark pass over the vertical line: a fax's thin ring may leave no
  // ink under a closing sentence, so a page whose rows came in pairs gets
  // the stop back where no ink follows, as light print does; a page
  // scanned row by row does not.
  rcg__.direction = 1;
  for (const bool doubledRows : {true, false}) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    field_.column = -1;
    (void)column(U"しています");
    recogSettings().doubledRows = doubledRows ? 1 : 0;
    ASSERT_EQ(markAndBarPass(&image_, &field_, line_, head(), head()->next), 1);
    recogSettings().doubledRows = 0;
    EXPECT_EQ(reading(), sjis(doubledRows ? U"しています。" : U"しています")) << doubledRows;
  }
  rcg__.direction = 0;
}

}  // namespace
}  // namespace quvel::kestrun
