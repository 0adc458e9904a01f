#pragma once
// Helpers of the result-stream tests: fields with lines of chosen boxes built
// from UTF-8 text, caller buffers with untouched guard bytes, and a reading
// of a cell stream as text with its separators and markers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/linerecog/result_stream.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/base/cp932.h"

namespace linerecog::test {

inline constexpr std::uint8_t kUntouched = 0xEE;

// The Shift-JIS codes of UTF-8 text, one per character.
inline std::vector<std::uint16_t> sjisCodes(std::string_view utf8) {
  const std::string sjis = quvel::utf8ToCp932(utf8).value();
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    if (quvel::isSjisLeadByte(b) && i + 1 < sjis.size()) {
      codes.push_back(static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(sjis[++i])));
    } else {
      codes.push_back(b);
    }
  }
  return codes;
}

inline std::uint16_t sjis(std::string_view utf8) { return sjisCodes(utf8).at(0); }

// Appends a line of boxes, one per character, 20 pixels apart on row y;
// each box read with distance `distance`.
inline TextLine* addLine(Fld* field, std::string_view utf8, std::int32_t y = 100, std::uint16_t distance = 500) {
  TextLine* line = createTextLine(&field->lines);
  std::int32_t x = 10;
  for (const std::uint16_t code : sjisCodes(utf8)) {
    Recg* r = createRecg(&line->chosen);
    r->x1 = x;
    r->y1 = y;
    r->x2 = x + 15;
    r->y2 = y + 15;
    r->codes[0] = code;
    r->distances[0] = distance;
    r->candidateCount = 1;
    x += 20;
  }
  return line;
}

// A field appended to `list`: area code, kind, rectangle, field number,
// column -1, horizontal.
inline Fld* addField(Fld** list, std::uint8_t code = kAreaCodeText, std::uint8_t kind = kFldKindText) {
  Fld* f = createFld(list);
  f->attr.code = code;
  f->attr.kind = kind;
  f->x1 = 10;
  f->y1 = 20;
  f->x2 = 400;
  f->y2 = 60;
  f->fieldNo = numberOfFlds(*list);
  f->column = -1;
  return f;
}

// Caller buffers: `capacity` entries plus guard entries, all untouched bytes.
struct Buffers {
  std::vector<TextCell> cells;
  std::vector<CellRect> rects;
  std::vector<std::uint8_t> confidences;
  static constexpr int kGuard = 8;

  Buffers(int cellCapacity, int rectCapacity)
      : cells(cellCapacity + kGuard), rects(rectCapacity + kGuard), confidences(rectCapacity + kGuard, kUntouched) {
    std::memset(cells.data(), kUntouched, cells.size() * sizeof(TextCell));
    std::memset(rects.data(), kUntouched, rects.size() * sizeof(CellRect));
    RecgOutputState s;
    s.cells = cells.data();
    s.cellCapacity = cellCapacity;
    s.rects = rects.data();
    s.rectCapacity = rectCapacity;
    recgOutputState() = s;
  }

  std::vector<TextCellFields> written() const {
    return readTextCells(std::span<const TextCell>(cells.data(), recgOutputState().cellCount));
  }
};

// The stream as text: characters as UTF-8, tab and line feed as \t and \n,
// a comma cell as ",", markers as <L> and <F>.
inline std::string streamText(const std::vector<TextCellFields>& cells) {
  std::string out;
  for (const TextCellFields& c : cells) {
    switch (c.sort) {
      case TextCellSort::LineEnd:
        out += "<L>";
        break;
      case TextCellSort::FieldEnd:
        out += "<F>";
        break;
      case TextCellSort::Control:
        out += static_cast<char>(c.code);
        break;
      case TextCellSort::Character: {
        std::string sjis;
        if (c.code > 0xFF) sjis += static_cast<char>(c.code >> 8);
        sjis += static_cast<char>(c.code & 0xFF);
        out += quvel::cp932ToUtf8(sjis, quvel::Unconvertible::Replace).value_or("?");
        break;
      }
    }
  }
  return out;
}

// Keeps the output state of a test apart from others.
class StreamTest : public ::testing::Test {
 protected:
  ~StreamTest() override {
    recgOutputState() = RecgOutputState{};
    freeFldList(&fields_);
  }

  Fld* fields_ = nullptr;  // freed at the end
  GroupWriteContext context_;
};

}  // namespace linerecog::test
