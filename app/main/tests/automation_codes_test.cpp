// The automation properties' codings without a program: the attribute
// bytes (and that the area editor's items store the same bytes), the
// settings and frame options, the tables of a page's cells.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/main/automation_attribute_codes.h"
#include "app/main/automation_property_list.h"
#include "app/main/automation_setting_codes.h"
#include "app/main/automation_table_extent.h"
#include "app/recognition/recg_area_commands.h"
#include "app/settings/settings_values.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

using P = AutomationProperty;

// The cast to a signed 16-bit value lets a stored 0xFFFF compare as -1 against the int values of
// the case tables.
int word(const AttributeBytes& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(readLe16(bytes.data() + offset));
}

// Each case runs the same value down two paths. encodeAttribute and applyAttributeWrite fill one
// record, the area editor's applyAttributeItem fills another, and both must end with identical
// bytes. Decoding the first record must then give the value in reads.
TEST(AutomationAttributeCodes, WritesStoreTheListedBytesAndReadBack) {
  struct Case {
    P property;
    int value;
    std::vector<std::pair<std::size_t, int>> bytes;  // offset, byte (or word at 11, 38, 40)
    // Differs from value where the coding does not keep it: Rubi 7 clears bytes 32 and 33 and so
    // reads back as 0.
    int reads;
  };
  // One property can spread over several places, and the stored code need not resemble the value.
  // Language 14 puts 1013 in the word at 11 and 0 in byte 4, while Language 2 puts 0 in the word
  // and 1 in byte 4. RcgHorzLine and RcgKeisenAuto store 0 for the value 1.
  const std::vector<Case> cases{
      {P::Form, 1, {{2, 255}}, 1},
      {P::Form, 3, {{2, 254}}, 3},
      {P::RcgMixedRatio, 0, {{5, 3}}, 0},
      {P::Rubi, 2, {{32, 0}, {33, 1}}, 2},
      {P::Rubi, 1, {{32, 1}, {33, 0}}, 1},
      {P::Rubi, 7, {{32, 0}, {33, 0}}, 0},
      {P::RcgTextFlow, 2, {{17, 1}}, 2},
      {P::RcgTextFlow, 0, {{17, 4}}, 0},
      {P::RcgHorzLine, 1, {{55, 0}}, 1},
      {P::RcgKeisenAuto, 1, {{54, 0}}, 1},
      {P::CellConnect, 0, {{23, 1}}, 0},
      {P::Language, 14, {{11, 1013}, {4, 0}}, 14},
      {P::Language, 2, {{11, 0}, {4, 1}}, 2},
      {P::Language, 202, {{11, 2002}}, 202},
      {P::LetterDirection, 3, {{17, 1}, {24, 1}, {38, 1}, {40, 1}}, 3},
      {P::LetterDirection, 2, {{17, 0}, {24, 0}, {38, 0}, {40, 0}}, 2},
      {P::RcgTextSectionNum, 1, {{38, 1}}, 1},
      {P::InsertCRMode, 2, {{48, 2}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.property) << " = " << c.value);
    const std::optional<AttributeWrite> write = encodeAttribute(c.property, c.value);
    ASSERT_TRUE(write);
    AttributeBytes bytes{};
    // The line cases expect 0 at 54 and 55, which a zeroed record would show even if nothing had
    // been written.
    bytes[54] = bytes[55] = bytes[23] = 9;  // set apart from what the writes store
    applyAttributeWrite(*write, bytes);
    for (const auto& [offset, value] : c.bytes) {
      // Comparing a single byte would lose the upper half: 1013 would be seen as 245.
      const bool isWord = offset == 11 || offset == 38 || offset == 40;
      EXPECT_EQ(isWord ? word(bytes, offset) : bytes[offset], value) << "offset " << offset;
    }
    EXPECT_EQ(decodeAttribute(c.property, bytes), c.reads);

    // The area editor, handed the same item and value, stores the same
    // bytes: a client reads back alike with and without an image view.
    const AttributeItem* item = findAttributeItem(write->item);
    // An ASSERT, because the item is dereferenced below; a failure ends the whole test, later
    // cases included.
    ASSERT_NE(item, nullptr);
    AreaAttributes edited{};
    AttributeBytes start{};
    // The same 9s as in the first record, so that bytes neither path writes are equal in the final
    // comparison.
    start[54] = start[55] = start[23] = 9;
    assignAttributeBytes(start, edited);
    // The editor takes editorValue, which the write carries beside its bytes, not the property
    // value of the case.
    applyAttributeItem(*item, write->editorValue, edited);
    // Compares the whole record, so a byte that only one path changes fails here even if the case
    // does not list it.
    EXPECT_EQ(attributeBytes(edited), bytes);
  }
}

// Covers both directions at their edges: values that encodeAttribute must refuse with an empty
// result, and stored bytes that decodeAttribute must still answer for.
TEST(AutomationAttributeCodes, RefusedValuesAndStoredRecordsReadAsListed) {
  for (const auto& [property, value] : std::vector<std::pair<P, int>>{
           {P::InsertCRMode, 3}, {P::Language, 58}, {P::Language, 200}, {P::RcgTextSectionNum, 2},
           {P::Form, 5}, {P::RcgHorzLine, 2}, {P::BlancOutMode, -1}}) {
    EXPECT_FALSE(encodeAttribute(property, value)) << static_cast<int>(property) << " = " << value;
  }
  AttributeBytes bytes{};
  bytes[54] = 7;  // neither 0 nor 1
  EXPECT_EQ(decodeAttribute(P::RcgKeisenAuto, bytes), 1);
  // Byte 24 is still 0 here. With 17 and 24 both 1, as the LetterDirection 3 case above stores
  // them, the answer is 3 instead of 4.
  bytes[17] = 1;  // vertical without column layout
  EXPECT_EQ(decodeAttribute(P::LetterDirection, bytes), 4);
  bytes[17] = 9;
  EXPECT_EQ(decodeAttribute(P::LetterDirection, bytes), -1);
  // Form looks at byte 2, which is still 0. That is neither 255 (Form 1) nor 254 (Form 3), and it
  // reads as 0 rather than as the -1 other properties give for an unknown code.
  EXPECT_EQ(decodeAttribute(P::Form, bytes), 0);
  writeLe16(bytes.data() + 11, 1500);
  EXPECT_EQ(decodeAttribute(P::Language, bytes), -1);

  // The record keeps what its stored form does not hold.
  CharKindData kinds{};
  // The pointer has no place in the byte form, so loading bytes into an existing record must leave
  // it alone. Byte 2 is changed in between to show that the load did take place; it arrives in
  // code.
  AreaAttributes record{};
  record.charKindData = &kinds;
  AttributeBytes stored = attributeBytes(record);
  stored[2] = 255;
  assignAttributeBytes(stored, record);
  EXPECT_EQ(record.code, 255);
  EXPECT_EQ(record.charKindData, &kinds);
}

// All steps share one Settings object, so a refused write can be checked against the value an
// earlier step left behind.
TEST(AutomationSettingCodes, WritesFollowTheirRulesAndReadBack) {
  Settings settings;
  const auto write = [&](P property, int value) { return writeSettingProperty(settings, property, value); };
  // A property without a value reads as -1000, which no expectation here uses.
  const auto read = [&](P property) { return readSettingProperty(settings, property).value_or(-1000); };

  EXPECT_TRUE(write(P::PostReadRotation, 1));
  EXPECT_FALSE(write(P::PostReadRotation, -5));
  EXPECT_EQ(read(P::PostReadRotation), 1);
  EXPECT_EQ(settings.autoSteps.items[6], 1);

  // Out-of-range resolutions are accepted and clamped, not refused: 100 becomes 200 and 1200
  // becomes 600.
  EXPECT_TRUE(write(P::DefaultDpi, 100));
  EXPECT_EQ(read(P::DefaultDpi), 200);
  EXPECT_TRUE(write(P::DefaultDpi, 1200));
  EXPECT_EQ(read(P::DefaultDpi), 600);

  EXPECT_FALSE(write(P::RcgRubiType, 0));
  // The stored number is not the property's: 3 is kept as 11 and translated back on reading.
  EXPECT_TRUE(write(P::RcgRubiType, 3));
  EXPECT_EQ(settings.intOf("認識条件", "ルビ文字種"), 11);
  EXPECT_EQ(read(P::RcgRubiType), 3);

  // One property drives two settings. Value 2 sets ImageDegiCame to 1 and bit 0x10 of
  // ImageDCScanClipProc, and 0 clears both.
  EXPECT_TRUE(write(P::PostReadCameraCorrection, 2));
  EXPECT_EQ(settings.intOf("Settings", "ImageDegiCame"), 1);
  EXPECT_EQ(settings.intOf("Settings", "ImageDCScanClipProc") & 0x10, 0x10);
  EXPECT_EQ(read(P::PostReadCameraCorrection), 2);
  EXPECT_TRUE(write(P::PostReadCameraCorrection, 0));
  EXPECT_EQ(settings.intOf("Settings", "ImageDegiCame"), 0);
  EXPECT_EQ(settings.intOf("Settings", "ImageDCScanClipProc") & 0x10, 0);
  EXPECT_FALSE(write(P::PostReadCameraCorrection, 3));

  // The colour bit changes nothing else.
  const Settings before = settings;
  EXPECT_TRUE(write(P::PostReadColorCorrect, 1));
  EXPECT_EQ(read(P::PostReadColorCorrect), 1);
  Settings after = settings;
  // Clearing bit 0 in the copy must restore the earlier state exactly. This relies on the bit
  // being clear when before was taken.
  after.intOf("Settings", "ImageDCScanClipProc") &= ~1;
  EXPECT_EQ(after, before);

  // Accepted although it is not kept as 5: the write succeeds and the property reads 0.
  EXPECT_TRUE(write(P::RecoveryMode, 5));
  EXPECT_EQ(read(P::RecoveryMode), 0);
  EXPECT_FALSE(write(P::FieldConnect, 2));
  EXPECT_FALSE(write(P::AutoLangJMode, 4));
  EXPECT_TRUE(write(P::AutoLangJMode, 3));
  EXPECT_EQ(read(P::AutoLangJMode), 3);
  EXPECT_TRUE(write(P::OutKeisen, 1));
  EXPECT_EQ(settings.textKind.item2, 1);
  EXPECT_TRUE(write(P::UseHankakuTable, 0));
  EXPECT_EQ(read(P::UseHankakuTable), 0);

  // Option 9 is kept although no property uses it.
  EXPECT_TRUE(writeFrameOption(settings, 9, 1));
  EXPECT_EQ(readFrameOption(settings, 9), 1);
  EXPECT_FALSE(writeFrameOption(settings, 25, 1));
}

// Builds the cell byte by byte: the kind in byte 1, the row in 2, the column in 3. Each number is
// cut to eight bits. Column 0xFF marks a plain field outside any table.
TextCell fieldEnd(int row, int column) {
  TextCell cell{};
  cell.bytes[1] = kCellFieldEnd;
  cell.bytes[2] = static_cast<std::uint8_t>(row);
  cell.bytes[3] = static_cast<std::uint8_t>(column);
  return cell;
}

// The extent is the highest row and column met, not a count of cells: the first table lacks cell
// (2, 2) and is still 2 x 3. With no plain field between the tables, the return to (1, 1) is what
// starts the second one.
TEST(AutomationTables, ExtentOfEachTableAndBorderKinds) {
  TextCell character{};
  character.bytes[0] = 0x82;
  character.bytes[1] = 0xA0;
  // A text field, a table of 2 x 3, a second of 3 x 2 right after it, a
  // text field.
  const std::vector<TextCell> cells{
      character,      fieldEnd(1, 0xFF), character,       fieldEnd(1, 1), fieldEnd(1, 2), fieldEnd(1, 3),
      fieldEnd(2, 1), fieldEnd(2, 3),    fieldEnd(1, 1),  fieldEnd(2, 1), fieldEnd(3, 2), fieldEnd(2, 0xFF)};
  EXPECT_EQ(countCellTables(cells), 2);
  int rows = -1;
  int columns = -1;
  cellTableExtent(cells, 2, rows, columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 2);
  cellTableExtent(cells, 1, rows, columns);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 3);
  // The variables still hold 2 and 3 from the call before, so the zeros show that a table number
  // past the last one overwrites both outputs.
  cellTableExtent(cells, 3, rows, columns);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 0);

  // Each side has its own byte, from the top: left, bottom, right, top. In 0x03020104 left is
  // therefore 3 and top 4. A stored 5 is reported as 0.
  EXPECT_EQ(cellBorderKind(0x05000000, CellSide::kLeft), 0);
  EXPECT_EQ(cellBorderKind(0x03020104, CellSide::kLeft), 3);
  EXPECT_EQ(cellBorderKind(0x03020104, CellSide::kTop), 4);
  EXPECT_EQ(cellBorderKind(0x03020104, CellSide::kRight), 1);
  EXPECT_EQ(cellBorderKind(0x03020104, CellSide::kBottom), 2);
}

TEST(AutomationProperties, EveryPropertyIsListedOnceWithItsType) {
  int strings = 0;
  for (const AutomationPropertyInfo& info : automationProperties()) {
    // Compares addresses, not contents: if two entries shared an id, the lookup could return only
    // one of them and the other would fail here.
    EXPECT_EQ(findAutomationProperty(info.id), &info) << info.name;
    if (info.busType == 's') ++strings;
  }
  EXPECT_EQ(strings, 5);
  EXPECT_EQ(findAutomationProperty(P::ProcessPriority)->busType, 'i');
  EXPECT_TRUE(findAutomationProperty(P::DrawDpi)->readOnly);
}

}  // namespace
}  // namespace quvel::app
