// European fields read line by line into text cells.

#include "platform/dunmarl/group_reader.h"

#include <algorithm>
#include <vector>

#include "platform/ferrisk/box_image.h"

namespace quvel::dunmarl {
namespace {

constexpr std::uint8_t kUnknownLetter = '?';
constexpr std::uint8_t kSpace = ' ';
// Confidence levels of letters: 1 (least sure) to 8, as the engine's own
// confidence array counts them.
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 8;

std::int16_t confidenceLevel(float percent) {
  const float p = std::clamp(percent, 0.0f, 100.0f);
  return static_cast<std::int16_t>(kLowestLevel + static_cast<int>(p * (kHighestLevel - kLowestLevel) / 100.0f));
}

bool isHyphen(char32_t c) { return c == U'-' || c == U'\u2010' || c == U'\u2011' || c == U'\u00AD'; }

// Vertical fields are read turned a quarter turn; an undecided field is
// vertical when it is not wider than tall.
bool isVertical(const Fld& f) {
  const int d = f.attr.direction;
  if (d == kDirectionUndecided) return f.x2 - f.x1 <= f.y2 - f.y1;
  return d == kDirectionVertical || d == kDirectionDecidedVertical;
}

std::uint8_t directionOf(const Fld& f) {
  if (f.attr.direction == kDirectionUndecided) return cellDirectionCode(isVertical(f) ? 1 : 0);
  return cellDirectionCode(f.attr.direction);
}

std::uint16_t twoBytes(std::int32_t first, std::int32_t second) {
  return static_cast<std::uint16_t>((first & 0xFF) | ((second & 0xFF) << 8));
}

// The part of the page read for a line. The layout's line box holds the
// line's main components; accents standing above capitals and parts of
// descenders may lie outside it, so the box grows across the line (by a
// third of its height above, a sixth below, and as much along it) without
// reaching into the field's neighbouring lines.
// `head` is the sentinel of the field's line list.
Rect readingBox(const TextLine& line, const TextLine* head, bool vertical) {
  const TextLine* before = line.prev != head ? line.prev : nullptr;
  const TextLine* after = line.next != head ? line.next : nullptr;
  Rect r{line.x1, line.y1, line.x2, line.y2};
  if (!vertical) {
    const int h = line.y2 - line.y1 + 1;
    r.y1 -= h / 3;
    r.y2 += h / 6;
    r.x1 -= h / 3;
    r.x2 += h / 3;
    if (before != nullptr && before->y2 < line.y1) r.y1 = std::max(r.y1, before->y2 + 1);
    if (after != nullptr && after->y1 > line.y2) r.y2 = std::min(r.y2, after->y1 - 1);
  } else {
    // Vertical lines run top to bottom, right to left.
    const int w = line.x2 - line.x1 + 1;
    r.x1 -= w / 6;
    r.x2 += w / 3;
    r.y1 -= w / 3;
    r.y2 += w / 3;
    if (before != nullptr && before->x1 > line.x2) r.x2 = std::min(r.x2, before->x1 - 1);
    if (after != nullptr && after->x2 < line.x1) r.x1 = std::max(r.x1, after->x2 + 1);
  }
  return r;
}

// The letters and word spaces of one line. False when the buffers are full.
bool writeLineText(const GroupReading& r, const TextLine& line, const TextLine* head, bool vertical, bool dropHyphen,
                   CellWriter& w) {
  const ferrisk::BoxPicture picture = ferrisk::cutBoxPicture(r.page, readingBox(line, head, vertical), vertical);
  const std::vector<ferrisk::ReadWord> words = r.reader.read(picture, ferrisk::PictureLayout::Line);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0 && !w.character(kSpace, nullptr, 0)) return false;
    const std::vector<ferrisk::ReadLetter>& letters = words[i].letters;
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const ferrisk::ReadLetter& letter = letters[k];
      const ferrisk::LetterChoice& best = letter.choices.front();
      const bool lastOfLine = i + 1 == words.size() && k + 1 == letters.size();
      if (dropHyphen && lastOfLine && isHyphen(best.code)) continue;
      const Rect rect = ferrisk::pictureRectToPage(picture, letter.left, letter.top, letter.right, letter.bottom);
      std::uint8_t code = r.codePage.fromUnicode(best.code);
      std::int16_t confidence = confidenceLevel(best.confidence);
      if (code == 0) {
        code = kUnknownLetter;
        confidence = kRejectedConfidence;
      }
      if (!w.character(code, &rect, confidence)) return false;
    }
  }
  return true;
}

// The lines of a field (or a table cell) and their line ends; `reading`
// null writes the line ends alone.
void writeFieldLines(const GroupReading* reading, const Fld& f, CellWriter& w, std::int32_t fldCounter) {
  const std::uint8_t direction = directionOf(f);
  const std::uint16_t lineEnd = twoBytes(1, 1);
  if (f.lines == nullptr || f.lines->next == f.lines) {
    if (f.attr.code == kAreaCodeAuto) return;
    w.control(kLineFeedCode);
    w.marker(kLineEndMarker, lineEnd, direction, fldCounter);
    return;
  }
  const bool vertical = isVertical(f);
  const int lineFeedMode = f.attr.recogLevel;
  for (const TextLine* l = f.lines->next; l != nullptr && l != f.lines; l = l->next) {
    const bool last = l->next == f.lines;
    if (reading != nullptr && !w.full()) {
      const bool dropHyphen = reading->hyphenJoin && lineFeedMode == 0;
      writeLineText(*reading, *l, f.lines, vertical, dropHyphen, w);
    }
    const bool cell = f.column != -1;
    if (!cell && (lineFeedMode == 1 || last || (lineFeedMode == 2 && l->lineFeed == 1))) w.control(kLineFeedCode);
    if (!(f.attr.code == kAreaCodeAuto && f.attr.oneField != 1 && last))
      w.marker(kLineEndMarker, lineEnd, direction, fldCounter);
  }
}

void writeTable(const GroupReading* reading, const Fld& table, CellWriter& w, std::int32_t fldCounter) {
  const std::uint8_t direction = directionOf(table);
  for (const Fld* c = table.cells->next; c != nullptr && c != table.cells; c = c->next) {
    writeFieldLines(reading, *c, w, fldCounter);
    const bool newRow = c->next == table.cells || c->next->column <= c->column;
    w.control(newRow ? kLineFeedCode : kTabCode);
    w.marker(kLineEndMarker, w.rectCount(), directionOf(*c), fldCounter);
    w.marker(kFieldEndMarker, twoBytes(c->fieldNo, c->column), direction, fldCounter);
  }
}

void writeField(const GroupReading* reading, const Fld& f, CellWriter& w, std::int32_t& fldCounter) {
  ++fldCounter;
  if (f.attr.code == kAreaCodePicture || f.attr.kind == kFldKindPicture) return;
  if (f.attr.kind == kFldKindTable && f.cells != nullptr && f.cells->next != f.cells) {
    writeTable(reading, f, w, fldCounter);
    return;
  }
  writeFieldLines(reading, f, w, fldCounter);
  w.marker(kFieldEndMarker, twoBytes(f.fieldNo, f.column), directionOf(f), fldCounter);
}

void writeFields(const GroupReading* reading, Fld* first, int count, CellWriter& w, std::int32_t& fldCounter) {
  Fld* f = first;
  for (int i = 0; i < count && f != nullptr; ++i, f = f->next) writeField(reading, *f, w, fldCounter);
}

}  // namespace

void readGroup(const GroupReading& reading, Fld* first, int count, CellWriter& writer, std::int32_t& fldCounter) {
  writeFields(&reading, first, count, writer, fldCounter);
}

void writeEmptyGroup(Fld* first, int count, CellWriter& writer, std::int32_t& fldCounter) {
  writeFields(nullptr, first, count, writer, fldCounter);
}

}  // namespace quvel::dunmarl
