#pragma once
// Recognised lines for the tests of the text steps after line recognition:
// lines whose result lists hold boxes with one code each.

#include <cstdint>
#include <new>
#include <vector>

#include "engine/linerecog/fixtures/test_lines.h"
#include "records/recg_list.h"

namespace dorvane::testing {

struct CodeBox {
  quvel::Rect rect;
  std::uint16_t code;
};

// Appends a line with the rectangle and a result list of the boxes (an empty
// list for none); the work list stays null.
inline TextLine* addResultLine(TestField& field, const quvel::Rect& rect, const std::vector<CodeBox>& boxes) {
  TextLine* line = field.addLine(rect, {});
  for (const CodeBox& b : boxes) {
    Recg* r = createRecg(&line->chosen);
    if (r == nullptr) throw std::bad_alloc();
    r->x1 = b.rect.x1;
    r->y1 = b.rect.y1;
    r->x2 = b.rect.x2;
    r->y2 = b.rect.y2;
    r->codes[0] = b.code;
    r->distances[0] = 500;
    r->candidateCount = 1;
  }
  if (line->chosen == nullptr) {  // an empty result list: a bare sentinel
    if (createRecg(&line->chosen) == nullptr) throw std::bad_alloc();
    freeRecgBp(line->chosen->next);
  }
  return line;
}

// A field 0..999 across and down with 40-pixel characters 4 apart.
inline void setCharModel(TestField& field) {
  field->x1 = 0;
  field->y1 = 0;
  field->x2 = 999;
  field->y2 = 999;
  field->charWidth = 40;
  field->charHeight = 40;
  field->charGap = 4;
}

// A row of boxes `width` wide from x = `x`, one per code, `gap` apart, on
// rows y1..y2.
inline std::vector<CodeBox> boxRow(int x, int y1, int y2, int width, int gap, const std::vector<std::uint16_t>& codes) {
  std::vector<CodeBox> boxes;
  for (std::uint16_t c : codes) {
    boxes.push_back({{x, y1, x + width - 1, y2}, c});
    x += width + gap;
  }
  return boxes;
}

// The first codes of the line's result list, in order.
inline std::vector<std::uint16_t> resultCodes(const TextLine* line) {
  std::vector<std::uint16_t> codes;
  if (line->chosen == nullptr) return codes;
  for (const Recg* r = line->chosen->next; r != line->chosen; r = r->next) codes.push_back(r->codes[0]);
  return codes;
}

// The boxes of the line's result list, in order.
inline std::vector<const Recg*> resultBoxes(const TextLine* line) {
  std::vector<const Recg*> boxes;
  if (line->chosen == nullptr) return boxes;
  for (const Recg* r = line->chosen->next; r != line->chosen; r = r->next) boxes.push_back(r);
  return boxes;
}

}  // namespace dorvane::testing
