// Spaces inside recognised lines: the field driver, Japanese spaces, word
// spaces of full-width Latin words, and leading and trailing spaces.

#include "engine/linerecog/line_spaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/linerecog/english_spaces.h"
#include "engine/linerecog/latin_runs.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/linerecog_results.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "records/circular_list.h"
#include "records/recg_list.h"

namespace {

using dorvane::linerecog::kNoMemory;
// The setter stores only 0 or 1, which the test for 1 in insertBlancCode relies on. It is read
// afresh for each field, so a change counts from the next call.
int jpEnglishSpace = 1;

// Stands in for the measured gap in cell text. The vertical code uses the same fifth, written as
// height / 5.
constexpr int kCellTextGapPercent = 20;

// Result lists are circular with a head that holds no box, so an empty list is a head linked to
// itself.
bool hasBoxes(const Recg* list) { return list != nullptr && list->next != list; }
// Cuts toward zero; callers add a fraction first to choose where a count rounds up.
int truncated(double v) { return static_cast<int>(v); }

// The original neighbours of a result list, captured before spaces go in.
std::vector<Recg*> boxesOf(Recg* list) {
  // Holds pointers only; the boxes stay in the list. Walking `next` while inserting would take a
  // new space for the right neighbour and measure the next gap from it.
  std::vector<Recg*> boxes;
  for (Recg* r = list->next; r != list; r = r->next) boxes.push_back(r);
  return boxes;
}

// Up to `count` full-width spaces after `a` in the gap before `bStart`,
// along one axis: each `size` long from its start (ending at bStart - end
// gap when nearer), the first at `start`, the next `step` after the
// previous end; none more once bStart is within half a size of a space's
// end. `place` links one space over [from, to] after a box and returns it,
// or null when out of memory.
template <typename Place>
int spaceRun(Recg* a, int count, int start, int size, int step, int lastEnd, int bStart, Place place) {
  Recg* at = a;
  for (int i = 0; i < count; ++i) {
    // With start 120, size 20, step 4, lastEnd 159 and bStart 160, the first space is 120-140. The
    // second starts at 144 and is cut from 164 to 159, and then the run stops because 160 is below
    // 159 + 10.
    const int end = std::min(start + size, lastEnd);
    // Each space is linked after the previous one, which keeps the list in reading order.
    at = place(at, start, end);
    if (at == nullptr) return kNoMemory;
    if (bStart < end + size / 2) break;
    start = end + step;
  }
  return 1;
}

// Horizontal placement over the line's rows.
auto rowsOf(const TextLine& line, std::int16_t attribute) {
  return [&line, attribute](Recg* at, int x1, int x2) -> Recg* {
    // insertSpaceBox links directly behind `at`, so on success `at->next` is the new space. The
    // line is captured by reference and must outlive the returned function.
    return insertSpaceBox(at, x1, line.y1, x2, line.y2, attribute) == 1 ? at->next : nullptr;
  };
}

// Vertical placement over the line's columns.
auto columnsOf(const TextLine& line, std::int16_t attribute) {
  return [&line, attribute](Recg* at, int y1, int y2) -> Recg* {
    return insertSpaceBox(at, line.x1, y1, line.x2, y2, attribute) == 1 ? at->next : nullptr;
  };
}

// In Shift-JIS these are the ideographic comma and full stop and their full-width Latin forms.
bool isLatinSpacingMark(std::uint16_t c) { return c >= 0x8141 && c <= 0x8144; }

// Whether a word space may stand between a and b.
bool latinPair(std::uint16_t a, std::uint16_t b) {
  // The test is not symmetric: a mark counts only on the left, before a Latin letter. Two digits,
  // or a mark and a digit, never take a word space.
  const bool latinA = isFullWidthLatinCode(a);
  const bool latinB = isFullWidthLatinCode(b);
  return ((latinA || isLatinSpacingMark(a)) && latinB) || (latinA && isFullWidthDigitCode(b)) ||
         (isFullWidthDigitCode(a) && latinB);
}

// Base gap of word spaces: twice the mean gap inside Latin words, or the
// line's gap statistics bounded by the thresholds.
int latinBaseGap(const std::vector<Recg*>& boxes, const TextLine& line, const CPICT_INFO* image) {
  std::vector<int> gaps;
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    if (isFullWidthLatinCode(boxes[i]->codes[0]) && isFullWidthLatinCode(boxes[i + 1]->codes[0])) {
      // Overlapping boxes count as gap 0, so they cannot pull the mean below zero.
      gaps.push_back(std::max(0, boxes[i + 1]->x1 - boxes[i]->x2 - 1));
    }
  }
  const int width = line.stdWidth;
  if (gaps.empty()) {
    int base = hRecgPercentOf(kHLatinSpaceBase, line.stdGap);
    const int dpi = image != nullptr ? image->workResolution : 0;
    // Without an image dpi is 0 and this bound drops out; at 300 dpi it is 6 pixels. The upper
    // bound is applied last and so wins over both lower ones.
    base = std::max(base, std::max(hRecgPercentOf(kHLatinSpaceMin, width), truncated(dpi * 0.02)));
    return std::min(base, hRecgPercentOf(kHLatinSpaceMax, width));
  }
  double mean = 0;
  for (int g : gaps) mean += g;
  mean /= static_cast<double>(gaps.size());
  double inside = 0;
  int count = 0;
  for (int g : gaps) {
    // Keeps wide gaps between words out of the mean. Gaps 2, 3, 2, 3, 20 have mean 6; the band 2
    // to 10 drops the 20, the mean becomes 2.5 and the result is 5.
    if (g >= mean - 4 && g <= mean + 4) {
      inside += g;
      ++count;
    }
  }
  // When no gap lies in the band, as with 0 and 20, the plain mean stands.
  if (count > 0) mean = inside / count;
  return truncated(2 * mean + 0.5);
}

int wordSpaceFloor(const TextLine& line) {
  int h = truncated(line.stdWidth / 7.0 + 0.5);
  // With width 70 and stdGap 8, the rounded seventh 10 is capped to 8 and the result is 11. The
  // lower limit of 5 makes the smallest possible result 7.
  h = std::max(std::min<int>(h, line.stdGap), 5);
  return truncated(h * 1.4 + 0.5);
}

// Whether a dotted separator of the list that the field's switches choose
// crosses the field.
bool crossedByDottedSeparator(const Fld& field, const LayoutFlds* flds) {
  if (flds == nullptr || field.attr.code != kAreaCodeAuto) return false;
  if (field.attr.ignoreDottedSeparators != 0) return false;
  const bool vertical = field.attr.direction != 0;
  const bool smallText = field.attr.checkSmallText != 0;
  const Fld* list = flds->list[!vertical && !smallText ? kLayoutVSeparators : kLayoutHSeparators];
  if (list == nullptr) return false;
  for (const Fld* s = list->next; s != list; s = s->next) {
    if ((s->attr.kind & kSeparatorDotted) == 0) continue;
    // Edges are inclusive, so a separator that only touches the field's border counts as crossing
    // it.
    if (s->x1 <= field.x2 && s->x2 >= field.x1 && s->y1 <= field.y2 && s->y2 >= field.y1) return true;
  }
  return false;
}

int insertLineSpaces(const Fld& field, TextLine& line, CPICT_INFO* image) {
  if (!hasBoxes(line.chosen)) return 1;
  if (field.attr.direction != 0) {
    // Inner spaces come before leading ones. In the other order the leading spaces would be in the
    // list already and be taken for characters when gaps are measured.
    const int result = insertJapaneseSpacesV(&line, field.attr.kind);
    return result != 1 ? result : insertLeadingSpacesV(&line, &field);
  }
  const int result =
      isEnglishFld(field) ? insertEnglishSpaces(&line, image) : insertJapaneseSpaces(&line, image, field.attr.kind);
  return result != 1 ? result : insertLeadingSpaces(&line, &field);
}

// Count of spaces for `room` pixels at `pitch`, or 0 without a pitch.
int pitchesIn(int room, int pitch) { return pitch > 0 ? truncated(static_cast<double>(room) / pitch + 0.2) : 0; }

}  // namespace

int SetJpEnglishSpace(int on) {
  jpEnglishSpace = on != 0 ? 1 : 0;
  return jpEnglishSpace;
}

int GetJpEnglishSpace() { return jpEnglishSpace; }

// A European flag other than 0 or 1 is never English, whatever the language code.
bool isEnglishFld(const Fld& field) {
  return field.attr.european == 1 || (field.attr.european == 0 && field.attr.language == 1);
}

int insertSpaceBox(Recg* after, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int16_t attribute) {
  Recg* box = allocRecg();
  // Nothing has been linked yet, so a failed allocation leaves the list as it was.
  if (box == nullptr) return kNoMemory;
  box->x1 = x1;
  box->y1 = y1;
  box->x2 = x2;
  box->y2 = y2;
  box->codes[0] = kRecgNoCode;
  box->candidateCount = 1;
  box->attribute = attribute;
  dorvane::listLinkAfter(after, box);
  return 1;
}

bool meanGap(const Recg* list, int limit, double* mean) {
  std::vector<int> gaps;
  // Stops at the last box, which has no right neighbour; a list of one box yields no gaps and the
  // result is false.
  for (const Recg* r = list->next; r != list && r->next != list; r = r->next) {
    gaps.push_back(std::max(0, r->next->x1 - r->x2 - 1));
  }
  double sum = 0;
  double squares = 0;
  int count = 0;
  for (int g : gaps) {
    // The limit keeps character-sized gaps out of the statistics. Gaps 2, 4, 3, 30 with limit 20
    // give mean 3 and deviation about 0.8, so the second pass keeps the first three.
    if (g > limit) continue;
    sum += g;
    squares += static_cast<double>(g) * g;
    ++count;
  }
  if (count == 0) return false;
  const double m = sum / count;
  // Rounding can make the variance of equal gaps slightly negative, which the square root could
  // not take.
  const double s = std::sqrt(std::max(0.0, squares / count - m * m));
  double inside = 0;
  int kept = 0;
  for (int g : gaps) {
    if (g >= m - 2 * s && g <= m + 2 * s) {
      inside += g;
      ++kept;
    }
  }
  if (kept == 0) return false;
  *mean = inside / kept;
  return true;
}

int insertJapaneseSpaces(TextLine* line, const CPICT_INFO* image, int fieldKind) {
  if (line == nullptr || !hasBoxes(line->chosen)) return 1;
  const int width = line->stdWidth;
  int gap = line->stdGap;
  if (fieldKind == kFldKindCellText) {
    // Such narrow cell text gets no spaces at all, since the word-space pass is skipped too.
    if (width < 5) return 1;
    gap = width * kCellTextGapPercent / 100;
  } else if (double m = 0; meanGap(line->chosen, width, &m)) {
    // When meanGap finds no usable gap, the line's stdGap stays in force.
    gap = truncated(m + 0.5);
  }
  const std::vector<Recg*> boxes = boxesOf(line->chosen);
  const int pitch = width + gap;
  for (std::size_t i = 0; i + 1 < boxes.size() && pitch > 0; ++i) {
    const Recg& a = *boxes[i];
    const Recg& b = *boxes[i + 1];
    const int d = b.x1 - a.x1 - width + 1;
    // With width 20, gap 4, a at 100-119 and b at 148, d is 29 and 29 / 24 + 0.4 gives one space.
    int k = truncated(static_cast<double>(d) / pitch + 0.4);
    if (a.x2 + (k - 1) * d + gap >= b.x1) k = truncated(static_cast<double>(d - gap) / pitch + 0.4);
    // A box wider than the standard width inflates d. With a at 100-130 and b at 135, d is 16 and
    // k would be 1 although the boxes nearly touch.
    if (b.x1 - a.x2 + 1 < pitch) k = 0;
    const int result = spaceRun(boxes[i], k, a.x2 + gap, width, gap, b.x1 - 1, b.x1, rowsOf(*line, 0));
    if (result != 1) return result;
  }
  // This pass takes its own snapshot, including the spaces just placed, so words already parted by
  // one are no longer neighbours.
  return insertLatinWordSpaces(image, line);
}

int insertLatinWordSpaces(const CPICT_INFO* image, TextLine* line) {
  if (line == nullptr || !hasBoxes(line->chosen)) return 1;
  const std::vector<Recg*> boxes = boxesOf(line->chosen);
  const int threshold = std::max(latinBaseGap(boxes, *line, image), wordSpaceFloor(*line));
  // Word spaces cover only the middle half of the line's height, unlike the full-height character
  // spaces.
  const int quarter = (line->y2 - line->y1 + 1) / 4;
  bool spacedBefore = false;
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    const Recg& a = *boxes[i];
    const Recg& b = *boxes[i + 1];
    const int before = i == 0 ? b.x1 - a.x2 : a.x1 - boxes[i - 1]->x2;
    bool spaced = false;
    if (latinPair(a.codes[0], b.codes[0])) {
      const int u = b.x1 - a.x2 + 1;
      // The gap must also stand out from the one before a: after a gap of 3 it needs 8. That test
      // is waived when the gap before a was itself spaced, or a one-letter word would lose the
      // space on its right.
      spaced = u >= threshold && a.x2 + 1 < b.x1 - 1 && (spacedBefore || u >= 2 * before + 2);
    }
    if (spaced && insertSpaceBox(boxes[i], a.x2 + 1, line->y1 + quarter, b.x1 - 1, line->y2 - quarter, 0) != 1) {
      return kNoMemory;
    }
    spacedBefore = spaced;
  }
  return 1;
}

int insertLeadingSpaces(TextLine* line, const Fld* field) {
  if (line == nullptr || field == nullptr || !hasBoxes(line->chosen)) return 1;
  const Recg* first = line->chosen->next;
  const int room = first->x1 - field->x1 + 1;
  if (room < line->stdWidth) return 1;
  // The count rounds up only in the last fifth of a pitch: at pitch 28, room 106 gives 3 and room
  // 110 gives 4.
  const int k = pitchesIn(room, field->charGap + field->charWidth);
  if (k <= 0) return 1;
  // Moved before the boxes are made, so the line keeps the new edge even if memory runs out.
  line->x1 = field->x1;
  const std::int16_t attribute = isEnglishFld(*field) ? kSpaceMarked : 0;
  // Starting from the list head puts the spaces ahead of the first character.
  return spaceRun(line->chosen, k, field->x1, field->charWidth, field->charGap, first->x1 - field->charGap, first->x1,
                  rowsOf(*line, attribute));
}

int insertTrailingSpaces(TextLine* line, const Fld* field) {
  if (line == nullptr || field == nullptr || !hasBoxes(line->chosen)) return 1;
  Recg* last = line->chosen->prev;
  const int room = field->x2 - last->x2 - 1;
  if (room < line->stdWidth) return 1;
  const int k = pitchesIn(room, field->charGap + field->charWidth);
  if (k <= 0) return 1;
  line->x2 = field->x2;
  // The run starts right after the last box with no character gap between, and its spaces end at
  // least charGap short of the field's edge.
  return spaceRun(last, k, last->x2 + 1, field->charWidth, field->charGap, field->x2 - field->charGap, field->x2,
                  rowsOf(*line, kSpaceMarked));
}

int insertJapaneseSpacesV(TextLine* line, int fieldKind) {
  if (line == nullptr || !hasBoxes(line->chosen)) return 1;
  const int height = line->stdHeight;
  const int gap = fieldKind == kFldKindCellText ? height / 5 : line->stdGap;
  const int pitch = gap + height;
  const std::vector<Recg*> boxes = boxesOf(line->chosen);
  for (std::size_t i = 0; i + 1 < boxes.size() && pitch > 0; ++i) {
    const Recg& a = *boxes[i];
    const Recg& b = *boxes[i + 1];
    // A gap below one pitch gets nothing; otherwise the count rounds at one half, not at 0.4 as in
    // horizontal lines.
    const int k = b.y1 - a.y2 + 1 < pitch ? 0 : truncated(static_cast<double>(b.y1 - a.y1 - height + 1) / pitch + 0.5);
    // The last space ends a full gap before b, where the horizontal run may reach the pixel next
    // to it.
    const int result = spaceRun(boxes[i], k, a.y2 + gap, height, gap, b.y1 - gap, b.y1, columnsOf(*line, 0));
    if (result != 1) return result;
  }
  return 1;
}

int insertLeadingSpacesV(TextLine* line, const Fld* field) {
  if (line == nullptr || field == nullptr || !hasBoxes(line->chosen)) return 1;
  const Recg* first = line->chosen->next;
  const int room = first->y1 - field->y1 + 1;
  if (room < line->stdHeight) return 1;
  const int k = pitchesIn(room, field->charGap + field->charHeight);
  if (k <= 0) return 1;
  line->y1 = field->y1;
  return spaceRun(line->chosen, k, field->y1, field->charHeight, field->charGap, first->y1 - field->charGap, first->y1,
                  columnsOf(*line, 0));
}

int insertBlancCode(Fld* field, CPICT_INFO* image, LayoutFlds* flds) {
  if (field == nullptr || field->lines == nullptr) return 1;
  TextLine* lines = field->lines;
  // Done before every later return, so the work lists go even when no spaces are wanted.
  for (TextLine* line = lines->next; line != lines; line = line->next) freeRecgList(&line->recg);
  // Runs ahead of the outputSpaces test, so that switch does not turn it off.
  if (jpEnglishSpace == 1 && field->attr.european == 0) {
    const int result = spaceLatinRuns(field, image);
    if (result != 1) return result;
  }
  if (field->attr.outputSpaces == 0) return 1;
  if (crossedByDottedSeparator(*field, flds)) return 1;
  for (TextLine* line = lines->next; line != lines; line = line->next) {
    if (field->attr.insertRuby == 1 && line->lineRole == kLineRoleSmall) continue;
    const int result = insertLineSpaces(*field, *line, image);
    // The first failure ends the field; earlier lines keep their spaces and later ones get none.
    if (result != 1) return result;
  }
  return 1;
}
