// The result stream: the output state and the writers of groups and fields.

#include "engine/linerecog/result_stream.h"

#include <algorithm>
#include <optional>

#include "platform/base/half_width.h"
#include "engine/linerecog/line_color.h"
#include "platform/base/cp932.h"

namespace {

// Turns recognised fields into the caller's flat cell stream, going from group to field or table
// cell, then to line, then to recognised box. The cell and rectangle buffers and their counts sit
// in this one process-wide state, so successive groups append to each other until the state is
// filled anew. Each box goes through a skip test, a room test, an optional rectangle and a code
// conversion before its cell is stored. A full buffer sets the truncation flag, and kStreamFull
// travels back up the calls, with closing markers still written where a cell is left.
RecgOutputState outputState;

constexpr std::int16_t kFirstLanguageEuropean = 1;
constexpr std::int16_t kLastLanguageEuropean = 2000;
constexpr std::int16_t kLanguageEnglish = 1;
constexpr std::int16_t kLanguageJapaneseAlt = 99;
constexpr std::uint8_t kLineFeedPerBlock = 0;
constexpr std::uint8_t kLineFeedEveryLine = 1;
constexpr std::uint8_t kLineFeedNatural = 2;
constexpr std::int16_t kChineseConfidence = 10;
// Half-width conversion by list applies only to codes below this one, so kanji are not looked up.
constexpr std::uint16_t kFirstKanji = 0x889F;
constexpr int kMaxIndex = 32767;

bool isEuropean(const Fld& f) {
  return f.attr.language >= kFirstLanguageEuropean && f.attr.language <= kLastLanguageEuropean;
}

bool isPictureFld(const Fld& f) { return f.attr.code == kAreaCodePicture || f.attr.kind == kFldKindPicture; }

bool hasCells(const Fld& f) { return f.cells != nullptr && f.cells->next != f.cells; }

// A table field without cells fails this test and is written as an ordinary text field.
bool isTableFld(const Fld& f) { return f.attr.code == kAreaCodeAuto && f.attr.kind == kFldKindTable && hasCells(f); }

// Direction 4 (undecided) read from the shape: 1 when not wider than high.
std::uint8_t shapeDirection(const Fld& f) { return (f.x2 - f.x1) <= (f.y2 - f.y1) ? 1 : 0; }

// Keeps the low 16 bits, so a field counter of 40000 is stored as -25536. Rectangle indices stay
// exact as long as the capacity is at most 32767.
std::int16_t low16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// Shared edges count as inside, but a partial overlap does not: with a picture from x 100 to 200,
// a character from 195 to 205 is still written.
bool insideAny(const Recg& r, std::span<const quvel::Rect> pictures) {
  return std::any_of(pictures.begin(), pictures.end(), [&r](const quvel::Rect& p) {
    return r.x1 >= p.x1 && r.y1 >= p.y1 && r.x2 <= p.x2 && r.y2 <= p.y2;
  });
}

// Compared with the code as recognised, before outputCode converts it. The one-byte hyphen 0x2D is
// not among these codes.
bool isLineEndHyphen(std::uint16_t code) { return code == 0x815C || code == 0x815D || code == 0x817C; }

// The code of a ruby mark text: its first character; none for no text.
std::optional<std::uint16_t> rubyMarkCode(const char* text) {
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(text[0]);
  // The bytes 0x81 0x69 give 0x8169. When the text ends after the lead byte, text[1] is the
  // terminating zero, so the read stays inside the string.
  if (quvel::isSjisLeadByte(lead)) return static_cast<std::uint16_t>(lead * 256 + static_cast<std::uint8_t>(text[1]));
  return lead;
}

// Distance 0 is what insertCodeBox gives the markup boxes it links in. A box with the same code
// but another distance is therefore taken as ordinary text, not as a mark.
bool matchesMark(const Recg& r, std::optional<std::uint16_t> mark) {
  return mark && r.distances[0] == 0 && r.codes[0] == *mark;
}

// Zero or negative right and bottom edges are refused, as are reversed edges. A box one pixel wide
// or high passes, since equal edges are allowed.
bool hasUsableRect(const Recg& r) { return r.x2 > 0 && r.y2 > 0 && r.x2 >= r.x1 && r.y2 >= r.y1; }

// In every run of ruby lines only the last stays a ruby line.
void keepLastRubyLineOfRuns(TextLine* lines) {
  // Each line looks only at its successor, which is not changed yet, so one forward pass is
  // enough: small, small, small, ordinary becomes ordinary, ordinary, small, ordinary. The roles
  // are changed in the line records themselves and stay so after writing.
  for (TextLine* line = lines->next; line != lines; line = line->next) {
    if (line->lineRole == kLineRoleSmall && line->next != lines && line->next->lineRole == kLineRoleSmall) {
      line->lineRole = kLineRoleOrdinary;
    }
  }
}

// Holds references to the output state and the context, so both must outlive it. The Chinese mode
// is read once, at construction, and holds for the whole call.
class CellWriter {
 public:
  CellWriter(RecgOutputState& out, GroupWriteContext& context)
      : out_(out),
        context_(context),
        chinese_(context.recognition != nullptr && context.recognition->chineseMode() != 0) {}

  short writeGroup(Fld* first, int count);
  short writeFld(Fld& field, const Fld& outer);

 private:
  // Room for a cell of running text: two cells stay in reserve for the
  // cells that close a field under way. Records the cut when full.
  bool room();
  // The next cell, reserve included; null (and the cut recorded) at capacity.
  TextCell* nextCell();
  void putControl(std::uint8_t code, std::optional<std::int16_t> fieldNo = std::nullopt);
  void putMarker(const MarkerCell& marker);
  MarkerCell marker(std::uint8_t kind, std::uint16_t position, std::uint8_t direction) const;
  // Stores a rectangle under the next index; false when the buffer is full.
  bool storeRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  short writeTable(Fld& table);
  short writeTextFld(Fld& field);
  short writeLinelessFld(Fld& field);
  short writeLine(Fld& field, const Fld& outer, TextLine& line, bool lastLine, bool& rubyOpen);
  short writeRecg(Fld& field, const Fld& outer, const TextLine& line, Recg& r, bool lastRecg, bool& rubyOpen);
  void closeLine(const Fld& field, const TextLine& line, bool lastLine);
  bool skipRecg(const Fld& field, const TextLine& line, const Recg& r, bool lastRecg) const;
  std::uint16_t outputCode(const Fld& field, const TextLine& line, Recg& r) const;
  std::uint32_t letterColor(const Recg& r) const;

  RecgOutputState& out_;
  GroupWriteContext& context_;
  bool chinese_;
};

bool CellWriter::room() {
  // With a capacity of 10 this passes at a count of 8 and fails at 9, so after one ordinary cell
  // the last one is still free for a closing marker.
  if (out_.cellCount <= out_.cellCapacity - 2) return true;
  out_.truncated = true;
  return false;
}

// Checks only the real capacity, so separators and markers can use the cells that room() holds
// back. The count is raised here, so a caller that gets a cell must fill it.
TextCell* CellWriter::nextCell() {
  if (out_.cells == nullptr || out_.cellCount < 0 || out_.cellCount >= out_.cellCapacity) {
    out_.truncated = true;
    return nullptr;
  }
  return &out_.cells[out_.cellCount++];
}

void CellWriter::putControl(std::uint8_t code, std::optional<std::int16_t> fieldNo) {
  if (TextCell* cell = nextCell()) writeControlCell(*cell, code, fieldNo);
}

void CellWriter::putMarker(const MarkerCell& m) {
  if (TextCell* cell = nextCell()) writeMarkerCell(*cell, m);
}

MarkerCell CellWriter::marker(std::uint8_t kind, std::uint16_t position, std::uint8_t direction) const {
  return MarkerCell{kind, position, direction, low16(context_.fldCounter), std::nullopt};
}

bool CellWriter::storeRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // With a capacity of 10 the highest index stored is 8. The count is raised before the store,
  // which keeps entry 0 unused.
  if (out_.rects == nullptr || out_.rectCount < 0 || out_.rectCount + 1 > out_.rectCapacity - 2) {
    out_.truncated = true;
    return false;
  }
  out_.rects[++out_.rectCount] = CellRect{x1, y1, x2, y2};
  return true;
}

short CellWriter::writeGroup(Fld* first, int count) {
  Fld* field = first;
  for (int i = 0; i < count && field != nullptr; ++i, field = field->next) {
    if (isPictureFld(*field)) {
      // The counter is raised for pictures too, so the numbers in later markers still match the
      // field's place on the page.
      ++context_.fldCounter;
      continue;
    }
    if (!room()) return kStreamFull;
    const short result = isTableFld(*field) ? writeTable(*field) : writeTextFld(*field);
    if (result != kStreamWritten) return result;
  }
  return kStreamWritten;
}

short CellWriter::writeTable(Fld& table) {
  // Raised once for the whole table: the markers of all its cells carry the same running number.
  ++context_.fldCounter;
  for (Fld* cell = table.cells->next; cell != table.cells; cell = cell->next) {
    if (!room()) return kStreamFull;
    const short result = writeFld(*cell, table);
    // A row ends where the column number stops rising: for columns 1, 2, 3, 1 the third cell ends
    // its row, because the next column, 1, is not above 3.
    const bool rowEnds = cell->next == table.cells || cell->next->column <= cell->column;
    const std::uint8_t separator = out_.cellSeparator == kCellComma ? kCellComma : kCellTab;
    putControl(rowEnds ? std::uint8_t{kCellLineFeed} : separator);
    const bool undecided = cell->attr.direction == kDirectionUndecided;
    // The cell's line-end marker carries the index of its last rectangle.
    putMarker(marker(kCellLineEnd, static_cast<std::uint16_t>(out_.rectCount),
                     undecided ? 0 : cellDirectionCode(cell->attr.direction)));
    putMarker(marker(kCellFieldEnd, markerPosition(cell->fieldNo, cell->column),
                     undecided ? 0 : cellDirectionCode(table.attr.direction)));
    // Tested only after the separator and both markers, so a cell whose text was cut is still
    // closed if the buffer has cells left.
    if (result != kStreamWritten) return result;
  }
  return kStreamWritten;
}

short CellWriter::writeTextFld(Fld& field) {
  ++context_.fldCounter;
  const short result = writeFld(field, field);
  if (field.attr.direction == kDirectionUndecided) field.attr.direction = shapeDirection(field);
  // Written even when the text was cut, so the field's end can still be found in the stream. The
  // direction was settled just before, because the marker needs a decided one.
  putMarker(marker(kCellFieldEnd, markerPosition(field.fieldNo, field.column), cellDirectionCode(field.attr.direction)));
  return result;
}

short CellWriter::writeFld(Fld& field, const Fld& outer) {
  if (field.lines == nullptr) return writeLinelessFld(field);
  keepLastRubyLineOfRuns(field.lines);
  // Kept across the lines of the field, so ruby text opened on one line can be closed on a later
  // one.
  bool rubyOpen = false;
  for (TextLine* line = field.lines->next; line != field.lines; line = line->next) {
    if (line->chosen == nullptr) continue;
    const short result = writeLine(field, outer, *line, line->next == field.lines, rubyOpen);
    if (result != kStreamWritten) return result;
  }
  return kStreamWritten;
}

short CellWriter::writeLinelessFld(Fld& field) {
  // Without lines there are no character boxes, so the field's own rectangle stands for its
  // content. An automatic area gets nothing more here; other areas also get a line feed with the
  // field number and a line-end marker.
  if (!storeRect(field.x1, field.y1, field.x2, field.y2)) return kStreamFull;
  if (field.attr.code == kAreaCodeAuto) return kStreamWritten;
  if (!room()) return kStreamFull;
  putControl(kCellLineFeed, low16(context_.fldCounter));
  if (!room()) return kStreamFull;
  const std::uint8_t direction =
      field.attr.direction == kDirectionUndecided ? shapeDirection(field) : field.attr.direction;
  putMarker(marker(kCellLineEnd, markerPosition(1, 1), cellDirectionCode(direction)));
  return kStreamWritten;
}

short CellWriter::writeLine(Fld& field, const Fld& outer, TextLine& line, bool lastLine, bool& rubyOpen) {
  Recg* chosen = line.chosen;
  // The chosen box is the head of a circular list and holds no character. A line whose list is
  // empty writes no characters but is still closed below.
  for (Recg* r = chosen->next; r != chosen; r = r->next) {
    const short result = writeRecg(field, outer, line, *r, r->next == chosen, rubyOpen);
    if (result != kStreamWritten) return result;
  }
  if (!room()) return kStreamFull;
  closeLine(field, line, lastLine);
  return kStreamWritten;
}

bool CellWriter::skipRecg(const Fld& field, const TextLine& line, const Recg& r, bool lastRecg) const {
  if (insideAny(r, context_.pictures)) return true;
  // Drops the hyphen so that a word split over two lines is joined again. This applies only in the
  // mode where lines run on without line feeds, and only to the line's last box.
  if (lastRecg && field.attr.language == kLanguageEnglish && field.attr.recogLevel == kLineFeedPerBlock &&
      out_.hyphenJoin == 1 && isLineEndHyphen(r.codes[0])) {
    return true;
  }
  return line.lineRole == kLineRoleSmall && (r.codes[0] == 0x20 || r.codes[0] == kRecgNoCode);
}

short CellWriter::writeRecg(Fld& field, const Fld& outer, const TextLine& line, Recg& r, bool lastRecg,
                            bool& rubyOpen) {
  if (skipRecg(field, line, r, lastRecg)) return kStreamWritten;
  // Tested before the rectangle is stored, so a full cell buffer does not leave a rectangle that
  // no cell refers to.
  if (!room()) return kStreamFull;
  const bool rubyInsertion = field.attr.insertRuby == 1;
  // The start mark is tested before the rectangle is decided and the end mark after it, so both
  // marks count as ruby text and get index 0. Changing this order would give one of them a
  // rectangle.
  if (rubyInsertion && !rubyOpen && matchesMark(r, rubyMarkCode(out_.rubyStartMark))) rubyOpen = true;

  // Ruby text and its marks get no rectangle.
  std::int16_t rectIndex = 0;
  const bool rectStored = !rubyOpen && hasUsableRect(r);
  if (rectStored) {
    if (!storeRect(r.x1, r.y1, r.x2, r.y2)) return kStreamFull;
    // The sign tells the kinds of text apart: the fifth rectangle is stored as -5 for Chinese or
    // European text and as 5 otherwise. Readers need the absolute value to find the rectangle.
    rectIndex = (chinese_ || isEuropean(field)) ? low16(-out_.rectCount) : low16(out_.rectCount);
  }
  if (rubyInsertion && rubyOpen && matchesMark(r, rubyMarkCode(out_.rubyEndMark))) rubyOpen = false;

  CharacterCell c;
  c.code = outputCode(field, line, r);
  c.rectIndex = rectIndex;
  c.learned = static_cast<std::uint8_t>(r.learned);
  c.color = letterColor(r);
  c.attribute = static_cast<std::uint16_t>(r.attribute);
  c.confidence = chinese_ ? kChineseConfidence : static_cast<std::int16_t>(static_cast<std::int8_t>(r.confidence[0]));
  if (TextCell* cell = nextCell()) writeCharacterCell(*cell, c);

  // A vertical run inside a horizontal automatic area ends a line per character.
  if (field.attr.code == kAreaCodeAuto && field.attr.direction == kDirectionVertical &&
      outer.attr.direction == kDirectionHorizontal && !lastRecg) {
    // The last character is left out because the end of its line is marked by closeLine or, for a
    // table cell's last line, by writeTable.
    if (!room()) return kStreamFull;
    putMarker(marker(kCellLineEnd, markerPosition(1, 1), cellDirectionCode(kDirectionHorizontal)));
  }
  if (out_.confidences != nullptr && rectStored) {
    // Uses the index storeRect has just given out, so confidences run parallel to the rectangles.
    // Characters without a rectangle have no entry.
    out_.confidences[out_.rectCount] = cellConfidenceLevel(r.distances[0]);
  }
  return kStreamWritten;
}

std::uint16_t CellWriter::outputCode(const Fld& field, const TextLine& line, Recg& r) const {
  std::uint16_t code = r.codes[0];
  if (isEuropean(field)) {
    code = quvel::westernHalfWidth(code);
    // The converted code goes back into the box, so the record changes as well as the cell. The
    // listed conversion below changes only the returned code.
    r.codes[0] = code;
  } else if (!chinese_ && line.lineRole != kLineRoleSmall && out_.halfWidth != 0 && code < kFirstKanji) {
    // A missing list or a negative count becomes a length of 0, so the span does not reach past
    // the list.
    const std::size_t count = out_.halfWidthCodes ? static_cast<std::size_t>(std::max<std::int16_t>(out_.halfWidthCount, 0)) : 0;
    code = quvel::listedHalfWidth(code, std::span<const std::uint16_t>(out_.halfWidthCodes, count));
  }
  if (code == 0 || r.candidateCount == 0) code = kRecgNoCode;
  return code;
}

void CellWriter::closeLine(const Fld& field, const TextLine& line, bool lastLine) {
  // Only fields with column -1 get their line feeds here. The separators between table cells come
  // from writeTable.
  if (field.column == -1) {
    const std::uint8_t mode = field.attr.recogLevel;
    if (mode == kLineFeedEveryLine || lastLine) {
      putControl(lastLine ? out_.fieldSeparator : std::uint8_t{kCellLineFeed});
    } else if (mode == kLineFeedNatural && line.lineFeed == 1) {
      putControl(kCellLineFeed);
    }
  }
  // For a table cell, writeTable adds the last line-end marker itself, with the rectangle index in
  // it; a second one here would end the line twice.
  if (field.attr.code == kAreaCodeAuto && field.attr.oneField != 1 && lastLine) return;
  if (!room()) return;
  MarkerCell m = marker(kCellLineEnd, markerPosition(1, 1), cellDirectionCode(field.attr.direction));
  const bool japanese = field.attr.language == 0 || field.attr.language == kLanguageJapaneseAlt;
  m.lineEnd = (line.lineRole == kLineRoleSmall && japanese) ? kCellRubyLineEnd : 0;
  putMarker(m);
}

std::uint32_t CellWriter::letterColor(const Recg& r) const {
  return lineColorInRect(quvel::Rect{r.x1, r.y1, r.x2, r.y2}, context_.colorImage, context_.binaryImage);
}

// A negative capacity becomes 0, which makes the first write count as truncated. The upper limit
// lets both an index and its negative fit in 16 bits.
int clampCapacity(int capacity) { return std::clamp(capacity, 0, kMaxIndex); }

}  // namespace

RecgOutputState& recgOutputState() { return outputState; }

short writeGroupCells(Fld* first, int count, GroupWriteContext& context) {
  return CellWriter(outputState, context).writeGroup(first, count);
}

// Unlike writeGroupCells, this neither raises the field counter nor adds a field-end marker; both
// are left to the caller.
short writeFldCells(Fld* field, const Fld* outer, GroupWriteContext& context) {
  if (field == nullptr) return kStreamWritten;
  return CellWriter(outputState, context).writeFld(*field, outer ? *outer : *field);
}

void setInstantOutput(TextCell* cells, int cellCapacity, CellRect* rects, int rectCapacity, int showStopWindow,
                      const CharKindData* kinds) {
  // Starting from a fresh state clears everything not set below, including both counts, the
  // half-width list and the truncation flag.
  RecgOutputState s;
  s.cells = cells;
  s.cellCapacity = clampCapacity(cellCapacity);
  s.rects = rects;
  s.rectCapacity = clampCapacity(rectCapacity);
  s.cellSeparator = kCellTab;
  s.fieldSeparator = kCellLineFeed;
  s.halfWidth = 1;
  s.hyphenJoin = 0;
  s.altCharKind = 3;
  s.showStopWindow = static_cast<std::int16_t>(showStopWindow);
  if (kinds != nullptr) {
    s.charKindData = kinds->entries[0];
    // Only the pointers are kept, and the mark texts are read again while boxes are written, so
    // they must stay valid until writing ends. Entries 1 and 2 are the same texts that
    // moveRubyIntoLines puts around ruby.
    s.rubyStartMark = static_cast<const char*>(kinds->entries[1]);
    s.rubyEndMark = static_cast<const char*>(kinds->entries[2]);
  }
  outputState = s;
}

// Either pointer may be null when that count is not wanted. The rectangle count is also the
// highest index in use, because entry 0 is skipped.
void getInstantCounts(int* cellCount, int* rectCount) {
  if (cellCount) *cellCount = outputState.cellCount;
  if (rectCount) *rectCount = outputState.rectCount;
}

int GetRecgOutputTruncated() { return outputState.truncated ? 1 : 0; }
