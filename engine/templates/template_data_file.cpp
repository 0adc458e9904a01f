// Template data files: the field record, the whole file, its reader and
// the rewrite of one area.

#include "engine/templates/template_data_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/cell_charkind_grid.h"
#include "engine/templates/template_conversion.h"
#include "engine/templates/template_files.h"
#include "engine/templates/template_names.h"
#include "records/circular_list.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/record_layouts.h"
#include "platform/base/byte_order.h"

namespace dorvane {

namespace {

// Attribute bytes the conditions of a template area show and edit; byte 56
// is the low byte of the short behind the block.
constexpr std::array<std::uint8_t, 36> kConditionBytes = {2,  4,  5,  10, 11, 12, 17, 18, 19, 20, 21, 23,
                                                          24, 25, 26, 27, 28, 31, 32, 33, 34, 35, 36, 37,
                                                          38, 39, 40, 41, 48, 50, 51, 52, 53, 54, 55, 56};
// Ruled-line use bytes and the bytes they fall back to.
constexpr std::size_t kRuleUseBytes[3] = {54, 55, 56};
// Paired by position with kRuleUseBytes: 54 falls back to 19, 55 to 20 and 56 to 21.
constexpr std::size_t kRuleSettingBytes[3] = {19, 20, 21};

// Holds the coordinates in the order of the stored rectangles, x1, y1, x2, y2. Ruled lines are
// stored as x1, x2, y1, y2 and don't go through this type.
struct Rect4 {
  std::int32_t x1, y1, x2, y2;
};

void putRect(std::uint8_t* p, const Rect4& r) {
  quvel::writeLe32(p, static_cast<std::uint32_t>(r.x1));
  quvel::writeLe32(p + 4, static_cast<std::uint32_t>(r.y1));
  quvel::writeLe32(p + 8, static_cast<std::uint32_t>(r.x2));
  quvel::writeLe32(p + 12, static_cast<std::uint32_t>(r.y2));
}

// Reverses putRect; the casts bring negative coordinates back.
Rect4 getRect(const std::uint8_t* p) {
  return {static_cast<std::int32_t>(quvel::readLe32(p)), static_cast<std::int32_t>(quvel::readLe32(p + 4)),
          static_cast<std::int32_t>(quvel::readLe32(p + 8)), static_cast<std::int32_t>(quvel::readLe32(p + 12))};
}

// Writes up to 50 rectangles of a list and their count.
template <typename Node>
void putRects(std::uint8_t* record, std::size_t rectsOffset, std::size_t countOffset, Node* list) {
  // Nodes after the fiftieth are dropped and the count tells how many were written. Unused places
  // are not cleared here, so the caller has to zero the record first.
  std::int32_t n = 0;
  for (const Node* node : listNodes(list)) {
    if (n == kTemplateRecordRects) break;
    putRect(record + rectsOffset + static_cast<std::size_t>(n) * 16, {node->x1, node->y1, node->x2, node->y2});
    ++n;
  }
  quvel::writeLe32(record + countOffset, static_cast<std::uint32_t>(n));
}

// The copy into the fixed array has no check, so writeAreaAttributes must not write more than
// kAreaAttributesStoredSize bytes. If it writes fewer, the rest is 0.
std::array<std::uint8_t, kAreaAttributesStoredSize> attributeBytes(const AreaAttributes& attr) {
  std::vector<std::uint8_t> bytes;
  quvel::ByteWriter w(bytes);
  writeAreaAttributes(w, attr);
  std::array<std::uint8_t, kAreaAttributesStoredSize> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

// The fields of a record that follow the field itself: rectangle, boxes,
// children, number and column.
void putPlacement(const Fld& field, std::uint8_t* record) {
  // Clears old rectangles and counts but leaves the attributes alone; saveTemplateArea relies on
  // that to keep the attribute bytes it doesn't edit.
  std::fill(record, record + kTemplateRecordFieldNoOffset, 0);
  putRect(record, {field.x1, field.y1, field.x2, field.y2});
  // Without fixed characters the box count stays at the 0 from the fill. readField reads boxes
  // under the same condition.
  if (field.attr.fixedChars == 1) {
    putRects(record, kTemplateRecordBoxesOffset, kTemplateRecordBoxCountOffset, field.recg);
  }
  putRects(record, kTemplateRecordChildrenOffset, kTemplateRecordChildCountOffset, field.children);
  quvel::writeLe32(record + kTemplateRecordFieldNoOffset, static_cast<std::uint32_t>(field.fieldNo));
  quvel::writeLe32(record + kTemplateRecordColumnOffset, static_cast<std::uint32_t>(field.column));
}

// Lets unique_ptr close the stream when its scope ends.
struct StreamCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The cell section of the fields' tables, through the cell code's writer.
bool cellSection(Fld* fields, std::vector<std::uint8_t>& out) {
  char* buffer = nullptr;
  std::size_t length = 0;
  int written = 0;
  {
    // The inner block is needed because open_memstream makes the buffer and length final when the
    // stream is flushed or closed; they are used after it.
    std::unique_ptr<std::FILE, StreamCloser> stream(open_memstream(&buffer, &length));
    if (!stream) return false;
    written = writeCellCharKindRecords(stream.get(), fields);
  }
  // The buffer comes from the C allocator and has to go back through free. It is owned before the
  // result is tested, so a failed write releases it too.
  std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
  if (written != 1) return false;
  out.insert(out.end(), buffer, buffer + length);
  return true;
}

// Uses the same length test as putRules. The two must agree, because a reader finds the second
// list, the fields and the cells from these counts. The const_cast is for listNodes; the list is
// not changed.
std::int32_t countLong(const Keisen* list, bool vertical, std::int32_t minLength) {
  std::int32_t n = 0;
  for (const Keisen* k : listNodes(const_cast<Keisen*>(list))) {
    n += (vertical ? isLongVertical(*k, minLength) : isLongHorizontal(*k, minLength)) ? 1 : 0;
  }
  return n;
}

void putRules(quvel::ByteWriter& w, const Keisen* list, bool vertical, std::int32_t minLength) {
  for (const Keisen* k : listNodes(const_cast<Keisen*>(list))) {
    // Rules that fail the length test are left out of the file, just as countLong left them out of
    // the header.
    if (!(vertical ? isLongVertical(*k, minLength) : isLongHorizontal(*k, minLength))) continue;
    w.i32(k->x1);
    w.i32(k->x2);
    w.i32(k->y1);
    w.i32(k->y2);
    w.i16(k->flag);
  }
}

// Each offset builds on the one before it: 3 rules take 54 bytes, so the fields start 54 bytes
// after the rules. The 64-bit fields keep counts read from a file from overflowing the sums.
struct DataHeader {
  std::int64_t nameLength = 0, horizontal = 0, vertical = 0, fields = 0;
  std::int64_t rulesOffset() const { return std::int64_t(kTemplateDataHeaderSize) + nameLength; }
  std::int64_t fieldsOffset() const { return rulesOffset() + std::int64_t(kTemplateRuleRecordSize) * (horizontal + vertical); }
  std::int64_t fieldsEnd() const { return fieldsOffset() + std::int64_t(kTemplateFldRecordSize) * fields; }
};

// The header of a data file's bytes, checked against them; none when a
// count is negative or the counted parts do not fit.
std::optional<DataHeader> readHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kTemplateDataHeaderSize) return std::nullopt;
  DataHeader h;
  h.nameLength = static_cast<std::int32_t>(quvel::readLe32(bytes.data()));
  h.horizontal = static_cast<std::int32_t>(quvel::readLe32(bytes.data() + 4));
  h.vertical = static_cast<std::int32_t>(quvel::readLe32(bytes.data() + 8));
  // A negative field count is taken as no fields, while the other three counts make the header
  // invalid when negative.
  h.fields = std::max<std::int64_t>(0, static_cast<std::int32_t>(quvel::readLe32(bytes.data() + 12)));
  if (h.nameLength < 0 || h.horizontal < 0 || h.vertical < 0) return std::nullopt;
  // Bytes after the fields are allowed, since the cell section follows them.
  if (h.fieldsEnd() > static_cast<std::int64_t>(bytes.size())) return std::nullopt;
  return h;
}

// On failure the rules made so far stay in the list, and the caller has to free them.
bool readRules(const std::uint8_t* p, std::int64_t count, Keisen** list) {
  for (std::int64_t i = 0; i < count; ++i, p += kTemplateRuleRecordSize) {
    Keisen* k = createKeisen(list);
    if (k == nullptr) return false;
    k->x1 = static_cast<std::int32_t>(quvel::readLe32(p));
    k->x2 = static_cast<std::int32_t>(quvel::readLe32(p + 4));
    k->y1 = static_cast<std::int32_t>(quvel::readLe32(p + 8));
    k->y2 = static_cast<std::int32_t>(quvel::readLe32(p + 12));
    // Not stored in the file; each rule that is read gets this mark.
    k->attribute = kKeisenAdded;
    k->flag = static_cast<std::int16_t>(quvel::readLe16(p + 16));
  }
  return true;
}

// Takes the create function as an argument so that one loop can build both boxes and child fields.
// The count has to be limited by the caller to what the record holds.
template <typename Node>
bool readRects(const std::uint8_t* p, std::int32_t count, Node** list, Node* (*create)(Node**)) {
  for (std::int32_t i = 0; i < count; ++i, p += 16) {
    Node* node = create(list);
    if (node == nullptr) return false;
    const Rect4 r = getRect(p);
    node->x1 = r.x1, node->y1 = r.y1, node->x2 = r.x2, node->y2 = r.y2;
  }
  return true;
}

int readField(const std::uint8_t* record, const CharKindData* kinds, Fld** list) {
  std::array<std::uint8_t, kAreaAttributesStoredSize> attr{};
  std::copy_n(record + kTemplateRecordAttributesOffset, attr.size(), attr.begin());
  // Values 0 and 1 are kept. A larger one is replaced by its setting byte, so 255 in byte 54 with
  // 1 in byte 19 gives 1.
  for (int i = 0; i < 3; ++i) {
    if (attr[kRuleUseBytes[i]] > 1) attr[kRuleUseBytes[i]] = attr[kRuleSettingBytes[i]];
  }
  // The field joins the list before it is filled in, so after a later failure it is still there
  // and decodeTemplateData frees it with the rest.
  Fld* field = createFld(list);
  if (field == nullptr) return kEngineNoMemory;
  const Rect4 r = getRect(record);
  field->x1 = r.x1, field->y1 = r.y1, field->x2 = r.x2, field->y2 = r.y2;
  field->fieldNo = static_cast<std::int32_t>(quvel::readLe32(record + kTemplateRecordFieldNoOffset));
  field->column = static_cast<std::int32_t>(quvel::readLe32(record + kTemplateRecordColumnOffset));
  quvel::ByteReader in(attr);
  (void)readAreaAttributes(in, field->attr);
  // Stores the pointer itself, so the kinds have to live as long as the field uses them.
  field->attr.charKindData = kinds;
  if (field->attr.fixedChars == 1) {
    const auto boxes = static_cast<std::int32_t>(quvel::readLe32(record + kTemplateRecordBoxCountOffset));
    // A count of 60 is read as 50 and a negative one as 0, which keeps the reads inside the box
    // array.
    const std::int32_t n = std::clamp(boxes, 0, kTemplateRecordRects);
    if (!readRects<Recg>(record + kTemplateRecordBoxesOffset, n, &field->recg, createRecg)) return kEngineNoMemory;
  }
  const auto children = static_cast<std::int32_t>(quvel::readLe32(record + kTemplateRecordChildCountOffset));
  // Unlike the boxes, a child count outside 1 to 50 is not limited; the children are skipped and
  // the field is still accepted.
  if (children >= 1 && children <= kTemplateRecordRects &&
      !readRects<Fld>(record + kTemplateRecordChildrenOffset, children, &field->children, createFld)) {
    return kEngineNoMemory;
  }
  return kEngineOk;
}

}  // namespace

// Makes a complete new record. saveTemplateArea, which changes an existing one, uses putPlacement
// directly and keeps part of the stored attributes.
void fldToTemplateRecord(const Fld& field, TemplateFldRecord out) {
  std::fill(out.begin(), out.end(), 0);
  putPlacement(field, out.data());
  std::array<std::uint8_t, kAreaAttributesStoredSize> attr = attributeBytes(field.attr);
  // Bytes 0, 1 and 10 get fixed values in a new record, whatever the field holds.
  attr[0] = 1;
  attr[1] = 1;
  attr[10] = 0;
  std::copy(attr.begin(), attr.end(), out.begin() + kTemplateRecordAttributesOffset);
}

// Writes straight into `out`, so when the cell section fails the parts before it are already there
// and the caller has to drop them.
int encodeTemplateData(const TemplateDataSource& source, std::vector<std::uint8_t>& out) {
  // The reader keeps at most kTemplateTextSize - 1 characters, so a longer name would come back
  // cut.
  if (source.name.size() >= kTemplateTextSize) return kEngineBadArgument;
  // The lines are optional; without them both lists are empty and both counts are 0.
  const Keisen* horizontal = source.lines != nullptr ? source.lines->horizontal : nullptr;
  const Keisen* vertical = source.lines != nullptr ? source.lines->vertical : nullptr;
  quvel::ByteWriter w(out);
  w.i32(static_cast<std::int32_t>(source.name.size()));
  // The minimum lengths here have to be the ones passed to putRules below, or the counts would not
  // match the rules written.
  w.i32(countLong(horizontal, false, source.minH));
  w.i32(countLong(vertical, true, source.minV));
  w.i32(numberOfFlds(source.fields));
  w.zeros(kTemplateDataHeaderSize - 16);
  w.fixedString(source.name, source.name.size());
  putRules(w, horizontal, false, source.minH);
  putRules(w, vertical, true, source.minV);
  std::array<std::uint8_t, kTemplateFldRecordSize> record{};
  for (const Fld* field : listNodes(source.fields)) {
    fldToTemplateRecord(*field, record);
    w.bytes(record);
  }
  return cellSection(source.fields, out) ? kEngineOk : kEngineFileWrite;
}

// Frees the lists the object holds. Whoever takes a list out has to reset the member first, as
// readTemplate does, or it would be freed under its new owner.
void TemplateData::clear() {
  name.clear();
  freeKeisenList(&lines.horizontal);
  freeKeisenList(&lines.vertical);
  freeFldList(&fields);
}

// Drops what `out` held before it reads, and clears it again after a failure, so no half-read
// template is left behind.
int decodeTemplateData(std::span<const std::uint8_t> bytes, const CharKindData* kinds, TemplateData& out) {
  out.clear();
  const std::optional<DataHeader> header = readHeader(bytes);
  if (!header) return kEngineFileRead;
  const char* name = reinterpret_cast<const char*>(bytes.data() + kTemplateDataHeaderSize);
  // A long name is cut to fit, but the offsets go on using its full stored length, so the rules
  // are still found.
  out.name.assign(name, static_cast<std::size_t>(std::min<std::int64_t>(header->nameLength, kTemplateTextSize - 1)));
  const std::uint8_t* p = bytes.data() + header->rulesOffset();
  if (!readRules(p, header->horizontal, &out.lines.horizontal) ||
      !readRules(p + kTemplateRuleRecordSize * header->horizontal, header->vertical, &out.lines.vertical)) {
    out.clear();
    return kEngineNothing;
  }
  const std::uint8_t* record = bytes.data() + header->fieldsOffset();
  for (std::int64_t i = 0; i < header->fields; ++i, record += kTemplateFldRecordSize) {
    const int r = readField(record, kinds, &out.fields);
    if (r != kEngineOk) {
      out.clear();
      return r;
    }
  }
  return kEngineOk;
}

// Gives no path when the table has no entry for the slot; both callers report that as a read
// error.
std::optional<std::string> makeTemplateDataPath(const char* folder, const TemplateTable& table, int slot) {
  const std::optional<std::string> entry = table.entry(slot);
  if (!entry) return std::nullopt;
  return templateNamePath(folder, *entry);
}

// The caller's fields and lines are touched only after the file has been read and decoded
// completely.
int readTemplate(const TemplateContext& context, const TemplateTable& table, int slot, const CharKindData* kinds,
                 Fld** fields, KeisenLists* lines, char* nameBuffer) {
  const std::optional<std::string> path = makeTemplateDataPath(context.folder, table, slot);
  if (!path) return kEngineFileRead;
  std::vector<std::uint8_t> bytes;
  const int r = readTemplateFile(*path, kTemplateDataMaxSize, bytes);
  if (r != kEngineOk) return r;
  TemplateData data;
  const int decoded = decodeTemplateData(bytes, kinds, data);
  if (decoded != kEngineOk) return decoded;
  // Comes before the old lines are freed, so if adding the fields fails the caller still has its
  // lines.
  if (addFldList(&data.fields, fields) != kEngineOk) return kEngineNoMemory;
  freeKeisenList(&lines->horizontal);
  freeKeisenList(&lines->vertical);
  *lines = data.lines;
  // The lists now belong to the caller; emptying this copy leaves them a single owner.
  data.lines = {};
  // The name has at most kTemplateTextSize - 1 characters, so a buffer of kTemplateTextSize bytes
  // is enough. Null means that the name is not wanted.
  if (nameBuffer != nullptr) std::memcpy(nameBuffer, data.name.c_str(), data.name.size() + 1);
  return kEngineOk;
}

// Patches one record inside the stored bytes and writes the file back at the same length, so name,
// rules, other areas and cell section stay as they were.
int saveTemplateArea(TemplateContext& context, int slot, int areaNumber, const Fld& field) {
  if (checkTemplateFolder(context) != 0) return kEngineFileOpen;
  TemplateTable table;
  const int loaded = loadTemplateTable(context.tablePath, table);
  // Keeps the open error apart and reports each other failure to load as a read error.
  if (loaded != kEngineOk) return loaded == kEngineFileOpen ? kEngineFileOpen : kEngineFileRead;
  if (slot < 0 || slot >= table.slotCount() || table.status(slot) == kTemplateFree) return kEngineFileRead;
  const std::optional<std::string> path = makeTemplateDataPath(context.folder, table, slot);
  if (!path) return kEngineFileRead;
  std::vector<std::uint8_t> bytes;
  const int r = readTemplateFile(*path, kTemplateDataMaxSize, bytes);
  if (r != kEngineOk) return r;
  const std::optional<DataHeader> header = readHeader(bytes);
  // Area numbers start at 1, so the highest valid one equals the field count.
  if (!header || areaNumber < 1 || areaNumber > header->fields) return kEngineFileRead;
  // Points into `bytes`, so the changes below go straight into the data written back. Area 3
  // starts two records after the first.
  std::uint8_t* record = bytes.data() + header->fieldsOffset() + std::int64_t(kTemplateFldRecordSize) * (areaNumber - 1);
  putPlacement(field, record);
  const std::array<std::uint8_t, kAreaAttributesStoredSize> attr = attributeBytes(field.attr);
  // Attribute bytes outside the list keep their stored values, among them 0 and 1. Byte 10 is in
  // the list and so comes from the field, where fldToTemplateRecord writes 0.
  for (const std::uint8_t b : kConditionBytes) record[kTemplateRecordAttributesOffset + b] = attr[b];
  return replaceTemplateFile(*path, bytes);
}

}  // namespace dorvane
