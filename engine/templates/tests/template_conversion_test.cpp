// Template folders of older versions: attribute tables, data files, tables
// and whole folders converted, with every count checked, all or nothing.

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "engine/templates/fixtures/old_template_files.h"
#include "engine/templates/template_conversion.h"
#include "engine/templates/template_data_file.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "platform/base/byte_order.h"
#include "platform/ui/headless_ui.h"
#include "records/engine_results.h"

namespace dorvane {
namespace {

using test::Bytes;
using test::OldTemplateData;
using test::OldTemplateTable;

// ---- Attributes

struct AttributeCase {
  int version;
  int oldByte;  // -1: none set
  // Ignored when oldByte is -1; the area then stays all zero and the case checks what the
  // conversion gives for that.
  std::uint8_t value;
  // The one output byte the case looks at; the others are not compared.
  int newByte;
  std::uint8_t expected;
};

// Each case sets at most one byte in an all-zero old area and checks one new byte. An old byte may
// feed two new ones (version 3: old 0 goes to 11 and 3), and a value may be remapped (version 3
// turns 2 into 254 at new byte 2, version 4 keeps it). The case {6, 12, 1, 54, 0} guards against
// using version 5's mapping, where old 12 does reach new 54.
TEST(TemplateAttributeConversion, EachVersionsTableTakesItsBytes) {
  const AttributeCase cases[] = {
      // version 3 ("layout 35")
      {3, 7, 1, 2, 2}, {3, 7, 2, 2, 254}, {3, 7, 255, 2, 255}, {3, 7, 254, 2, 0},
      {3, 0, 1, 11, 1}, {3, 0, 1, 3, 1}, {3, 0, 2, 3, 0}, {3, 8, 9, 10, 9},
      {3, 9, 2, 17, 2}, {3, 10, 3, 18, 3}, {3, 11, 1, 20, 1}, {3, 11, 1, 55, 1}, {3, 12, 1, 56, 1},
      {3, 13, 5, 24, 5}, {3, 16, 6, 31, 6}, {3, 17, 7, 36, 7}, {3, 2, 4, 38, 4}, {3, 19, 1, 48, 1},
      {3, 20, 8, 50, 8}, {3, -1, 0, 25, 1}, {3, -1, 0, 5, 3}, {3, -1, 0, 8, 1},
      // version 4 ("layout 45")
      {4, 7, 1, 2, 0}, {4, 7, 254, 2, 254}, {4, 7, 2, 2, 2}, {4, 24, 1, 19, 1}, {4, 24, 1, 54, 1},
      {4, 27, 1, 25, 1}, {4, 27, 1, 26, 1}, {4, 22, 9, 52, 9}, {4, 23, 9, 53, 9}, {4, 0, 1, 3, 1},
      // version 5 ("layout 70")
      {5, 0, 7, 0, 7}, {5, 2, 3, 2, 3}, {5, 3, 4, 10, 4}, {5, 4, 1, 3, 1}, {5, 6, 5, 13, 5},
      {5, 10, 2, 17, 2}, {5, 11, 3, 18, 3}, {5, 12, 1, 19, 1}, {5, 12, 1, 54, 1}, {5, 16, 4, 23, 4},
      {5, 26, 4, 33, 0}, {5, 27, 4, 34, 0}, {5, 28, 6, 36, 6}, {5, 30, 2, 38, 2}, {5, 32, 1, 42, 1},
      {5, 38, 1, 48, 1}, {5, 42, 8, 52, 8},
      // version 6 ("layout 80")
      {6, 15, 4, 23, 4}, {6, 27, 6, 36, 6}, {6, 29, 2, 38, 2}, {6, 37, 1, 48, 1}, {6, 39, 8, 50, 8},
      {6, 43, 1, 54, 1}, {6, 45, 1, 56, 1}, {6, 12, 1, 54, 0},
      // version 7 ("layout 90")
      {7, 3, 6, 4, 6}, {7, 4, 2, 10, 2}, {7, 5, 1, 11, 1}, {7, 5, 1, 3, 1}, {7, 11, 2, 17, 2},
      {7, 12, 3, 18, 3}, {7, 16, 4, 23, 4}, {7, 28, 6, 36, 6}, {7, 38, 1, 48, 1}, {7, 44, 1, 54, 1},
      {7, 46, 1, 56, 1}, {7, -1, 0, 5, 2}, {7, -1, 0, 8, 1}, {7, -1, 0, 9, 1},
  };
  for (const AttributeCase& c : cases) {
    // Sized for the version under test, since the conversion refuses an area of the wrong length,
    // as the 95-byte check below shows.
    Bytes area(oldTemplateAttributeSize(c.version), 0);
    if (c.oldByte >= 0) area[static_cast<std::size_t>(c.oldByte)] = c.value;
    TemplateAttributeBytes out{};
    ASSERT_TRUE(convertTemplateAttributes(c.version, area, out));
    EXPECT_EQ(out[static_cast<std::size_t>(c.newByte)], c.expected)
        << "version " << c.version << ": old " << c.oldByte << " = " << int(c.value) << ", new " << c.newByte;
  }
  TemplateAttributeBytes out{};
  // Refusals: a version past the last old one, and an area that is too short.
  EXPECT_FALSE(convertTemplateAttributes(8, Bytes(96), out));
  EXPECT_FALSE(convertAttributes90(Bytes(95), out));
}

// ---- Data files

// A template of every part: two rules, a field with 70 boxes and three
// children, and a table's cell block of 2 x 3.
OldTemplateData sampleData() {
  OldTemplateData d;
  d.name = test::cp932("請求書");
  // Both y values of the horizontal rule are equal, as are both x values of the vertical one, so
  // versions that store only one of them still give the same expected result.
  d.horizontal.push_back({100, 900, 200, 200, 1});
  d.vertical.push_back({150, 150, 180, 700, 0});
  test::OldField f;
  f.rect = {110, 210, 480, 260};
  // The left edge grows by one per box, so a box's position can be read from its value: box 49
  // starts at 159. 70 is above the 50 boxes a converted record keeps.
  for (int i = 0; i < 70; ++i) f.boxes.push_back({110 + i, 210, 120 + i, 250});
  f.children = {{111, 211, 200, 240}, {201, 211, 300, 240}, {301, 211, 400, 240}};
  f.fieldNo = 4;
  f.column = 2;
  d.fields.push_back(f);
  // The six entries are nonzero on purpose: the converted block must hold zeros, which could not
  // be told from copied entries otherwise.
  d.cells.push_back({1, 2, 3, {1, 2, 3, 4, 5, 6}});
  return d;
}

// Does no bounds check; `at` + 4 must lie within the buffer.
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(quvel::readLe32(b.data() + at));
}

// Walks the converted bytes front to back: 64 bytes, the name, two rules of 18 bytes, the field
// record and the cell block. Each offset builds on the one before, so a part of the wrong size
// also upsets the checks after it.
TEST(TemplateDataConversion, EveryVersionBecomesTodaysDataFile) {
  for (int version = 3; version <= 7; ++version) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> made;
    ASSERT_EQ(convertTemplateData(version, test::writeOldTemplateData(version, sampleData()), made), 1);
    // Counted in CP932 bytes, not characters: three characters take 6 bytes, so the rules begin at
    // 70.
    const std::size_t name = test::cp932("請求書").size();
    EXPECT_EQ(le32(made, 0), std::int32_t(name));
    EXPECT_EQ(std::string(made.begin() + 64, made.begin() + 64 + std::ptrdiff_t(name)), test::cp932("請求書"));
    // Rules: x1, x2, y1, y2 and the active value (versions 3 and 4 keep
    // one y of a horizontal rule and one x of a vertical one).
    const std::size_t rules = 64 + name;
    EXPECT_EQ((std::vector<std::int32_t>{le32(made, rules), le32(made, rules + 4), le32(made, rules + 8),
                                         le32(made, rules + 12)}),
              (std::vector<std::int32_t>{100, 900, 200, 200}));
    // The second rule, 18 bytes on: four i32 and a 16-bit active value. This is the vertical one,
    // with x 150 and active 0.
    EXPECT_EQ(le32(made, rules + 18 + 4), 150);
    EXPECT_EQ((std::vector<std::int32_t>{le32(made, rules + 18 + 8), le32(made, rules + 18 + 12)}),
              (std::vector<std::int32_t>{180, 700}));
    EXPECT_EQ(quvel::readLe16(made.data() + rules + 18 + 16), 0);
    // The field record.
    const std::size_t field = rules + 36;
    EXPECT_EQ(le32(made, field + 8), 480);
    EXPECT_EQ(le32(made, field + kTemplateRecordBoxCountOffset), 50);  // 70 boxes become 50
    // The last box kept starts at 159, so the first 50 are kept in their order and the rest
    // dropped.
    EXPECT_EQ(le32(made, field + kTemplateRecordBoxesOffset + 49 * 16), 110 + 49);
    // The sample has three children, but those of a version 3 field do not reach the result: count
    // and slots are then zero. Otherwise the second child, 16 bytes in, starts at x 201.
    EXPECT_EQ(le32(made, field + kTemplateRecordChildCountOffset), version == 3 ? 0 : 3);
    EXPECT_EQ(le32(made, field + kTemplateRecordChildrenOffset + 16), version == 3 ? 0 : 201);
    EXPECT_EQ(le32(made, field + kTemplateRecordFieldNoOffset), 4);
    EXPECT_EQ(le32(made, field + kTemplateRecordColumnOffset), 2);
    // The cell block: index, rows and columns, then 2 x 3 x 4 zero bytes.
    const std::size_t cells = field + kTemplateFldRecordSize;
    // Must hold before the two comparisons below, which build iterators from these offsets. The
    // exact size also rules out trailing bytes.
    ASSERT_EQ(made.size(), cells + 6 + 24);
    EXPECT_EQ(Bytes(made.begin() + std::ptrdiff_t(cells), made.begin() + std::ptrdiff_t(cells + 6)),
              (Bytes{1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(Bytes(made.begin() + std::ptrdiff_t(cells + 6), made.end()), Bytes(24, 0));
    // Today's reader takes it.
    const CharKindData kinds{};
    TemplateData back;
    // The reader is the one used for current files, so layout mistakes that the offsets above
    // share with the conversion would still show here.
    ASSERT_EQ(decodeTemplateData(made, &kinds, back), 1);
    EXPECT_EQ(numberOfFlds(back.fields), 1);
  }
}

TEST(TemplateDataConversion, CountsThatPassTheBytesPresentAreRefused) {
  // Writes fresh bytes for every call, so no damage carries over from one case to the next.
  const auto damaged = [](int version, auto change) {
    OldTemplateData d = sampleData();
    Bytes bytes = test::writeOldTemplateData(version, d);
    change(bytes);
    std::vector<std::uint8_t> made;
    return convertTemplateData(version, bytes, made);
  };
  // Where the cell block starts in the version 5 bytes: with the 6-byte name, 8 + 24 + 6 + 20 +
  // 908 = 966. The row count is 2 bytes in, the column count 4.
  const std::size_t cells70 = 8 + 24 + test::cp932("請求書").size() + 20 + 908;
  struct Case {
    const char* what;
    int version;
    std::function<void(Bytes&)> change;
  };
  // Each case breaks one thing. Setting byte 1 to 0x80 turns on the top bit of a 16-bit length and
  // makes it negative; 0x7fffffff records would overflow a 32-bit size; 1001 columns is just over
  // the limit; the three appended bytes start a second cell block too short for its own header.
  const Case cases[] = {
      {"field count past the end", 5, [](Bytes& b) { b[6] = 2; }},
      {"negative name length", 5, [](Bytes& b) { b[1] = 0x80; }},
      {"rule count past the end (i32)", 7, [](Bytes& b) { quvel::writeLe32(b.data() + 4, 0x7fffffff); }},
      {"cell rows 0", 5, [=](Bytes& b) { b[cells70 + 2] = 0; }},
      {"cell columns over 1000", 5, [=](Bytes& b) { quvel::writeLe16(b.data() + cells70 + 4, 1001); }},
      {"cell entries past the end", 5, [](Bytes& b) { b.pop_back(); }},
      {"a cell block cut in its header", 5, [](Bytes& b) { b.insert(b.end(), {1, 0, 2}); }},
      {"shorter than its header", 7, [](Bytes& b) { b.resize(10); }},
  };
  for (const Case& c : cases) EXPECT_EQ(damaged(c.version, c.change), kEngineFileRead) << c.what;
  // The undamaged bytes convert, so the refusals above come from the changes and not from the
  // sample.
  EXPECT_EQ(damaged(5, [](Bytes&) {}), 1);
}

// ---- Tables

OldTemplateTable sampleTable(int slots) {
  // Every value tells where it came from: even slots are match targets, odd ones excluded, and key
  // table k holds 100 x k + s. Table 10, slot 2 is 1002, so a mixed-up table or slot shows.
  OldTemplateTable t;
  t.slotCount = slots;
  for (int s = 0; s < slots; ++s) {
    t.status[static_cast<std::size_t>(s)] = s % 2 == 0 ? kTemplateMatchTarget : kTemplateExcluded;
    for (int k = 0; k < 11; ++k) t.keys[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)] = 100 * k + s;
    t.entries.push_back(test::cp932("帳票" + std::to_string(s)));
  }
  return t;
}

TEST(TemplateTableConversion, SlotsStatusKeysAndEntriesCarryOver) {
  for (int version = 3; version <= 7; ++version) {
    SCOPED_TRACE(version);
    OldTemplateTable old = sampleTable(3);
    // Slot 1 would be excluded by the sample; making it free covers a third status. A free slot
    // still gets its place in `slots`, which is why three are expected below.
    old.status[1] = kTemplateFree;
    TemplateTable table;
    std::vector<ConvertedSlot> slots;
    ASSERT_EQ(convertTemplateTable(version, test::writeOldTemplateTable(version, old), table, slots), 1);
    EXPECT_EQ(table.slotCount(), 3);
    EXPECT_EQ(table.status(1), kTemplateFree);
    EXPECT_EQ(table.status(2), kTemplateMatchTarget);
    EXPECT_EQ(table.key(10, 2), 1002);
    // Data files of versions 3 and 4 carry a prefix on disk that the conversion replaces by "@X";
    // later versions keep the plain name. The new entry must equal newFile, or the table would
    // point at a file that is not there.
    const std::string prefix = version == 3 ? "@N" : version == 4 ? "@M" : "";
    const std::string newPrefix = version <= 4 ? "@X" : "";
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[2].oldFile, prefix + test::cp932("帳票2"));
    EXPECT_EQ(slots[2].newFile, newPrefix + test::cp932("帳票2"));
    EXPECT_EQ(table.entry(2), slots[2].newFile);
    // Shows that the result passes the checks a table file meets on loading.
    TemplateTable again;
    EXPECT_TRUE(again.decode(table.bytes()));
  }
}

TEST(TemplateTableConversion, BadCountsAreRefused) {
  for (const int count : {-1, 301}) {
    Bytes old = test::writeOldTemplateTable(5, sampleTable(2));
    // Version 5 keeps the count as 16 bits at offset 22. -1 is stored as 0xffff, which is out of
    // range whether it is read as signed or not.
    quvel::writeLe16(old.data() + 22, static_cast<std::uint16_t>(count));
    TemplateTable table;
    std::vector<ConvertedSlot> slots;
    EXPECT_EQ(convertTemplateTable(5, old, table, slots), kEngineFileRead) << count;
  }
  Bytes cut = test::writeOldTemplateTable(7, sampleTable(2));
  cut.resize(13776 + 256);  // the second counted entry is missing
  TemplateTable table;
  std::vector<ConvertedSlot> slots;
  EXPECT_EQ(convertTemplateTable(7, cut, table, slots), kEngineFileRead);
  // The same cut bytes give a different result for version 2, so an unknown version is reported
  // ahead of any damage in the table.
  EXPECT_EQ(convertTemplateTable(2, cut, table, slots), kTemplateConversionUnknownVersion);
}

// ---- Folders

// Every file of a folder tree with its bytes.
std::map<std::string, Bytes> snapshot(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    // Folders are listed too, with no bytes, so a staging folder left behind makes two snapshots
    // differ. The keys are full paths: only snapshots of the same folder can be compared.
    files[e.path().string()] = e.is_regular_file() ? test::fileBytes(e.path().string()) : Bytes{};
  }
  return files;
}

// Puts an old folder on disk and runs the conversion against it with a scripted user interface,
// whose queued answers and recorded messages the tests use in place of real dialogs.
class TemplateFolderConversion : public test::TemplateFolderTest {
 protected:
  TemplateFolderConversion() : scoped_(ui_) {}

  // An old folder of `version` with `slots` templates and a name file.
  void writeOldFolder(int version, int slots) {
    const OldTemplateTable table = sampleTable(slots);
    test::writeBytes(path(kTemplateTableName), test::writeOldTemplateTable(version, table));
    for (int s = 0; s < slots; ++s) {
      OldTemplateData d = sampleData();
      // The field number equals the slot, so a test reading a template back can tell whose data
      // file it got.
      d.fields[0].fieldNo = s;
      test::writeBytes(dataFile(version, s), test::writeOldTemplateData(version, d));
      nameSlot(s, "帳票" + std::to_string(s));
    }
  }
  std::string dataFile(int version, int slot) const {
    // Table entries are CP932 while paths are UTF-8, hence the conversion. The result is used
    // unchecked, so the names must be convertible.
    return path(*quvel::cp932ToUtf8(test::oldTemplateFileName(version, test::cp932("帳票" + std::to_string(slot)))));
  }
  // Goes straight to the conversion without detecting the version, so `version` must match the
  // folder written. The folder buffer is passed with its size because the conversion may put
  // another folder's path in it.
  int convert(int version) { return convertTemplateFolder(nullptr, version, context_.folder, sizeof context_.folder); }

  // Declared before scoped_, which is built on it: members are made in this order and destroyed in
  // reverse, so the interface outlives its registration.
  quvel::ui::HeadlessEngineUi ui_;
  quvel::ui::ScopedEngineUi scoped_;
};

TEST_F(TemplateFolderConversion, ALayout90FolderIsConvertedInPlaceWithBackups) {
  writeOldFolder(7, 3);
  // Read before the conversion replaces both files; the backups are compared with these bytes.
  const Bytes oldTable = test::fileBytes(path(kTemplateTableName));
  const Bytes oldData = test::fileBytes(dataFile(7, 1));
  bool converted = false;
  // The result is 0 whether or not a conversion took place; only `converted` tells the two apart.
  ASSERT_EQ(checkTemplateFolder(context_, &converted), 0);
  EXPECT_TRUE(converted);
  EXPECT_EQ(test::fileBytes(path("quvOld.tbl")), oldTable);
  EXPECT_EQ(test::fileBytes(dataFile(7, 1) + ".@bk"), oldData);
  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  EXPECT_EQ(table.slotCount(), 3);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(table.status(s), s % 2 == 0 ? kTemplateMatchTarget : kTemplateExcluded);
    EXPECT_EQ(table.key(3, s), 300 + s);
    EXPECT_EQ(table.entry(s), test::cp932("帳票" + std::to_string(s)));
    // Reads each template back through the normal reader, so table, entry and data file have to
    // agree with one another.
    Fld* fields = nullptr;
    KeisenLists lines{};
    const CharKindData kinds{};
    ASSERT_EQ(readTemplate(context_, table, s, &kinds, &fields, &lines, nullptr), 1);
    ASSERT_EQ(numberOfFlds(fields), 1);
    // The first node is only the list's head; the single field follows it.
    EXPECT_EQ(fields->next->fieldNo, s);
    EXPECT_EQ(fields->next->x2, 480);
    EXPECT_EQ(numberOfKeisen(lines.horizontal), 1);
    // readTemplate hands the lists to the caller, so each round frees the fields and both rule
    // lists.
    freeFldList(&fields);
    freeKeisenList(&lines.horizontal);
    freeKeisenList(&lines.vertical);
  }
  // No staging folder is left behind, and the folder now reads as current.
  for (const std::string& name : folderEntries()) EXPECT_NE(name.rfind(".convert", 0), 0u) << name;
  // `converted` is still true from the first call, so this also shows that the check resets it.
  EXPECT_EQ(checkTemplateFolder(context_, &converted), 0);
  EXPECT_FALSE(converted);
}

TEST_F(TemplateFolderConversion, ALayout35FolderGetsAtXNames) {
  writeOldFolder(3, 2);
  ASSERT_EQ(convert(3), 1);
  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  EXPECT_EQ(table.entry(1), "@X" + test::cp932("帳票1"));
  EXPECT_TRUE(std::filesystem::exists(path(*quvel::cp932ToUtf8("@X" + test::cp932("帳票1")))));
  EXPECT_TRUE(std::filesystem::exists(dataFile(3, 1) + ".@bk"));
  // The new name differs from the old one, so nothing may remain under the old name; its contents
  // live on in the ".@bk" file.
  EXPECT_FALSE(std::filesystem::exists(dataFile(3, 1)));
}

// Slot 2 is in use, so its missing file must stop the whole conversion, including the slots whose
// files are there.
TEST_F(TemplateFolderConversion, AMissingFileOfASlotInUseChangesNothingAndASecondRunConverts) {
  writeOldFolder(6, 3);
  const std::string kept = root_ + "/kept";
  // Moved beside the template folder rather than within it, which keeps it out of the snapshots.
  std::filesystem::rename(dataFile(6, 2), kept);
  const std::map<std::string, Bytes> before = snapshot(folder_);
  EXPECT_EQ(convert(6), kEngineFileOpen);
  EXPECT_EQ(snapshot(folder_), before);
  std::filesystem::rename(kept, dataFile(6, 2));
  // Works only if the failed run left nothing behind that gets in the way of a new one.
  EXPECT_EQ(convert(6), 1);
  EXPECT_TRUE(std::filesystem::exists(path("quvOld.tbl")));
}

// The counterpart of a missing file for a slot in use: here the slot is free, so the missing file
// is no error and the other slot is converted.
TEST_F(TemplateFolderConversion, AFreeSlotWithoutItsFileIsLeftOut) {
  OldTemplateTable table = sampleTable(2);
  table.status[0] = kTemplateFree;
  test::writeBytes(path(kTemplateTableName), test::writeOldTemplateTable(5, table));
  test::writeBytes(dataFile(5, 1), test::writeOldTemplateData(5, sampleData()));
  ASSERT_EQ(convert(5), 1);
  EXPECT_FALSE(std::filesystem::exists(dataFile(5, 0)));
  EXPECT_TRUE(std::filesystem::exists(dataFile(5, 1) + ".@bk"));
}

TEST_F(TemplateFolderConversion, ADamagedDataFileOfASlotInUseStopsTheConversion) {
  writeOldFolder(4, 2);
  Bytes damaged = test::fileBytes(dataFile(4, 1));
  // One byte short, the last cell block is cut. Slot 0 is intact, so the snapshot shows that
  // nothing made from it stays either.
  damaged.resize(damaged.size() - 1);
  test::writeBytes(dataFile(4, 1), damaged);
  const std::map<std::string, Bytes> before = snapshot(folder_);
  EXPECT_EQ(convert(4), kEngineFileRead);
  EXPECT_EQ(snapshot(folder_), before);
}

TEST_F(TemplateFolderConversion, EntriesThatAreNoPlainFileNamesAreNeverUsed) {
  OldTemplateTable table = sampleTable(1);
  // Version 6 adds no prefix, so this entry would lead out of the folder just as it stands.
  table.entries[0] = "../outside";
  test::writeBytes(path(kTemplateTableName), test::writeOldTemplateTable(6, table));
  // A valid data file waits at the place the entry points to, so the refusal must come from the
  // name and not from a missing or damaged file.
  test::writeBytes(root_ + "/outside", test::writeOldTemplateData(6, sampleData()));
  EXPECT_EQ(convert(6), kEngineFileRead);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/outside.@bk"));
}

// Takes one folder through four states: no table, a table too short to hold a header, a header of
// a version that cannot be converted, and a current table.
TEST_F(TemplateFolderConversion, TheCheckNamesWhatItCannotUse) {
  EXPECT_EQ(checkTemplateFolder(context_), kEngineFileOpen);
  test::writeBytes(path(kTemplateTableName), Bytes{'l', 'a', 'y'});
  EXPECT_EQ(checkTemplateFolder(context_), kEngineFileRead);
  Bytes unknown(100, 0);
  std::memcpy(unknown.data(), "layout 60", 9);
  test::writeBytes(path(kTemplateTableName), unknown);
  EXPECT_EQ(checkTemplateFolder(context_), -1);
  // One message after three failed checks: only the unknown version speaks to the user, the other
  // two just return their code.
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, test::cp932("このテンプレートは変換できません。"));
  EXPECT_EQ(ui_.messages()[0].caption, test::cp932("テンプレート変換"));
  ASSERT_EQ(createTemplateTable(context_.tablePath), 1);
  EXPECT_EQ(checkTemplateFolder(context_), 0);
}

// Slot 1 starts out excluded, so finding it a match target shows that the new status went into the
// converted table; the table backup shows that the conversion ran.
TEST_F(TemplateFolderConversion, SettingAStatusConvertsTheFolderFirst) {
  writeOldFolder(7, 2);
  context_.currentNumber = 1;
  EXPECT_EQ(setTemplateStatus(context_, kTemplateMatchTarget, false), kTemplateStatusDone);
  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  EXPECT_EQ(table.status(1), kTemplateMatchTarget);
  EXPECT_TRUE(std::filesystem::exists(path("quvOld.tbl")));
}

// While it lives, a root process touches files as nobody, so that a folder
// closed by its permission bits is closed to the test too.
class AsNobody {
 public:
  // Root is not held back by permission bits, so a folder of mode 0555 would still be writable.
  // Any other user is bound by them already and nothing is switched.
  AsNobody() : root_(::geteuid() == 0) {
    // Only the user id for file access changes; the process stays root, which lets the destructor
    // switch back.
    if (root_) ::setfsuid(65534);
  }
  ~AsNobody() {
    if (root_) ::setfsuid(0);
  }
  // A copy would restore root access when it ends, while the first object still counts on being
  // nobody.
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

 private:
  bool root_;
};

// Runs two conversions of a read-only folder: one where the user first picks a folder in use and
// then cancels, one where an empty folder is accepted.
TEST_F(TemplateFolderConversion, AFolderThatCannotBeWrittenConvertsIntoAChosenOne) {
  writeOldFolder(7, 2);
  const std::string taken = root_ + "/taken";
  const std::string chosen = root_ + "/chosen";
  std::filesystem::create_directory(taken);
  std::filesystem::create_directory(chosen);
  // A table of any content marks this folder as taken, and choosing it must be refused.
  ASSERT_EQ(createTemplateTable(taken + "/template.tbl"), 1);
  ::chmod(root_.c_str(), 0755);
  ::chmod(folder_.c_str(), 0555);
  ::chmod(taken.c_str(), 0777);
  ::chmod((taken + "/template.tbl").c_str(), 0666);
  ::chmod(chosen.c_str(), 0777);
  // Taken once the modes are set; both runs must leave the source folder equal to it.
  const std::map<std::string, Bytes> before = snapshot(folder_);
  {
    const AsNobody nobody;
    // A folder holding a table asks again; Cancel gives up.
    ui_.answerChooseFolder(taken);
    // Answers are used in the order queued: the taken folder first, then no folder, which stands
    // for Cancel. The second is reached only if the first is refused.
    ui_.answerChooseFolder(std::nullopt);
    EXPECT_EQ(convert(7), kTemplateConversionCancelled);
    ASSERT_EQ(ui_.folderRequests().size(), 2u);
    EXPECT_EQ(ui_.folderRequests()[0].title, test::cp932("更新テンプレートフォルダの選択"));
    EXPECT_EQ(ui_.folderRequests()[1].start, ui_.folderRequests()[0].start);  // a refused folder is not kept
    // The refused folder causes the one message; cancelling adds none.
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].caption, test::cp932("テンプレートフォルダの選択"));
    EXPECT_EQ(snapshot(folder_), before);
    // An empty folder takes the conversion and replaces the caller's folder.
    ui_.answerChooseFolder(chosen);
    EXPECT_EQ(convert(7), 1);
  }
  ::chmod(folder_.c_str(), 0755);
  // Unlike a conversion in place, this one leaves no backups or renamed files in the source.
  EXPECT_EQ(snapshot(folder_), before);
  EXPECT_STREQ(context_.folder, chosen.c_str());
  EXPECT_EQ(test::fileBytes(chosen + "/template.tnm"), test::fileBytes(path("template.tnm")));
  // The conversion was given only the folder buffer, so the table path must be made again from the
  // new folder before the table is loaded.
  ASSERT_TRUE(makeTablePath(context_));
  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  EXPECT_EQ(table.slotCount(), 2);
  EXPECT_TRUE(std::filesystem::exists(chosen + "/" + *quvel::cp932ToUtf8(test::cp932("帳票1"))));
}

}  // namespace
}  // namespace dorvane
