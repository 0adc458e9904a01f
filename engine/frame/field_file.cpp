// The field file's format: its writer and its reader.

#include "engine/frame/field_file.h"

#include <cstring>
#include <limits>

#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/record_layouts.h"
#include "records/record_lists.h"
#include "records/text_line_list.h"
#include "platform/base/byte_order.h"

using quvel::ByteReader;
using quvel::ByteWriter;

namespace dorvane {
namespace {

// The lists of a layout in the order the file keeps them.
constexpr int kLayoutFileOrder[kLayoutLists] = {kLayoutFields, kLayoutHSeparators, kLayoutVSeparators, kLayoutAreas,
                                                kLayoutExtra};

// The field record is the stored Fld from offset 4 (after prev) to 138
// (before the four sub-list pointers), then four counts.
constexpr std::size_t kFldDataOffset = 4;
// Offsets 4 up to 138 make 134 bytes; with four 4-byte counts the record is 150 bytes long, which
// the assert below ties to kFieldRecordSize.
constexpr std::size_t kFldDataSize = 134;
static_assert(kFldDataSize + 4 * 4 == kFieldRecordSize);
// A header area: the stored Fld and the i16 child count.
constexpr std::size_t kHeaderAreaMinSize = kFldStoredSize + 2;

constexpr int kCorrupt = kEngineFileRead;
constexpr int kNoMemory = kEngineNoMemory;
constexpr int kOk = kEngineOk;

// ---- Writing -------------------------------------------------------------------

void writeFieldList(ByteWriter& out, const Fld* list);

// Writes the whole stored form to a scratch buffer and copies only its middle, so the link and
// sub-list pointers never reach the file. The counts follow in the order lines, cells, boxes,
// children, which readFieldEntry relies on.
void writeFieldRecord(ByteWriter& out, const Fld& field) {
  std::vector<std::uint8_t> stored;
  ByteWriter whole(stored);
  writeFld(whole, field);
  out.bytes(std::span<const std::uint8_t>(stored).subspan(kFldDataOffset, kFldDataSize));
  out.i32(numberOfTextLines(field.lines));
  out.i32(numberOfFlds(field.cells));
  out.i32(numberOfRecgs(field.recg));
  out.i32(numberOfFlds(field.children));
}

// The box record: Recg bytes 4-77 (rectangle, candidates, distances,
// flags and the four shorts at 70-76).
void writeBoxes(ByteWriter& out, const Recg* list) {
  for (const Recg* box : listNodes(const_cast<Recg*>(list))) {
    out.i32(box->x1);
    out.i32(box->y1);
    out.i32(box->x2);
    out.i32(box->y2);
    for (std::uint16_t code : box->codes) out.u16(code);
    for (std::uint16_t distance : box->distances) out.u16(distance);
    for (std::uint8_t flag : box->flags) out.u8(flag);
    out.i16(box->candidateCount);
    out.i16(box->segKind);
    out.i16(box->attribute);
    out.u16(box->learned);
  }
}

// Both box counts stand in the fixed part, ahead of either list, because the box lists carry no
// count of their own. readLineEntry must take the values in this same order.
void writeLineEntry(ByteWriter& out, const TextLine& line) {
  out.i32(line.x1);
  out.i32(line.y1);
  out.i32(line.x2);
  out.i32(line.y2);
  out.i32(numberOfRecgs(line.recg));
  out.i32(numberOfRecgs(line.chosen));
  out.u8(line.lineFeed);
  out.u8(line.lineRole);
  for (std::int16_t value : {line.language, line.stdWidth, line.stdHeight, line.kanjiSized, line.stdGap,
                             line.stdPitch, line.goodDistance, line.lineMeanDistance}) {
    out.i16(value);
  }
  writeBoxes(out, line.recg);
  writeBoxes(out, line.chosen);
}

// The sub-lists go out as boxes, lines, children, cells, which is not the order of their counts in
// the record. A change here needs the same change in readFieldEntry.
void writeFieldEntry(ByteWriter& out, const Fld& field) {
  writeFieldRecord(out, field);
  writeBoxes(out, field.recg);
  for (const TextLine* line : listNodes(field.lines)) writeLineEntry(out, *line);
  // An empty nested list writes nothing, not even a zero count; readNestedList matches this by
  // reading nothing when the record's count is 0.
  if (numberOfFlds(field.children) != 0) writeFieldList(out, field.children);
  if (numberOfFlds(field.cells) != 0) writeFieldList(out, field.cells);
}

// Calls itself through writeFieldEntry for children and cells, so each nested list starts with its
// own count as well as having one in the record of its field.
void writeFieldList(ByteWriter& out, const Fld* list) {
  out.i32(numberOfFlds(list));
  for (const Fld* field : listNodes(const_cast<Fld*>(list))) writeFieldEntry(out, *field);
}

void writeLayout(ByteWriter& out, const LayoutFlds& layout) {
  for (int index : kLayoutFileOrder) writeFieldList(out, layout.list[index]);
}

// Tests the upper bound only, which is enough for list counts: 32767 passes and 32768 does not.
bool fitsInt16(int value) { return value <= std::numeric_limits<std::int16_t>::max(); }

int writeHeader(ByteWriter& out, const FieldFileSource& source) {
  if (source.name.size() > kFieldFileNameMax || !fitsInt16(numberOfFlds(source.areas))) return kEngineBadArgument;
  out.i16(static_cast<std::int16_t>(source.name.size()));
  out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(source.name.data()), source.name.size()));
  out.i16(source.number);
  out.i16(static_cast<std::int16_t>(numberOfFlds(source.areas)));
  for (const Fld* area : listNodes(const_cast<Fld*>(source.areas))) {
    const int children = numberOfFlds(area->children);
    // Found only after earlier areas have been written, so the output can be incomplete on this
    // return; encodeFieldFile then drops its buffer.
    if (!fitsInt16(children)) return kEngineBadArgument;
    writeFld(out, *area);
    out.i16(static_cast<std::int16_t>(children));
    // Header areas go one level deep: a child is stored without a child count, so anything below
    // it is not kept.
    for (const Fld* child : listNodes(area->children)) writeFld(out, *child);
  }
  return kOk;
}

// ---- Reading -------------------------------------------------------------------

class FieldFileReader {
 public:
  FieldFileReader(std::span<const std::uint8_t> bytes, const CharKindData* charKindData)
      : in_(bytes), charKindData_(charKindData) {}

  int readHeader(FieldFileContents& out);
  int readLayout(LayoutFlds& layout);
  int readHistory(FieldFileContents& out);

 private:
  // True when `count` records of at least `size` bytes can follow.
  bool countFits(std::int64_t count, std::size_t size) const {
    // Divides the remaining bytes instead of multiplying the count, so a huge count cannot
    // overflow. With 300 bytes left and 150-byte records, 2 fits and 3 does not. Checking before
    // each loop keeps a damaged count from creating masses of records.
    return count >= 0 && static_cast<std::uint64_t>(count) <= in_.remaining() / size;
  }
  int readName(std::string& name);
  int readHeaderArea(Fld** areas);
  int readStoredFld(Fld** list, Fld** made);
  int readFieldList(Fld** list, int depth);
  int readFieldEntry(Fld** list, int depth);
  int readNestedList(Fld** list, std::int32_t count, int depth);
  int readBoxes(Recg** list, std::int32_t count);
  int readLineEntry(TextLine** list);

  // The one read position shared by all the methods, so they must run in file order: header,
  // layout, history.
  ByteReader in_;
  // Borrowed, not owned: the pointer is stored in each field readFieldEntry makes, so the data
  // must outlive those fields.
  const CharKindData* charKindData_;
};

int FieldFileReader::readName(std::string& name) {
  const std::int16_t length = in_.i16();
  if (!in_.ok()) return kCorrupt;
  // A zero or negative length leaves `name` untouched; it is empty because decodeFieldFile clears
  // the contents first.
  if (length < 1) return kOk;  // an empty name
  if (static_cast<std::size_t>(length) > kFieldFileNameMax) return kCorrupt;
  const auto bytes = in_.bytes(static_cast<std::size_t>(length));
  if (!in_.ok()) return kCorrupt;
  name.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return kOk;
}

// One stored Fld appended to *list with its sub-lists empty.
int FieldFileReader::readStoredFld(Fld** list, Fld** made) {
  Fld data{};
  // Decoding into a local first means a record cut short adds nothing to the list.
  if (!readFld(in_, data)) return kCorrupt;
  Fld* field = createFld(list);
  if (field == nullptr) return kNoMemory;
  copyRecordData(field, data);
  *made = field;
  return kOk;
}

int FieldFileReader::readHeaderArea(Fld** areas) {
  Fld* area = nullptr;
  // The area joins the list before its children are read, so after a later failure it is still
  // reachable and decodeFieldFile can free it.
  if (int r = readStoredFld(areas, &area); r != kOk) return r;
  const std::int16_t children = in_.i16();
  if (!in_.ok() || !countFits(children, kFldStoredSize)) return kCorrupt;
  for (int i = 0; i < children; ++i) {
    Fld* child = nullptr;
    if (int r = readStoredFld(&area->children, &child); r != kOk) return r;
  }
  return kOk;
}

int FieldFileReader::readHeader(FieldFileContents& out) {
  if (int r = readName(out.name); r != kOk) return r;
  out.number = in_.i16();
  const std::int16_t areas = in_.i16();
  if (!in_.ok() || !countFits(areas, kHeaderAreaMinSize)) return kCorrupt;
  for (int i = 0; i < areas; ++i) {
    if (int r = readHeaderArea(&out.areas); r != kOk) return r;
  }
  return kOk;
}

int FieldFileReader::readBoxes(Recg** list, std::int32_t count) {
  if (!countFits(count, kFieldBoxRecordSize)) return kCorrupt;
  for (std::int32_t i = 0; i < count; ++i) {
    Recg* box = createRecg(list);
    if (box == nullptr) return kNoMemory;
    box->x1 = in_.i32();
    box->y1 = in_.i32();
    box->x2 = in_.i32();
    box->y2 = in_.i32();
    for (std::uint16_t& code : box->codes) code = in_.u16();
    for (std::uint16_t& distance : box->distances) distance = in_.u16();
    for (std::uint8_t& flag : box->flags) flag = in_.u8();
    box->candidateCount = in_.i16();
    box->segKind = in_.i16();
    box->attribute = in_.i16();
    box->learned = in_.u16();
  }
  // Values are read unchecked in the loop and a shortage is reported here. The boxes made so far
  // stay in the list for the caller's clean-up.
  return in_.ok() ? kOk : kCorrupt;
}

int FieldFileReader::readLineEntry(TextLine** list) {
  TextLine* line = createTextLine(list);
  if (line == nullptr) return kNoMemory;
  line->x1 = in_.i32();
  line->y1 = in_.i32();
  line->x2 = in_.i32();
  line->y2 = in_.i32();
  const std::int32_t first = in_.i32();
  const std::int32_t second = in_.i32();
  line->lineFeed = in_.u8();
  line->lineRole = in_.u8();
  for (std::int16_t* value : {&line->language, &line->stdWidth, &line->stdHeight, &line->kanjiSized, &line->stdGap,
                              &line->stdPitch, &line->goodDistance, &line->lineMeanDistance}) {
    *value = in_.i16();
  }
  // Must come before the two counts are used, since they mean nothing if the record was cut short.
  if (!in_.ok()) return kCorrupt;
  if (int r = readBoxes(&line->recg, first); r != kOk) return r;
  return readBoxes(&line->chosen, second);
}

// A nested list must hold exactly the count its field's record gave.
int FieldFileReader::readNestedList(Fld** list, std::int32_t count, int depth) {
  if (count == 0) return kOk;
  if (!countFits(count, kFieldRecordSize)) return kCorrupt;
  if (int r = readFieldList(list, depth + 1); r != kOk) return r;
  // The count is in the file twice, in the field's record and at the head of the list. A record
  // that says 3 above a list of 2 is treated as corrupt.
  return numberOfFlds(*list) == count ? kOk : kCorrupt;
}

int FieldFileReader::readFieldEntry(Fld** list, int depth) {
  const auto record = in_.bytes(kFieldRecordSize);
  if (!in_.ok()) return kCorrupt;
  std::uint8_t stored[kFldStoredSize] = {};
  // Rebuilds the stored form that readFld expects: the 134 bytes go back to offset 4, and the
  // pointer slots around them stay zero.
  std::memcpy(stored + kFldDataOffset, record.data(), kFldDataSize);
  ByteReader storedIn(stored);
  Fld data{};
  readFld(storedIn, data);
  // The four counts start right after the 134 data bytes, in the order writeFieldRecord put them.
  ByteReader counts(record.subspan(kFldDataSize));
  const std::int32_t lines = counts.i32();
  const std::int32_t cells = counts.i32();
  const std::int32_t boxes = counts.i32();
  const std::int32_t children = counts.i32();

  Fld* field = createFld(list);
  if (field == nullptr) return kNoMemory;
  copyRecordData(field, data);
  // A pointer from a file would have no meaning in this process, so the field gets the table
  // passed to the decoder.
  field->attr.charKindData = charKindData_;
  if (int r = readBoxes(&field->recg, boxes); r != kOk) return r;
  // The lines are checked only now because the boxes before them have used up part of the
  // remaining bytes.
  if (!countFits(lines, kFieldLineRecordSize)) return kCorrupt;
  for (std::int32_t i = 0; i < lines; ++i) {
    if (int r = readLineEntry(&field->lines); r != kOk) return r;
  }
  if (int r = readNestedList(&field->children, children, depth); r != kOk) return r;
  return readNestedList(&field->cells, cells, depth);
}

int FieldFileReader::readFieldList(Fld** list, int depth) {
  // Bounds the recursion through readFieldEntry and readNestedList, so a damaged file cannot
  // exhaust the stack. The lists of a layout start at depth 0, and a list at exactly
  // kFieldFileMaxDepth is still read.
  if (depth > kFieldFileMaxDepth) return kCorrupt;
  const std::int32_t count = in_.i32();
  if (!in_.ok() || !countFits(count, kFieldRecordSize)) return kCorrupt;
  for (std::int32_t i = 0; i < count; ++i) {
    if (int r = readFieldEntry(list, depth); r != kOk) return r;
  }
  return kOk;
}

int FieldFileReader::readLayout(LayoutFlds& layout) {
  // Each list must be present in the file, an empty one as a count of 0; otherwise every later
  // list would be read from the wrong place.
  for (int index : kLayoutFileOrder) {
    if (int r = readFieldList(&layout.list[index], 0); r != kOk) return r;
  }
  return kOk;
}

int FieldFileReader::readHistory(FieldFileContents& out) {
  out.historyCount = in_.i16();
  out.historyNo = in_.i16();
  // The count may equal kHistorySlots, when all slots are in use, but historyNo is held below it.
  if (!in_.ok() || out.historyCount < 0 || out.historyCount > kHistorySlots || out.historyNo < 0 ||
      out.historyNo >= kHistorySlots) {
    return kCorrupt;
  }
  // Reads every slot whatever historyCount says, because encodeFieldFile writes them all.
  for (LayoutFlds& slot : out.history) {
    if (int r = readLayout(slot); r != kOk) return r;
  }
  return kOk;
}

}  // namespace

// Builds the file in a buffer of its own and appends it to `out` only at the end, so a failure
// leaves `out` unchanged and bytes already there are kept.
int encodeFieldFile(const FieldFileSource& source, std::vector<std::uint8_t>& out) {
  if (source.layout == nullptr || source.history == nullptr) return kEngineBadArgument;
  std::vector<std::uint8_t> bytes;
  ByteWriter writer(bytes);
  if (int r = writeHeader(writer, source); r != kOk) return r;
  writeLayout(writer, *source.layout);
  writer.i16(source.historyCount);
  writer.i16(source.historyNo);
  // source.history must point to at least kHistorySlots layouts, since historyCount does not
  // shorten this loop.
  for (int slot = 0; slot < kHistorySlots; ++slot) writeLayout(writer, source.history[slot]);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return kOk;
}

// Frees the lists these contents own and resets the numbers. decodeFieldFile uses it both to start
// afresh and to drop a partly read file.
void FieldFileContents::clear() {
  name.clear();
  number = 0;
  freeFldList(&areas);
  freeLayoutFlds(&layout);
  historyCount = 0;
  historyNo = 0;
  for (LayoutFlds& slot : history) freeLayoutFlds(&slot);
}

// Without withLayout only the header is decoded, and the layout and history stay empty.
int decodeFieldFile(std::span<const std::uint8_t> bytes, bool withLayout, const CharKindData* charKindData,
                    FieldFileContents& out) {
  // This frees whatever lists `out` holds, so its pointers must be null or valid on entry, and
  // pointers taken from an earlier decode become stale.
  out.clear();
  FieldFileReader reader(bytes, charKindData);
  int result = reader.readHeader(out);
  if (result == kOk && withLayout) result = reader.readLayout(out.layout);
  if (result == kOk && withLayout) result = reader.readHistory(out);
  // A caller sees either the complete contents or empty ones, never the records read before the
  // error.
  if (result != kOk) out.clear();
  return result;
}

}  // namespace dorvane
