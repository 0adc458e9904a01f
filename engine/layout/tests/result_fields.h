#pragma once
// Result fields for the tests of the post-steps: fields, lines and boxes
// built from rectangles.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/tests/record_test_util.h"
#include "records/text_line_list.h"

namespace layouttest {

using dorvane::test::Box;

inline void setBox(auto* r, const Box& b) {
  r->x1 = b[0];
  r->y1 = b[1];
  r->x2 = b[2];
  r->y2 = b[3];
}

// Appends a field of the kind and direction with the rectangle.
inline Fld* addField(Fld** list, const Box& b, std::uint8_t kind = kFldKindText, std::uint8_t direction = 0) {
  Fld* f = createFld(list);
  setBox(f, b);
  f->attr.kind = kind;
  f->attr.direction = direction;
  f->column = -1;
  return f;
}

// Appends a line with the boxes to the field; the line's rectangle is the
// union of the boxes unless one is given.
inline TextLine* addLine(Fld* field, const std::vector<Box>& boxes, const Box* rect = nullptr) {
  TextLine* line = createTextLine(&field->lines);
  line->recg = dorvane::test::makeRecgList(boxes);
  if (rect != nullptr) {
    setBox(line, *rect);
  } else {
    fitTextLineRect(line);
  }
  return line;
}

inline std::vector<Box> fieldBoxes(const Fld* list) {
  return dorvane::test::listValues(list, [](const Fld* f) { return Box{f->x1, f->y1, f->x2, f->y2}; });
}

// The rectangle of every line of the field.
inline std::vector<Box> lineBoxes(const Fld* field) {
  return dorvane::test::listValues(field->lines, [](const TextLine* l) { return Box{l->x1, l->y1, l->x2, l->y2}; });
}

// Frees a field list when the test ends.
struct FieldList {
  Fld* list = nullptr;
  ~FieldList() { freeFldList(&list); }
};

}  // namespace layouttest
