// Japanese-English spacing of full-width Latin runs.

#include "engine/linerecog/latin_runs.h"

#include "engine/linerecog/english_spaces.h"
#include "engine/linerecog/line_size_statistics.h"
#include "engine/linerecog/line_spaces.h"
#include "engine/linerecog/recg_chains.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "records/recg_list.h"
#include "platform/imageio/imageio.h"

namespace {

// Finds runs of full-width Latin letters, digits and symbols in a line's chosen list and puts
// spaces in and around them. spaceLatinRuns sends a line down the horizontal or the vertical path;
// both use forEachRun to pick the runs and spaceLatinRun to space one. The vertical path first
// turns the column picture and the box coordinates so that the same horizontal code can work, then
// turns the coordinates back. While a run is being spaced, its boxes are out of the line, in a
// ring of their own.
bool isRunSymbol(std::uint16_t c) { return c >= 0x8140 && c <= 0x81FF; }
bool isRunCode(std::uint16_t c) { return isFullWidthLatinCode(c) || isFullWidthDigitCode(c) || isRunSymbol(c); }
bool hasBoxes(const Recg* list) { return list != nullptr && list->next != list; }

// Letters, digits and symbols of a run.
struct RunCounts {
  int letters = 0;
  int digits = 0;
  int symbols = 0;
  void add(std::uint16_t c) {
    if (isFullWidthLatinCode(c)) {
      ++letters;
    } else if (isFullWidthDigitCode(c)) {
      ++digits;
    } else {
      ++symbols;
    }
  }
};

// Walks the result list and spaces every run that `member` and `worth`
// accept; `spaceRun` spaces one run.
template <typename Member, typename Worth, typename SpaceRun>
void forEachRun(Recg* list, Member member, Worth worth, SpaceRun spaceRun) {
  Recg* r = list->next;
  while (r != list) {
    if (!member(*r)) {
      r = r->next;
      continue;
    }
    Recg* first = r;
    Recg* last = r;
    RunCounts counts;
    // r ends on the first box after the run (or on the list head), which stays in the list, so the
    // walk can go on from there although spaceRun cuts the run out and links it in again.
    for (; r != list && member(*r); r = r->next) {
      counts.add(r->codes[0]);
      last = r;
    }
    if (worth(counts)) spaceRun(first, last);
  }
}

void spaceLatinRunsH(const Fld& field, TextLine& line, const CPICT_INFO* image) {
  // 4 letters with 2 digits and 1 symbol pass, as 4 > 3; 3 letters with the same company do not,
  // as 3 > 3 fails.
  forEachRun(
      line.chosen, [](const Recg& r) { return isRunCode(r.codes[0]); },
      [](const RunCounts& c) { return c.letters > 1 && c.letters > c.digits + c.symbols; },
      [&](Recg* first, Recg* last) { (void)spaceLatinRun(&field, &line, first, last, &field.attr, image); });
}

// The frame of a vertical line's column turned a quarter to the left: a
// point (x, y) of the page goes to (y - top, right - x).
struct TurnedFrame {
  int top;
  int right;
  // All four values are worked out before any is stored, as the arguments are both input and
  // output. With top 100 and right 500, (460, 120, 490, 150) becomes (20, 10, 50, 40); the old x2
  // gives the new y1, so the corners stay in order.
  void turn(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const {
    const int nx1 = y1 - top, nx2 = y2 - top, ny1 = right - x2, ny2 = right - x1;
    x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
  }
  void turnBack(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const {
    const int nx1 = right - y2, nx2 = right - y1, ny1 = x1 + top, ny2 = x2 + top;
    x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
  }
};

// The column under the line, turned; owns the picture.
class TurnedColumn {
 public:
  TurnedColumn(const CPICT_INFO* image, const TextLine& line, const Fld& field) {
    if (image == nullptr || image->pixels == nullptr) return;
    // The cut has the line's width but the field's full height, which is why the frame is built
    // from field.y1 and line.x2.
    if (MakeSubPictImageFromPict(image, line.x1, field.y1, line.x2, field.y2, &picture_) != kImgOk) return;
    ready_ = Make270DegreeRotatedImage(&picture_) == 1;
  }
  TurnedColumn(const TurnedColumn&) = delete;
  TurnedColumn& operator=(const TurnedColumn&) = delete;
  ~TurnedColumn() { ClearCPictInfo(&picture_); }
  bool ready() const { return ready_; }
  const CPICT_INFO* picture() const { return &picture_; }

 private:
  CPICT_INFO picture_{};
  bool ready_ = false;
};

void turnLine(TextLine& line, const TurnedFrame& frame, bool back) {
  auto move = [&](std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
    back ? frame.turnBack(x1, y1, x2, y2) : frame.turn(x1, y1, x2, y2);
  };
  for (Recg* r = line.chosen->next; r != line.chosen; r = r->next) move(r->x1, r->y1, r->x2, r->y2);
  move(line.x1, line.y1, line.x2, line.y2);
}

bool isTurnedRunBox(const Recg& r) { return r.workMark == kRecgTurned && isRunCode(r.codes[0]); }

void spaceLatinRunsV(const Fld& field, TextLine& line, const CPICT_INFO* image) {
  bool anyRun = false;
  // This first walk changes nothing; it lets lines without a turned run leave before a picture is
  // cut and turned.
  forEachRun(
      line.chosen, isTurnedRunBox, [](const RunCounts& c) { return c.letters >= 1; },
      [&](Recg*, Recg*) { anyRun = true; });
  if (!anyRun) return;
  const TurnedColumn column(image, line, field);
  if (!column.ready()) return;
  // The frame holds its own copies because turnLine overwrites line.x2, and turning back needs the
  // same values.
  const TurnedFrame frame{field.y1, line.x2};
  Fld turned = field;
  frame.turn(turned.x1, turned.y1, turned.x2, turned.y2);
  turned.attr.direction = kDirectionHorizontal;
  turnLine(line, frame, false);
  forEachRun(
      line.chosen, isTurnedRunBox, [](const RunCounts& c) { return c.letters >= 1; },
      [&](Recg* first, Recg* last) {
        (void)spaceLatinRun(&turned, &line, first, last, &turned.attr, column.picture());
      });
  turnLine(line, frame, true);
  for (Recg* r = line.chosen->next; r != line.chosen; r = r->next) {
    // A box with no code, distance 0 and no mark is taken for a space made above and gets the mark
    // of its turned neighbours.
    if (r->codes[0] == kRecgNoCode && r->distances[0] == 0 && r->workMark == 0) r->workMark = kRecgTurned;
  }
}

// Links the ring (through its sentinel) back between before and after.
void relinkRing(Recg* sentinel, Recg* before, Recg* after) {
  // An empty ring has nothing to put back, and before and after are already joined.
  if (sentinel->next == sentinel) return;
  linkChainBetween(before, sentinel->next, sentinel->prev, after);
}

}  // namespace

int spaceLatinRun(const Fld* field, TextLine* line, Recg* first, Recg* last, const AreaAttributes* attributes,
                  const CPICT_INFO* image) {
  if (field == nullptr || line == nullptr || first == nullptr || last == nullptr) return 1;
  Recg* sentinel = allocRecg();
  if (sentinel == nullptr) return 1;
  Recg* head = line->chosen;
  Recg* before = first->prev;
  Recg* after = last->next;
  // Cut the run out into a ring closed by the sentinel.
  before->next = after;
  after->prev = before;
  sentinel->x1 = sentinel->y1 = sentinel->x2 = sentinel->y2 = -1;
  sentinel->segKind = kSegPlain;
  // From here until relinkRing the line lacks the run, so a return in between would lose its
  // boxes.
  linkChainBetween(sentinel, first, last, sentinel);

  TextLine run{};
  run.x1 = first->x1;
  run.x2 = last->x2;
  run.y1 = line->y1;
  run.y2 = line->y2;
  run.recg = sentinel;
  (void)measureLineH(&run, attributes, image);
  run.recg = nullptr;
  run.chosen = sentinel;
  (void)insertEnglishSpaces(&run, image);

  Fld edges = *field;
  edges.charWidth = run.stdWidth;
  edges.charHeight = run.stdHeight;
  edges.attr.european = 1;
  // A run that starts a longer line gets no leading spaces: neither branch applies when before is
  // the head and after is not.
  if (before == head && after == head) {
    (void)insertLeadingSpaces(&run, &edges);
  } else if (before != head) {
    // With the box before ending at x 199, the leading stretch starts at 200.
    edges.x1 = before->x2 + 1;
    (void)insertLeadingSpaces(&run, &edges);
  }
  if (after != head) {
    // The leading step may have moved x1 up to the box before, so the field's own edge is put
    // back.
    edges.x1 = field->x1;
    edges.x2 = after->x1 - 1;
    (void)insertTrailingSpaces(&run, &edges);
  }
  // The ring is read through the sentinel and not through first and last, since spaces may now
  // stand outside those two.
  relinkRing(sentinel, before, after);
  freeRecg(sentinel);
  return 1;
}

int spaceLatinRuns(Fld* field, const CPICT_INFO* image) {
  if (field == nullptr || field->lines == nullptr) return 1;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    if (field->attr.insertRuby == 1 && line->lineRole == kLineRoleSmall) continue;
    if (!hasBoxes(line->chosen)) continue;
    // Every direction value other than 0 takes the vertical path.
    if (field->attr.direction != 0) {
      spaceLatinRunsV(*field, *line, image);
    } else {
      spaceLatinRunsH(*field, *line, image);
    }
  }
  return 1;
}
