// The table, the name file and the data file: what their readers take and
// refuse, and what their writers write.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/templates/template_data_file.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "records/circular_list.h"
#include "records/engine_results.h"
#include "records/record_layouts.h"
#include "platform/base/byte_order.h"

namespace dorvane {
namespace {

using test::cp932;
using test::fileBytes;
using test::OwnedFlds;
using test::OwnedKeisen;
using test::TemplateFolderTest;
using test::writeBytes;

// Makes the bytes of a table with the given count, then cuts them or pads them with zeros to size.
// The count is not checked on the way in, which lets the tests build tables with 301 or -1 slots
// for decode to refuse.
std::vector<std::uint8_t> tableBytes(std::int32_t count, std::size_t size = kTemplateTableSize) {
  TemplateTable table;
  table.setSlotCount(count);
  std::vector<std::uint8_t> bytes(table.bytes().begin(), table.bytes().end());
  bytes.resize(size, 0);
  return bytes;
}

TEST(TemplateTableCodec, RefusesWhatIsNoTableOfThisVersion) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The size cases sit right at the limits. Three counted entries need the entry offset plus three
  // entry sizes: one byte less is refused here, and the exact length is accepted at the end of the
  // test.
  std::vector<Case> cases = {
      {"count above 300", tableBytes(301)},
      {"negative count", tableBytes(-1)},
      {"ends inside the counted entries", tableBytes(3, kTemplateEntriesOffset + 3 * kTemplateEntrySize - 1)},
      {"ends inside the key tables", tableBytes(0, kTemplateEntriesOffset - 1)},
      {"longer than a table", tableBytes(1, kTemplateTableSize + 1)},
      {"older header", tableBytes(1)},
      {"capacity 200", tableBytes(1)},
  };
  // The last two cases are damaged by index after the list is built, so a row added before them
  // would shift the damage to the wrong case.
  std::memcpy(cases[5].bytes.data(), "layout 90\0", 10);
  quvel::writeLe32(cases[6].bytes.data() + kTemplateCapacityOffset, 200);
  for (const Case& c : cases) {
    TemplateTable table;
    // The count of 7 is a marker: if it is still there after the refusal, decode has not written
    // to the table.
    table.setSlotCount(7);
    EXPECT_FALSE(table.decode(c.bytes)) << c.what;
    EXPECT_EQ(table.slotCount(), 7) << c.what;
  }
  TemplateTable shortTable;
  ASSERT_TRUE(shortTable.decode(tableBytes(3, kTemplateEntriesOffset + 3 * kTemplateEntrySize)));
  EXPECT_EQ(shortTable.slotCount(), 3);
  // A table that ends after its counted entries is accepted and brought up to the full size in
  // memory.
  EXPECT_EQ(shortTable.bytes().size(), kTemplateTableSize);
}

TEST(TemplateTableCodec, AnEntryWithoutItsZeroIsNoName) {
  TemplateTable table;
  // An entry must keep one byte for its ending zero, so a name of 255 bytes fits and one of 256 is
  // refused.
  EXPECT_TRUE(table.setEntry(2, std::string(255, 'a')));
  EXPECT_EQ(table.entry(2)->size(), 255u);
  EXPECT_FALSE(table.setEntry(2, std::string(256, 'a')));
  std::vector<std::uint8_t> bytes(table.bytes().begin(), table.bytes().end());
  // Fills the whole of entry 2, including the place of the ending zero. decode still accepts the
  // table, and only this entry gives no name.
  std::memset(bytes.data() + kTemplateEntriesOffset + 2 * kTemplateEntrySize, 'b', kTemplateEntrySize);
  table.setSlotCount(3);
  // The count in the bytes is set to 3 so that entry 2 is among the counted ones.
  quvel::writeLe32(bytes.data() + kTemplateCountOffset, 3);
  ASSERT_TRUE(table.decode(bytes));
  EXPECT_FALSE(table.entry(2).has_value());
}

TEST(TemplateNames, OnlyPlainFileNamesNameFiles) {
  struct Case {
    std::string name;
    bool plain;
  };
  // Names are bytes in code page 932, so the check must walk them character by character. 0x5C on
  // its own is a path separator and refused, but as the second byte of a two-byte character it is
  // part of the name.
  const Case cases[] = {
      {"form 1", true},
      {cp932("表"), true},  // its trail byte is 0x5C
      {cp932("請求書（ｿﾌﾄ）"), true},
      {"a..b", false},
      {"..", false},
      {".", false},
      {"", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:d", false},
      {"tab\tname", false},
      {"\x7F", false},
      {"\x95", false},  // a lead byte without its trail
  };
  for (const Case& c : cases) EXPECT_EQ(isPlainTemplateName(c.name), c.plain) << c.name;
  EXPECT_EQ(templateNamePath("/t", cp932("表")), "/t/表");
  EXPECT_FALSE(templateNamePath("/t", "../x").has_value());
  // These two are plain names, but they belong to the folder's own table and name file, so a
  // template cannot use them.
  EXPECT_FALSE(templateNamePath("/t", "template.tbl").has_value());
  EXPECT_FALSE(templateNamePath("/t", "template.tnm").has_value());
}

class TemplateNameFile : public TemplateFolderTest {};

TEST_F(TemplateNameFile, AMissingFileGetsFillersBeforeTheRecord) {
  ASSERT_EQ(writeTemplateNameRecord(folder_.c_str(), {5, 1, 1, "invoice"}), 1);
  const std::vector<std::uint8_t> bytes = fileBytes(path("template.tnm"));
  // A record's place is its slot times the record size, so writing slot 5 into a new file needs
  // records 0 to 4 in front of it: six in all.
  ASSERT_EQ(bytes.size(), 6 * kTemplateNameRecordSize);
  for (int s = 0; s < 5; ++s) {
    TemplateNameRecord r;
    ASSERT_TRUE(decodeTemplateNameRecord(bytes, s, r));
    EXPECT_EQ(r.slot, s);
    EXPECT_EQ(r.useRules, 0);
    EXPECT_EQ(r.noAdjust, 0);
    // A filler's name carries its slot number unchanged, so record 0 is numbered 0.
    EXPECT_EQ(r.name, cp932("テンプレート " + std::to_string(s)));
  }
  TemplateNameRecord r;
  // Reading reports success with 0, whereas writing reports it with 1.
  ASSERT_EQ(readTemplateNameRecord(folder_.c_str(), 5, r), 0);
  EXPECT_EQ(r.slot, 5);
  EXPECT_EQ(r.useRules, 1);
  EXPECT_EQ(r.noAdjust, 1);
  EXPECT_EQ(r.name, "invoice");
  // A later record lands in place; the earlier ones stay.
  ASSERT_EQ(writeTemplateNameRecord(folder_.c_str(), {2, 0, 0, "two"}), 1);
  ASSERT_EQ(readTemplateNameRecord(folder_.c_str(), 5, r), 0);
  EXPECT_EQ(r.name, "invoice");
  ASSERT_EQ(readTemplateNameRecord(folder_.c_str(), 2, r), 0);
  EXPECT_EQ(r.name, "two");
}

TEST_F(TemplateNameFile, RecordsPastTheEndOrWithoutZeroAreNotRead) {
  TemplateNameRecord r;
  r.name = "kept";
  bool found = true;
  // A missing file gives -1. A file that lacks the wanted record gives 0 with found set to false,
  // so callers need both values to tell the cases apart.
  EXPECT_EQ(readTemplateNameRecord(folder_.c_str(), 0, r, &found), -1);  // no file
  nameSlot(1, "one");
  std::vector<std::uint8_t> bytes = fileBytes(path("template.tnm"));
  std::memset(bytes.data() + kTemplateNameOffset, 'x', kTemplateNameFieldSize);  // record 0: no zero
  writeBytes(path("template.tnm"), bytes);
  // Slot 0 has a name without an ending zero, slot 2 lies past the two records and -1 is no slot.
  // In these cases the name is left as it was, but useRules is cleared.
  for (const int slot : {0, 2, -1}) {
    r.useRules = 1;
    EXPECT_EQ(readTemplateNameRecord(folder_.c_str(), slot, r, &found), 0) << slot;
    EXPECT_FALSE(found) << slot;
    EXPECT_EQ(r.name, "kept") << slot;
    EXPECT_EQ(r.useRules, 0) << slot;
  }
  char out[64] = "";
  EXPECT_EQ(makeTemplateNamePath(out, sizeof out, folder_.c_str(), 1), 1);
  EXPECT_EQ(std::string(out), path("one"));
  // Eight bytes cannot hold the folder, the separator and the name, so no path is made.
  EXPECT_EQ(makeTemplateNamePath(out, 8, folder_.c_str(), 1), 0);  // does not fit
  EXPECT_EQ(makeTemplateNamePath(out, sizeof out, folder_.c_str(), 300), 0);
}

// A template's data file is a plain file of the folder itself: names that
// would lead elsewhere give no path.
TEST_F(TemplateNameFile, DataFilePathsStayInsideTheFolder) {
  for (const char* name : {"../outside.dat", "sub/form.dat", "..", "a\\b.dat"}) {
    // Record 7 is rewritten with the next bad name on each pass, and the output string must keep
    // its old value after the refusal.
    nameSlot(7, name);
    std::string out = "kept";
    EXPECT_FALSE(templateDataFilePath(folder_.c_str(), 7, out)) << name;
    EXPECT_EQ(out, "kept") << name;
  }
  nameSlot(7, "form7.dat");
  std::string out;
  ASSERT_TRUE(templateDataFilePath(folder_.c_str(), 7, out));
  EXPECT_EQ(out, path("form7.dat"));
  // The file ends with record 7, so slot 8 has no record.
  EXPECT_FALSE(templateDataFilePath(folder_.c_str(), 8, out));  // no such template
  EXPECT_FALSE(templateDataFilePath(nullptr, 7, out));
}

// A field with every part the record keeps.
Fld* richField(OwnedFlds& flds) {
  Fld* f = flds.add(100, 200, 900, 400);
  f->fieldNo = 3;
  f->column = 2;
  // Boxes are stored only for an area with fixed characters, so without this flag the three boxes
  // added below would not reach the file.
  f->attr.fixedChars = 1;
  f->attr.language = 1002;
  f->attr.charKindMask = 0x1234;
  f->attr.reserved42 = 9;
  f->attr.callerFindColumns = 0x0201;
  for (int i = 0; i < 3; ++i) test::addBox(f, 100 + 10 * i, 200, 108 + 10 * i, 220);
  test::addChild(f, 100, 200, 500, 300);
  return f;
}

TEST(TemplateDataCodec, WrittenFileReadsBack) {
  OwnedKeisen lines;
  lines.h(0, 999, 50, 1);
  // Only 10 long, so the writer drops it. The size and the line count checked below leave it out.
  lines.h(0, 10, 60);      // short: not stored
  lines.v(40, 0, 799, 3);
  OwnedFlds flds;
  richField(flds);
  flds.add(1, 2, 3, 4);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encodeTemplateData({"name", &lines.lists, 160, 160, flds.list}, bytes), 1);
  // 64 bytes of fixed data, 4 for the name without an ending zero, two stored lines of 18 bytes,
  // and two field records.
  EXPECT_EQ(bytes.size(), 64 + 4 + 2 * 18 + 2 * kTemplateFldRecordSize);  // no tables: no cell section
  const CharKindData kinds{};
  TemplateData data;
  ASSERT_EQ(decodeTemplateData(bytes, &kinds, data), 1);
  EXPECT_EQ(data.name, "name");
  ASSERT_EQ(numberOfKeisen(data.lines.horizontal), 1);
  ASSERT_EQ(numberOfKeisen(data.lines.vertical), 1);
  const Keisen* v = data.lines.vertical->next;
  EXPECT_EQ((std::array{v->x1, v->x2, v->y1, v->y2}), (std::array{40, 40, 0, 799}));
  EXPECT_EQ(v->flag, 3);
  EXPECT_EQ(v->attribute, kKeisenAdded);
  ASSERT_EQ(numberOfFlds(data.fields), 2);
  const Fld* f = data.fields->next;
  const Fld* original = flds.list->next;
  EXPECT_EQ((std::array{f->x1, f->y1, f->x2, f->y2, f->fieldNo, f->column}), (std::array{100, 200, 900, 400, 3, 2}));
  // The attributes come back as written, except that the reader sets reserved0 and pictureSearch
  // to 1 and fills in the pointer to the character kinds it was given.
  AreaAttributes expected = original->attr;
  expected.reserved0 = 1;
  expected.pictureSearch = 1;
  expected.charKindData = &kinds;
  EXPECT_EQ(f->attr, expected);
  EXPECT_EQ(numberOfRecgs(f->recg), 3);
  // The box list is circular, so prev of its head is the last box. The three boxes start at x =
  // 100, 110 and 120.
  EXPECT_EQ(f->recg->prev->x1, 120);
  ASSERT_EQ(numberOfFlds(f->children), 1);
  EXPECT_EQ(f->children->next->x2, 500);
}

TEST(TemplateDataCodec, RecordsKeepFiftyBoxesAndFiftyChildren) {
  OwnedFlds flds;
  Fld* f = richField(flds);
  // The field already has three boxes and one child, so these loops bring both lists to 60, ten
  // more than a record holds.
  for (int i = 3; i < 60; ++i) test::addBox(f, i, 0, i, 0);
  for (int i = 1; i < 60; ++i) test::addChild(f, i, 0, i, 0);
  std::array<std::uint8_t, kTemplateFldRecordSize> record{};
  fldToTemplateRecord(*f, record);
  EXPECT_EQ(quvel::readLe32(record.data() + kTemplateRecordBoxCountOffset), 50u);
  EXPECT_EQ(quvel::readLe32(record.data() + kTemplateRecordChildCountOffset), 50u);
  f->attr.fixedChars = 0;  // boxes only of a fixed-character area
  // The same record is written again while it still holds the earlier boxes, so the zeros below
  // show that the writer clears the box area as well as the count.
  fldToTemplateRecord(*f, record);
  EXPECT_EQ(quvel::readLe32(record.data() + kTemplateRecordBoxCountOffset), 0u);
  EXPECT_EQ(quvel::readLe32(record.data() + kTemplateRecordBoxesOffset), 0u);
}

TEST(TemplateDataCodec, OddRuleUseBytesAndCountsAreMended) {
  OwnedFlds flds;
  Fld* f = richField(flds);
  f->attr.table = 1, f->attr.findRows = 0, f->attr.findColumns = 1;
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encodeTemplateData({"", nullptr, 0, 0, flds.list}, bytes), 1);
  // With an empty name and no lines, the first field record follows directly after the 64 fixed
  // bytes.
  std::uint8_t* record = bytes.data() + 64;
  record[kTemplateRecordAttributesOffset + 54] = 2;
  record[kTemplateRecordAttributesOffset + 55] = 2;
  record[kTemplateRecordAttributesOffset + 56] = 2;
  quvel::writeLe32(record + kTemplateRecordBoxCountOffset, 99);      // taken as 50
  quvel::writeLe32(record + kTemplateRecordChildCountOffset, 0xFFFFFFFF);  // no children
  TemplateData data;
  ASSERT_EQ(decodeTemplateData(bytes, nullptr, data), 1);
  const Fld* read = data.fields->next;
  EXPECT_EQ(read->attr.callerTable, 1);
  EXPECT_EQ(read->attr.callerFindRows, 0);
  // The field starts with 0x0201, whose low byte is at offset 56 and was overwritten with 2. The
  // reader replaces that byte with findColumns, which is 1, and keeps the high byte, giving 0x0201
  // again.
  EXPECT_EQ(read->attr.callerFindColumns, 0x0201);
  // The count decides how many boxes are read, so 50 come back although the field was stored with
  // three.
  EXPECT_EQ(numberOfRecgs(read->recg), 50);
  EXPECT_EQ(read->children, nullptr);
}

TEST(TemplateDataCodec, EveryShortenedFileIsRefusedWhole) {
  OwnedKeisen lines;
  lines.h(0, 999, 50);
  lines.v(40, 0, 799);
  OwnedFlds flds;
  richField(flds);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encodeTemplateData({"abc", &lines.lists, 160, 160, flds.list}, bytes), 1);
  // Tries the lengths from 0 up to one byte short of the file, so a cut may fall in the fixed
  // data, the name, a line or the field record. The result must be the read error with no partial
  // lists left in data.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    TemplateData data;
    ASSERT_EQ(decodeTemplateData(std::span(bytes).first(size), nullptr, data), kEngineFileRead) << size;
    EXPECT_EQ(data.fields, nullptr);
    EXPECT_EQ(data.lines.horizontal, nullptr);
  }
  for (const std::size_t at : {0u, 4u, 8u}) {  // a negative L, H or V
    std::vector<std::uint8_t> bad = bytes;
    // 0xFFFFFFF0 is -16 as a signed number. It is written in turn over the three lengths and
    // counts at the start of the file.
    quvel::writeLe32(bad.data() + at, 0xFFFFFFF0u);
    TemplateData data;
    EXPECT_EQ(decodeTemplateData(bad, nullptr, data), kEngineFileRead) << at;
  }
  std::vector<std::uint8_t> noFields = bytes;
  // Offset 12 holds the number of fields. With 0 there the file is accepted, and the field record
  // still in the bytes is ignored.
  quvel::writeLe32(noFields.data() + 12, 0);
  TemplateData data;
  ASSERT_EQ(decodeTemplateData(noFields, nullptr, data), 1);
  EXPECT_EQ(numberOfFlds(data.fields), 0);
}

}  // namespace
}  // namespace dorvane
