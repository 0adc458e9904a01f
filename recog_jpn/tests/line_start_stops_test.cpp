// The full stop put back into the empty first cell of a field's first line
// after the previous field's last line closed a sentence at its right end.

#include <gtest/gtest.h>

#include <string>

#include "records/text_line_list.h"
#include "recog_jpn/line_start_stops.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;

class RestoreLineStartStop : public test::ChosenListTest {
 protected:
  RestoreLineStartStop() {
    before_.lines = nullptr;
    for (Fld* f : {&before_, &field_}) f->attr.kind = kFldKindText, f->column = -1;
    field_.prev = &before_;
  }
  ~RestoreLineStartStop() override { dropPreviousLines(); }
  void dropPreviousLines() {
    if (before_.lines == nullptr) return;
    for (TextLine* l = before_.lines->next; l != before_.lines; l = l->next) (void)rrpDpclr(l);
    freeTextLineList(&before_.lines);
  }
  // The previous field: one line reading `text` from x = 0, the field
  // reaching `short` pixels past its last box.
  void previousLine(std::u32string_view text, int shortBy) {
    dropPreviousLines();
    TextLine* l = createTextLine(&before_.lines);
    Recg* unused = createRecg(&l->chosen);
    freeRecgBp(unused);
    const std::vector<Recg*> boxes = chosen(text, l);
    const int right = boxes.back()->x2 + shortBy;
    l->x1 = 0, l->y1 = 0, l->x2 = boxes.back()->x2, l->y2 = 39;
    before_.x1 = 0, before_.y1 = 0, before_.x2 = right, before_.y2 = 39;
  }
  // This field's first line reading `text`, `cells` empty cells in, 20
  // pixels below the previous line.
  void firstLine(std::u32string_view text, int cells) {
    for (Recg* b : chosen(text)) place(b, b->x1 + cells * kPitch, 60, b->x2 + cells * kPitch, 99);
    line_->y1 = 60, line_->y2 = 99;
  }

  Fld before_{};
};

TEST_F(RestoreLineStartStop, AStopGoesIntoTheFirstCellAfterAClosedSentence) {
  struct Case {
    const char* name;
    std::u32string previous;
    int shortBy, cells, column;
    bool restored;
  };
  const Case cases[] = {
      {"one empty cell after a full line", U"説明してはいません", 0, 1, -1, true},
      {"the stop's cell empty at the line's end too", U"説明してはいません", kPitch, 1, -1, true},
      {"after です", U"説明しているものです", 0, 1, -1, true},
      {"no empty cell", U"説明してはいません", 0, 0, -1, false},
      {"two empty cells", U"説明してはいません", 0, 2, -1, false},
      {"a short last line: its paragraph ended", U"説明してはいません", 3 * kPitch, 1, -1, false},
      {"no sentence closed", U"説明している場合の", 0, 1, -1, false},
      {"a table cell", U"説明してはいません", 0, 1, 2, false},
  };
  for (const Case& c : cases) {
    clearChosen();
    previousLine(c.previous, c.shortBy);
    firstLine(U"ありがたいことに", c.cells);
    field_.column = c.column;
    EXPECT_EQ(restoreLineStartStop(&field_, line_, head()), c.restored ? 1 : 0) << c.name;
    EXPECT_EQ(reading(), sjis(c.restored ? U"。ありがたいことに" : U"ありがたいことに")) << c.name;
    if (!c.restored) continue;
    const Recg* stop = head()->next;
    EXPECT_GE(stop->x1, 0) << c.name;
    EXPECT_LT(stop->x2, head()->next->next->x1) << c.name;
    EXPECT_EQ(stop->y2, 99) << "on the line's foot";
  }
}

TEST_F(RestoreLineStartStop, NothingWithoutAFieldBefore) {
  previousLine(U"説明してはいません", 0);
  firstLine(U"ありがたいことに", 1);
  field_.prev = nullptr;
  EXPECT_EQ(restoreLineStartStop(&field_, line_, head()), 0);
  field_.prev = &field_;
  EXPECT_EQ(restoreLineStartStop(&field_, line_, head()), 0);
}

}  // namespace
}  // namespace quvel::kestrun
