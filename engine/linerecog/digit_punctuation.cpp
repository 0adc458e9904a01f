// Punctuation inside digit groups of number-only lines.

#include "engine/linerecog/digit_punctuation.h"

#include <algorithm>
#include <utility>

#include "engine/linerecog/shift_jis_classes.h"

namespace {

// Picks out the lines whose boxes all fit an amount and cuts each into runs of digits and marks. A
// run's group lengths are tested first, and only then is each mark rewritten by the number of
// digits that follow it. The result lists are circular, so a line walk starts after the head and
// stops on reaching it again. No box is added or removed; only a mark's candidates change.
constexpr std::uint16_t kComma = 0x8143;   // ，
constexpr std::uint16_t kPeriod = 0x8144;  // ．

enum class BoxClass { Mark, Digit, Other };

int candidateCountOf(const Recg& box) { return std::clamp<int>(box.candidateCount, 0, kRecgCandidates); }

BoxClass classOf(const Recg& box) {
  if (box.codes[0] >= 0x8141 && box.codes[0] <= 0x8144) return BoxClass::Mark;
  // Any candidate may make the box a digit, so one whose first reading is a letter still joins its
  // run.
  for (int i = 0; i < candidateCountOf(box); ++i) {
    if (isFullWidthDigitCode(box.codes[i])) return BoxClass::Digit;
  }
  return BoxClass::Other;
}

// Signs and units that may stand in a line of amounts.
bool isNumberSymbol(std::uint16_t c) {
  switch (c) {
    case 0x817B:  // ＋
    case 0x817C:  // －
    case 0x818F:  // ￥
    case 0x8190:  // ＄
    case 0x8192:  // ￡
    case 0x8193:  // ％
    case 0x8197:  // ＠
    case 0x81AA:  // ↑
    case 0x81AB:  // ↓
      return true;
    default:
      return c >= 0x81A2 && c <= 0x81A5;  // △▲▽▼
  }
}

bool isNumberLine(Recg* list) {
  for (Recg* r = list->next; r != list; r = r->next) {
    if (classOf(*r) == BoxClass::Other && !isNumberSymbol(r->codes[0])) return false;
  }
  return true;
}

// Digit groups that are not three long, counted from the first mark on.
int groupDeviations(Recg* first, Recg* end, bool* hasMark) {
  int deviations = 0;
  int digits = 0;
  *hasMark = false;
  for (Recg* r = first; r != end; r = r->next) {
    if (classOf(*r) == BoxClass::Mark) {
      if (*hasMark && digits != 3) ++deviations;
      *hasMark = true;
      digits = 0;
    } else if (*hasMark) {
      ++digits;
    }
  }
  if (*hasMark && digits != 3) ++deviations;
  return deviations;
}

// The marks of the run first..end (exclusive): a comma before exactly three
// digits, a period before the digits that end the run.
void normalizeRun(Recg* first, Recg* end, int length) {
  if (length <= 2) return;
  bool hasMark = false;
  // Up to two odd groups are tolerated: in 1、234，56 only the last group deviates, so the count is
  // 1 and the run is rewritten. Digits before the first mark are not counted.
  if (groupDeviations(first, end, &hasMark) >= 3 || !hasMark) return;
  for (Recg* mark = first; mark != end; mark = mark->next) {
    if (classOf(*mark) != BoxClass::Mark) continue;
    int digits = 0;
    Recg* r = mark->next;
    for (; r != end && classOf(*r) == BoxClass::Digit; r = r->next) ++digits;
    // In 1、234，56 the first mark has three digits behind it and becomes a comma; the second has
    // two that reach the end and becomes a period. A mark without digits behind it, or before an
    // odd group in the middle, stays as read.
    if (digits == 3) {
      setFirstCode(mark, kComma);
    } else if (digits > 0 && r == end) {
      setFirstCode(mark, kPeriod);
    }
  }
}

void fixLine(Recg* list) {
  Recg* r = list->next;
  while (r != list) {
    if (classOf(*r) != BoxClass::Digit) {
      r = r->next;
      continue;
    }
    Recg* first = r;
    int length = 0;
    // A sign is Other and ends the run; r then stands on it, or on the head, where the outer loop
    // goes on.
    while (r != list && classOf(*r) != BoxClass::Other) {
      r = r->next;
      ++length;
    }
    normalizeRun(first, r, length);
  }
}

}  // namespace

void setFirstCode(Recg* box, std::uint16_t code) {
  if (box == nullptr || box->codes[0] == code) return;
  const int count = candidateCountOf(*box);
  for (int i = 1; i < count; ++i) {
    if (box->codes[i] != code) continue;
    std::swap(box->codes[0], box->codes[i]);
    std::swap(box->distances[0], box->distances[i]);
    std::swap(box->flags[0], box->flags[i]);
    return;
  }
  // Runs from the end so that each slot is copied before it is overwritten.
  for (int i = kRecgCandidates - 1; i > 0; --i) {
    box->codes[i] = box->codes[i - 1];
    box->distances[i] = box->distances[i - 1];
    box->flags[i] = box->flags[i - 1];
  }
  box->codes[0] = code;
}

int fixDigitPunctuation(Fld* field) {
  if (field == nullptr || field->lines == nullptr) return 1;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    Recg* list = line->chosen;
    if (list == nullptr || list->next == list) break;
    if (isNumberLine(list)) fixLine(list);
  }
  return 1;
}
