// The ideographic full stop put back into the empty first cell of a line.

#include "recog_jpn/line_start_stops.h"

#include "records/circular_list.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/line_end_stops.h"
#include "recog_jpn/lost_stops.h"

namespace quvel::kestrun {
namespace {

// The first box of a line after an empty cell starts about one pitch after
// the column's edge; a letter broken by light print moves its box's left
// side by up to a quarter of a pitch.
constexpr double kMinCellOffset = 0.75;
constexpr double kMaxCellOffset = 1.35;
// 。 is about three tenths of the pitch.
constexpr double kStopShare = 0.3;

bool hasLines(const Fld* f) { return f->lines != nullptr && f->lines->next != f->lines; }

bool ordinaryText(const Fld* f) { return f->attr.kind == kFldKindText && f->column <= 0; }

// The field before `field` in its list when it is ordinary text of the
// same direction with lines; null otherwise (also for the list's head).
const Fld* textFieldBefore(const Fld* field) {
  const Fld* before = field->prev;
  if (before == nullptr || before == field || !hasLines(before) || !ordinaryText(before)) return nullptr;
  return before->attr.direction == field->attr.direction ? before : nullptr;
}

// The pitch of the last line of `before` when that line runs to the field's
// right end (within a pitch: the cell of a stop that vanished there too) on
// sentence-closing kana, read in its cells; 0 otherwise.
int fullSentenceLinePitch(const Fld* before) {
  const TextLine* last = before->lines->prev;
  const Recg* head = last->chosen;
  if (head == nullptr || head->next == head || !sentenceEndKana(head)) return 0;
  const int pitch = letterPitch(head);
  if (!readInCells(head, pitch)) return 0;
  return head->prev->x2 >= before->x2 - pitch ? pitch : 0;
}

}  // namespace

bool lineStartStopCell(const Fld* field, const TextLine* line, const Recg* head) {
  if (field == nullptr || line == nullptr || head == nullptr || head->next == head) return false;
  if (!ordinaryText(field) || !hasLines(field) || field->lines->next != line) return false;
  const Fld* before = textFieldBefore(field);
  if (before == nullptr) return false;
  const int pitch = fullSentenceLinePitch(before);
  if (pitch <= 0) return false;
  const TextLine* last = before->lines->prev;
  const int rise = line->y1 - last->y2;
  if (rise <= 0 || rise >= 2 * pitch) return false;
  const Recg* first = head->next;
  if (!isJapaneseCode(first->codes[0]) || isDashCode(first->codes[0])) return false;
  const int offset = first->x1 - before->x1;
  return offset >= kMinCellOffset * pitch && offset <= kMaxCellOffset * pitch;
}

int restoreLineStartStop(const Fld* field, const TextLine* line, Recg* head) {
  if (!lineStartStopCell(field, line, head)) return 0;
  const Fld* before = field->prev;
  const int pitch = letterPitch(before->lines->prev->chosen);
  const int size = static_cast<int>(kStopShare * pitch);
  const int x1 = before->x1 + pitch / 8;
  Recg* stop = allocStopBox(Rect{x1, line->y2 - size, x1 + size, line->y2});
  if (stop == nullptr) return -1;
  dorvane::listLinkAfter(head, stop);
  return 1;
}

}  // namespace quvel::kestrun
