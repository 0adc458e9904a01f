// OCR document files of versions 1 to 10: the conversions of their older
// layouts, the result layout file built for versions 1 and 2, and one-page
// files of every version opened beside the same page saved as version 11.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_switch.h"
#include "app/core/page_selection.h"
#include "app/core/tests/file_bytes.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/ocr_file.h"
#include "app/document/ocr_old_layout_parts.h"
#include "app/document/ocr_old_text_part.h"
#include "app/document/page_layout_file.h"
#include "app/document/result_layout_builder.h"
#include "app/document/result_layout_file.h"
#include "app/document/fixtures/old_ocr_file_writer.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Written as CP932 bytes because faceOf returns a stored face name unconverted, and the comparison
// is byte for byte.
const std::string kMincho = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";  // ＭＳ 明朝

using test::readBytes;
using test::writeBytes;

// A face name may fill its array with no closing zero, so the length is bounded by the array size.
std::string faceOf(const TextPageFont& font) {
  return std::string(font.faceName.data(), strnlen(font.faceName.data(), font.faceName.size()));
}

// An older text part: no areas, no rectangles, the old header, then `cells`.
Bytes oldTextPart(const Bytes& header, const std::vector<Bytes>& cells) {
  // The 260 bytes before the first count, then two 16-bit counts, both zero: picture areas and
  // rectangles. With no entries in either list, the header follows at offset 264.
  Bytes part(260 + 4, 0);
  part.insert(part.end(), header.begin(), header.end());
  for (const Bytes& c : cells) part.insert(part.end(), c.begin(), c.end());
  return part;
}

// Reads a converted part back with the current reader, so a test checks fields and not offsets. A
// refused part is recorded as a failure and gives default contents; the fatal ASSERT macros cannot
// be used in a function that returns a value.
TextPageFileContents readConverted(const std::optional<Bytes>& part) {
  TextPageFileContents text;
  EXPECT_TRUE(part);
  if (part) {
    EXPECT_TRUE(readOcrTextPart(*part, text));
  }
  return text;
}

// A zero first byte marks a control cell and the second byte tells its kind. The size is that of a
// cell in the version under test.
Bytes endCell(std::size_t size) {
  Bytes cell(size, 0);
  cell[1] = kCellEndOfText;
  return cell;
}

TEST(OcrOldTextParts, HeadersTakeTheirFontsFromTheirTables) {
  // Version 3: "FixedSys" becomes Mincho, fonts 2 and 3 are fixed.
  Bytes h3(2116, 0);
  // The first two bytes hold the cell count, and the end cell is counted too.
  writeLe16(h3.data(), 1);
  std::memcpy(h3.data() + 2062, "FixedSys", 8);
  // This weight belongs to the first font alone: below, font 0 reads 700 while font 1 gets 400.
  writeLe32(h3.data() + 2102, 700);
  writeLe16(h3.data() + 2114, 42);
  auto text = readConverted(ReadTextPartV3(oldTextPart(h3, {endCell(6)})));
  EXPECT_EQ(faceOf(text.header.fonts[0]), kMincho);
  EXPECT_EQ(faceOf(text.header.fonts[1]), kMincho);
  EXPECT_EQ(faceOf(text.header.fonts[2]), "Century");
  EXPECT_EQ(text.header.fonts[1].charset, 128);
  EXPECT_EQ(text.header.fonts[2].charset, 0);
  EXPECT_EQ(text.header.fonts[0].weight, 700);
  EXPECT_EQ(text.header.fonts[1].weight, 400);
  // No byte written into the old header holds this 3; the conversion supplies it.
  EXPECT_EQ(text.header.engineMode, 3);
  EXPECT_EQ(text.header.pageId, 42);

  // Versions 1 and 2 keep "FixedSys"; weights are plain.
  Bytes h1(2111, 0);
  writeLe16(h1.data(), 1);
  std::memcpy(h1.data() + 2062, "FixedSys", 8);
  text = readConverted(ReadTextPartV1(oldTextPart(h1, {endCell(6)})));
  EXPECT_EQ(faceOf(text.header.fonts[0]), "FixedSys");
  EXPECT_EQ(text.header.fonts[0].weight, 400);

  // Version 4: font 1's weight and italic go to all three fonts.
  Bytes h4(2100, 0);
  writeLe16(h4.data(), 1);
  // The weight takes four bytes and the italic flag the byte after it. The converted header
  // repeats that five-byte pair once per font, so weights are at 158, 163 and 168 and flags at
  // 162, 167 and 172.
  writeLe32(h4.data() + 2086, 700);
  h4[2090] = 1;
  TextHeaderBytes converted{};
  ConvertPageHeader2100(converted, h4);
  for (std::size_t at : {158, 163, 168}) EXPECT_EQ(readLe32(converted.data() + at), 700u) << at;
  for (std::size_t at : {162, 167, 172}) EXPECT_EQ(converted[at], 1) << at;

  // Version 6: a face name of 32 bytes that would end in half a character
  // loses that byte.
  Bytes h6(182, 0);
  writeLe16(h6.data(), 1);
  std::memset(h6.data() + 50, 'A', 31);
  // 0x82 is the first byte of a two-byte CP932 character. In the last of the 32 places its second
  // byte has no room, so the conversion must replace it with zero and leave the 31 letters before
  // it.
  h6[50 + 31] = 0x82;
  ConvertPageHeader182(converted, h6);
  EXPECT_EQ(converted[50 + 30], 'A');
  EXPECT_EQ(converted[50 + 31], 0);
}

TEST(OcrOldTextParts, CellsKeepTheirVersionsBytes) {
  Bytes old(18);
  // The values run from 0x81 to 0x92, all different and none zero, so a byte that is lost or moved
  // shows up. A first byte other than zero also keeps the cell from being taken for a control
  // cell.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(0x81 + i);
  struct Case {
    int version;
    std::size_t size;
    std::function<std::optional<Bytes>(std::span<const std::uint8_t>)> read;
    Bytes header;
    std::vector<std::size_t> kept;  // offsets taken from the old cell
  };
  const Bytes h182(182, 0);
  const Bytes h2100(2100, 0);
  // Both ends are included: range(0, 7) gives eight offsets.
  const auto range = [](std::size_t from, std::size_t to) {
    std::vector<std::size_t> r;
    for (std::size_t i = from; i <= to; ++i) r.push_back(i);
    return r;
  };
  // A version 5 cell has 12 bytes, but bytes 8 and 9 are not carried over; 10 and 11 keep their
  // offsets.
  std::vector<std::size_t> v5 = range(0, 7);
  v5.push_back(10);
  v5.push_back(11);
  std::vector<std::size_t> v1 = range(0, 5);
  const std::vector<Case> cases{{1, 6, ReadTextPartV1, Bytes(2111, 0), v1},
                                {4, 8, ReadTextPartV4, h2100, range(0, 7)},
                                {5, 12, ReadTextPartV5, h2100, v5},
                                {7, 14, ReadTextPartV7, h182, range(0, 13)},
                                {9, 16, ReadTextPartV9, h182, range(0, 15)}};
  for (const Case& c : cases) {
    Bytes header = c.header;
    // Two cells: the one under test and the end cell.
    writeLe16(header.data(), 2);
    const Bytes cell(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(c.size));
    const auto text = readConverted(c.read(oldTextPart(header, {cell, endCell(c.size)})));
    ASSERT_EQ(text.cells.size(), 2u) << c.version;
    const std::uint8_t* got = text.cells[0].bytes;
    // Bytes the old cell lacks must read zero, so the expectation starts empty and takes just the
    // kept offsets from the old cell.
    Bytes expected(18, 0);
    for (std::size_t at : c.kept) expected[at] = old[at];
    expected[16] = 10;  // the confidence no older cell holds
    // For version 9 this drops the kept values 0x87 and 0x88, which stand where a character has
    // its link number. For version 1 the two bytes are zero already, as its cells end at byte 5.
    if (c.version == 1 || c.version == 9) expected[6] = expected[7] = 0;
    EXPECT_EQ(Bytes(got, got + 18), expected) << "version " << c.version;
  }
  // The offset-6 rule spares control cells: a field-end marker of version
  // 10 keeps its field number, a character loses its link number.
  Bytes header(184, 0);
  writeLe16(header.data(), 3);
  Bytes marker(18, 0), character(18, 0);
  // Marker and character both hold 4 at offset 6, so the cell kind alone decides which of them
  // keeps it.
  marker[1] = kCellFieldEnd;
  writeLe16(marker.data() + 6, 4);
  character[0] = 0x82;
  character[1] = 0xA0;
  writeLe16(character.data() + 6, 4);
  const auto text = readConverted(ReadTextPartV10(oldTextPart(header, {character, marker, endCell(18)})));
  ASSERT_EQ(text.cells.size(), 3u);
  EXPECT_EQ(cellFieldNumber(text.cells[0]), 0);
  EXPECT_EQ(cellFieldNumber(text.cells[1]), 4);
}

TEST(OcrOldParts, LayoutsConvertAsTheirTablesSay) {
  // Version 3: the border mask 0x21 packs as kinds 1, 2, 0, 0.
  Bytes v3(2 + 44, 0);
  writeLe16(v3.data(), 1);
  // Bit 0 gives the first border kind 1 and bit 5 gives the second border kind 2. The mask becomes
  // four bytes, one kind to a border.
  writeLe32(v3.data() + 2 + 14, 0x21);
  const auto out3 = ConvertLayoutPartV3(v3);
  ASSERT_TRUE(out3);
  EXPECT_EQ(Bytes(out3->begin() + 2 + 14, out3->begin() + 2 + 18), (Bytes{1, 2, 0, 0}));

  // Version 6: one area of 28 bytes becomes 32, cells and lines unchanged.
  Bytes v6;
  ByteWriter w6(v6);
  w6.u16(1);
  // The three blocks start from different values, so a cell, area or line byte copied to the wrong
  // place would not match.
  for (int i = 0; i < 54; ++i) w6.u8(static_cast<std::uint8_t>(i + 1));
  w6.u16(1);
  for (int i = 0; i < 28; ++i) w6.u8(static_cast<std::uint8_t>(0xA0 + i));
  w6.u16(1);
  for (int i = 0; i < 24; ++i) w6.u8(static_cast<std::uint8_t>(0x40 + i));
  const auto out6 = ConvertLayoutPartV6(v6);
  ASSERT_TRUE(out6);
  ASSERT_EQ(out6->size(), v6.size() + 4);
  // Everything up to the end of the old 28-byte area is copied as it stands. The four added bytes
  // come next and are zero, and the last 26 bytes, the line count and one 24-byte line, follow
  // unchanged.
  EXPECT_TRUE(std::equal(v6.begin(), v6.begin() + 2 + 54 + 2 + 28, out6->begin()));
  EXPECT_EQ(readLe32(out6->data() + 2 + 54 + 2 + 28), 0u);
  EXPECT_TRUE(std::equal(v6.end() - 26, v6.end(), out6->end() - 26));

  // Version 5: every cell gains the white background, every area 8 bytes.
  Bytes v5(2 + 48 + 2 + 24 + 2, 0);
  writeLe16(v5.data(), 1);
  writeLe16(v5.data() + 2 + 48, 1);
  const auto out5 = ConvertLayoutPartV5(v5);
  ASSERT_TRUE(out5);
  ASSERT_EQ(out5->size(), 2 + 54 + 2 + 32 + 2u);
  EXPECT_EQ(readLe32(out5->data() + 2 + 48), 0x00FFFFFFu);

  // Version 1: a 30-byte cell becomes 44 bytes, its rectangle moved.
  Bytes v1(2 + 30, 0);
  writeLe16(v1.data(), 1);
  // The three marked values show the shifts: 77 stays at offset 8, the mask moves from 10 to 14
  // and the last number of the rectangle from 26 to 30.
  writeLe16(v1.data() + 2 + 8, 77);
  writeLe32(v1.data() + 2 + 10, 0x81);
  writeLe32(v1.data() + 2 + 26, 999);
  const auto out1 = ConvertLayoutPartV1(v1);
  ASSERT_TRUE(out1);
  ASSERT_EQ(out1->size(), 2 + 44u);
  EXPECT_EQ(readLe16(out1->data() + 2 + 8), 77);
  // Mask 0x81 has bits 0 and 7 set: kind 1 for the first border and kind 2 for the fourth. Read as
  // a little-endian number, the bytes 1, 0, 0, 2 give 0x02000001.
  EXPECT_EQ(readLe32(out1->data() + 2 + 14), 0x02000001u);
  EXPECT_EQ(readLe32(out1->data() + 2 + 30), 999u);

  // Version 1's ruled lines: orientation from the two y.
  Bytes lines;
  ByteWriter wl(lines);
  wl.u16(2);
  // Two lines of four 32-bit numbers. The first runs from y 5 to y 80 and gets orientation 1; the
  // second has y 5 at both ends and gets 0. A converted line takes 14 bytes, with 16-bit
  // coordinates and the orientation at offset 12.
  for (std::int32_t v : {10, 5, 10, 80, 10, 5, 90, 5}) wl.i32(v);
  const auto drw = ConvertRuledLinePartV1(lines);
  ASSERT_TRUE(drw);
  ASSERT_EQ(drw->size(), 2 + 28u);
  EXPECT_EQ(readLe16(drw->data() + 2 + 12), 1) << "vertical";
  EXPECT_EQ(readLe16(drw->data() + 2 + 14 + 12), 0) << "horizontal";
  EXPECT_EQ(readLe16(drw->data() + 2 + 14 + 4), 90);
}

TEST(OcrOldParts, ResultLayoutRecordsBecomeFieldRecords) {
  // One version-3 record: i16 rectangle, border mask, 44-byte attributes.
  Bytes v3;
  ByteWriter w(v3);
  w.u16(1);
  w.u16(7);                                            // group
  // The negative left edge tests the widening to 32 bits: without sign extension it would come
  // back as 65531.
  for (std::int16_t v : {-5, 20, 300, 400}) w.i16(v);  // rectangle
  // Numbered 1 to 9 so that the checks below can tell which value arrived where: the first at
  // field offset 20, the ninth at 48.
  for (std::uint16_t v = 1; v <= 9; ++v) w.u16(v);
  w.u32(0x21);                                         // borders: low top, high right
  for (std::uint16_t v : {31, 32, 33, 34, 35}) w.u16(v);
  Bytes attributes(44, 0);
  attributes[2] = 5;    // area code
  attributes[3] = 1;    // to 10
  attributes[30] = 3;   // to 38 and 40
  // Set to a value other than zero so that a conversion which copied it would fail the last check
  // on the attributes.
  attributes[34] = 0x7F;  // the engine's pointer: not stored
  w.bytes(attributes);
  const auto out = ConvertResultLayoutPartV3(v3);
  ASSERT_TRUE(out);
  std::vector<ResultLayoutEntry> entries;
  ASSERT_TRUE(readResultLayout(*out, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].group, 7);
  // Offsets in the entry: field offset f at f - 4 (to 57), f - 14 (68-75),
  // f - 16 (78 on).
  const std::uint8_t* f = entries[0].field.data();
  EXPECT_EQ(static_cast<std::int32_t>(readLe32(f + 0)), -5);
  EXPECT_EQ(readLe32(f + 20 - 4), 1u);
  EXPECT_EQ(readLe16(f + 48 - 4), 9);
  // Border kinds are stored as codes here: none is 1, thin is 4 and double is 9. Mask 0x21 has one
  // thin and one double border, hence 1, 9 and 4 in these three fields.
  EXPECT_EQ(readLe16(f + 50 - 4), 1);
  EXPECT_EQ(readLe16(f + 52 - 4), 9);
  EXPECT_EQ(readLe16(f + 54 - 4), 4);
  EXPECT_EQ(readLe16(f + 68 - 14), 31);
  EXPECT_EQ(readLe16(f + 78 - 16), 35);
  // The attributes start at field offset 80, which is byte 64 of the entry.
  const std::uint8_t* a = f + 80 - 16;
  EXPECT_EQ(a[2], 5);
  EXPECT_EQ(a[5], 3);
  EXPECT_EQ(a[8], 1);
  EXPECT_EQ(a[10], 1);
  // No old attribute byte holds 2; a version 3 record has no zoom value and the converter fills
  // this in.
  EXPECT_EQ(readLe16(a + 15), 2);
  EXPECT_EQ(a[35], 1);
  EXPECT_EQ(readLe16(a + 38), 3);
  EXPECT_EQ(readLe16(a + 40), 3);
  EXPECT_EQ(readLe32(a + 44), 0u);

  // Versions 4 and 5 take the zoom value and (5) the mixed flag.
  Bytes old4(47, 0), old5(48, 0);
  old4[8] = 6;
  old5[3] = 1;
  old5[9] = 6;
  old5[4] = 1;
  EXPECT_EQ(readLe16(ConvertAreaAttributesV4(old4).data() + 15), 6);
  const auto new5 = ConvertAreaAttributesV5(old5);
  EXPECT_EQ(new5[4], 1);
  EXPECT_EQ(new5[10], 1);
  EXPECT_EQ(readLe16(new5.data() + 15), 6);
}

// A count raised by one, or a byte more or less, is refused by every
// converter.
TEST(OcrOldParts, PartsWhoseCountsDoNotFillThemAreRefused) {
  struct Case {
    const char* what;
    std::function<std::optional<PartBytes>(std::span<const std::uint8_t>)> convert;
    Bytes part;
  };
  // One cell, one area and no lines, so that the part holds all three counts.
  Bytes layout6;
  ByteWriter w6(layout6);
  w6.u16(1);
  w6.bytes(Bytes(54, 0));
  w6.u16(1);
  w6.bytes(Bytes(28, 0));
  w6.u16(0);
  Bytes result5(2 + 102, 0);
  writeLe16(result5.data(), 1);
  // One ruled line of 16 bytes after the count, which is written over the filler.
  Bytes lines(2 + 16, 3);
  writeLe16(lines.data(), 1);
  const std::vector<Case> cases{{"ruled lines", ConvertRuledLinePartV1, lines},
                                {"layout 1", ConvertLayoutPartV1, [] { Bytes b(32, 0); b[0] = 1; return b; }()},
                                {"layout 4", ConvertLayoutPartV4, [] { Bytes b(46, 0); b[0] = 1; return b; }()},
                                {"layout 6", ConvertLayoutPartV6, layout6},
                                {"result layout 5", ConvertResultLayoutPartV5, result5}};
  for (const Case& c : cases) {
    // The undamaged part has to convert first; otherwise a refusal below would prove nothing about
    // the damage.
    ASSERT_TRUE(c.convert(c.part)) << c.what;
    // Each kind of damage starts from a fresh copy, so a part is refused for one fault and not for
    // two together.
    Bytes raised = c.part;
    writeLe16(raised.data(), static_cast<std::uint16_t>(readLe16(raised.data()) + 1));
    EXPECT_FALSE(c.convert(raised)) << c.what << ": count + 1";
    Bytes longer = c.part;
    longer.push_back(0);
    EXPECT_FALSE(c.convert(longer)) << c.what << ": a byte more";
    EXPECT_FALSE(c.convert(std::span(c.part).first(c.part.size() - 1))) << c.what << ": a byte less";
  }
  // Text parts: the cell count beyond the page limit, and cut short.
  Bytes header(182, 0);
  writeLe16(header.data(), 20003);
  EXPECT_FALSE(ReadTextPartV6(oldTextPart(header, {})));
  // The header announces two cells, but one 12-byte cell follows.
  writeLe16(header.data(), 2);
  EXPECT_FALSE(ReadTextPartV6(oldTextPart(header, {endCell(12)})));
}

// ---- The result layout file of versions 1 and 2

TextCell character(std::int16_t rect) {
  TextCell cell{};
  // 0x82A0 is a hiragana letter in CP932. The number given is an index into the page's rectangle
  // list, whose entry 0 the tests leave empty, so character(1) takes its place from rects[1].
  writeCharacterCell(cell, CharacterCell{0x82A0, rect});
  return cell;
}

// Closes a text field: the characters since the previous marker belong to it. A direction of 0x80
// makes the field vertical. The field number is 1 in every marker built here, so the groups 1, 2,
// 3 that the tests expect cannot be copied from it.
TextCell fieldEnd(bool vertical) {
  TextCell cell{};
  MarkerCell marker;
  marker.kind = kCellFieldEnd;
  marker.position = markerPosition(1, 0xFF);
  marker.direction = vertical ? 0x80 : 0;
  marker.fieldNo = 1;
  writeMarkerCell(cell, marker);
  return cell;
}

TextCell end() {
  TextCell cell{};
  writeEndCell(cell);
  return cell;
}

// The parts of a built entry the tests compare, read from the stored bytes by build.
struct BuiltEntry {
  std::uint16_t group;
  std::uint8_t kind;
  std::int32_t x1, y1;
};

class ResultLayoutBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the pattern must be an array that
    // can be changed.
    char pattern[] = "/tmp/result-layout-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the builder on the given cells and reads back the file it wrote. The result is empty when
  // the builder returns anything but 1. A page layout is found only if the test has written
  // page.flt beforehand.
  std::vector<BuiltEntry> build(const std::vector<TextCell>& cells, const std::vector<Rect>& rects,
                                const std::vector<PictureAreaRecord>& areas = {}) {
    const std::string fla = (root_ / "page.fla").string();
    // A file left by an earlier call must not be taken for the result of this one.
    fs::remove(fla);
    if (BuildResultLayoutFile(cells, rects, areas, (root_ / "page.flt").string(), fla) != 1) return {};
    std::vector<ResultLayoutEntry> entries;
    EXPECT_TRUE(readResultLayout(readBytes(fla), entries));
    std::vector<BuiltEntry> built;
    for (const auto& e : entries) {
      // The kind is at field offset 98, stored 16 bytes lower in the entry. The left and top edges
      // are the first two 32-bit numbers.
      built.push_back({e.group, e.field[98 - 16], static_cast<std::int32_t>(readLe32(e.field.data())),
                       static_cast<std::int32_t>(readLe32(e.field.data() + 4))});
    }
    return built;
  }
  fs::path root_;
};

TEST_F(ResultLayoutBuilderTest, TextFieldsAndPicturesInReadingOrder) {
  // Two text fields, the second above the first, and a picture below.
  const std::vector<Rect> rects{{}, {10, 200, 40, 230}, {10, 50, 40, 80}};
  // The first field has its top at 200 and the second at 50, so they change places. The second
  // picture area, with -100 where the first has 100, yields no entry: three come back, not four.
  auto built = build({character(1), fieldEnd(false), character(2), fieldEnd(false), end()}, rects,
                     {{0, 5, 400, 100, 500}, {1, 5, 600, -100, 700}});
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built[0].group, 1);
  EXPECT_EQ(built[0].kind, kFldKindText);
  EXPECT_EQ(built[0].y1, 50);
  EXPECT_EQ(built[1].group, 2);
  EXPECT_EQ(built[1].y1, 200);
  EXPECT_EQ(built[2].group, 3);
  EXPECT_EQ(built[2].kind, kFldKindPicture);

  // Tops 9 apart share a line: by left edge, or by right edge when most
  // fields are vertical; 10 apart, by top.
  struct Case {
    std::int32_t secondTop;
    bool vertical;
    std::int32_t firstX;
  };
  // The first field is at x 100, top 100, and the second at x 10. With the second top at 109 they
  // share a line: horizontal fields start with x 10, vertical ones with the right edge 130 before
  // 40, so x 100. At 110 the higher top wins, again x 100.
  for (const Case& c : {Case{109, false, 10}, Case{110, false, 100}, Case{109, true, 100}, Case{110, true, 100}}) {
    const std::vector<Rect> two{{}, {100, 100, 130, 130}, {10, c.secondTop, 40, c.secondTop + 30}};
    built = build({character(1), fieldEnd(c.vertical), character(2), fieldEnd(c.vertical), end()}, two);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].x1, c.firstX) << c.secondTop << (c.vertical ? " vertical" : "");
  }
  // No field-end marker and no picture: no file.
  EXPECT_TRUE(build({character(1), end()}, rects).empty());
  // build returns an empty list in more than one case, so the file is looked for as well. It was
  // removed at the start of that call, so finding it would mean that the builder wrote it.
  EXPECT_FALSE(fs::exists(root_ / "page.fla"));
}

TEST_F(ResultLayoutBuilderTest, TablesGoBeforeTheFieldAfterThemWithTheirCells) {
  PageLayout layout;
  TableCellRecord cell;
  cell.table = 1;
  cell.row = cell.column = 1;
  cell.width = 50;
  cell.height = 20;
  cell.borders = 0x00020100;  // none, thin, double, none
  // The table's top, 100, lies between the tops of the two text fields, 50 and 200, so the table
  // has to come second.
  cell.tableRect = {10, 100, 110, 140};
  layout.cells = {cell, cell};
  layout.cells[1].column = 2;
  TableCellRecord table0 = cell;
  table0.table = 0;
  layout.cells.insert(layout.cells.begin(), table0);  // table 0 first: no table
  // The name must be the one build passes on, since the builder finds the tables through this
  // file.
  ASSERT_EQ(writePageLayoutFile((root_ / "page.flt").string(), layout), kLayoutOk);
  const std::vector<Rect> rects{{}, {10, 50, 40, 80}, {10, 200, 40, 230}};
  const auto built = build({character(1), fieldEnd(false), character(2), fieldEnd(false), end()}, rects);
  ASSERT_EQ(built.size(), 5u);
  // The table and its two cells share group 2, and the field after them goes on with 3. The record
  // of table 0 leaves no entry.
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected{
      {1, kFldKindText}, {2, kFldKindTable}, {2, kFldKindCellText}, {2, kFldKindCellText}, {3, kFldKindText}};
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(std::make_pair(built[i].group, built[i].kind), expected[i]) << i;
  }
  std::vector<ResultLayoutEntry> entries;
  ASSERT_TRUE(readResultLayout(readBytes(root_ / "page.fla"), entries));
  // Entry 2 is the first table cell, after the text field and the table itself. Its thin, none and
  // double borders appear as codes 4, 1 and 9.
  const std::uint8_t* c = entries[2].field.data();
  EXPECT_EQ(readLe16(c + 50 - 4), 4);
  EXPECT_EQ(readLe16(c + 52 - 4), 1);
  EXPECT_EQ(readLe16(c + 54 - 4), 9);
}

// ---- Whole files of every version

class OcrOldVersionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ocr-old-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // restartEmpty deletes and rebuilds work_, so the path has to be set before that call.
    work_ = root_ / "work";
    restartEmpty();
    // The slots are set up before one is filled, and the work folder exists by then.
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
  }
  void TearDown() override {
    // The switch outlasts a test, so messages are turned on again for the next one. The host is
    // released before the folder slots and the folder it works with.
    setMessagesEnabled(true);
    host_.reset();
    FreeFolderSlots();
    fs::remove_all(root_);
  }
  // Stands for a restart of the program: a new host that knows no page, and a work folder with its
  // subfolders but no files. What a later load leaves can then come only from the file opened.
  void restartEmpty() {
    host_ = std::make_unique<HeadlessOcrFileHost>();
    fs::remove_all(work_);
    for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work_ / sub);
  }
  int load(const fs::path& path) {
    COcrFile file(*host_);
    return file.Load(path.string(), 0);
  }

  // A recognised page of every work file, each chosen so that an older
  // layout can hold it: what the older file gives back is what version 11
  // gives, less what the version lacks.
  fixtures::OldOcrPageFiles addPage() {
    PageRecord record;
    record.dpi = 300;
    record.imagePath = (work_ / "scan.tif").string();
    // The values from here on differ from what old versions give back, so a loss is visible:
    // imageMode 99 returns as 2 up to version 4, and the layout parameters 7 and 9 return as 0 up
    // to version 6.
    record.sourcePath = "/scans/scan.png";
    record.arrangement = 1;
    record.multiLevel = 1;
    record.imageMode = 99;
    record.layoutParamA = 7;
    record.layoutParamB = 9;
    const auto id = static_cast<std::uint16_t>(host_->pageList.AddPageCopy(record));
    // A TIFF signature and three filler bytes are enough, because the image is compared as bytes.
    writeBytes(work_ / "scan.tif", Bytes{'I', 'I', 42, 0, 1, 2, 3});
    Bytes drw;
    ByteWriter wd(drw);
    wd.u16(2);
    // Seven 16-bit words per line, the last one the orientation: 1 for the vertical line, 0 for
    // the horizontal. Version 1's lines must convert to these same bytes.
    for (std::int16_t v : {10, 5, 10, 80, 0, 0, 1, 10, 5, 90, 5, 0, 0, 0}) wd.i16(v);
    writeBytes(work_ / "scan.drw", drw);
    writeBytes(work_ / "FLD/scan.fld", Bytes{'f', 'l', 'd'});
    writeBytes(work_ / "FLD/scan.fld.rcg", Bytes{'r', 'c', 'g'});
    writeBytes(work_ / "FLD/Image/scan.bpc", Bytes{'b', 'p', 'c'});
    writeText(id);
    writeLayouts();

    fixtures::OldOcrPageFiles files;
    PageRecord stored;
    // The record is taken back from the page list, not from the local one, so the older files
    // carry what the list holds.
    host_->pageList.GetPageRecord(id, stored);
    files.pageRecord.resize(kPageRecordSize);
    writePageRecord(stored, PageRecordBytes(files.pageRecord.data(), kPageRecordSize));
    files.image = readBytes(work_ / "scan.tif");
    files.ruledLines = drw;
    files.textPage = readBytes(work_ / "TEXT/TEXT.0001");
    files.pageLayout = readBytes(work_ / "FLT/TEXT.0001.flt");
    files.layoutFields = readBytes(work_ / "FLD/scan.fld");
    files.resultLayout = readBytes(work_ / "FLA/TEXT.0001.fla");
    files.recognitionImage = readBytes(work_ / "FLD/scan.fld.rcg");
    files.oneBitImage = readBytes(work_ / "FLD/Image/scan.bpc");
    return files;
  }
  void writeText(std::uint16_t id) {
    CTextPage& pages = host_->TextPages();
    // The page has to be known under its id before its text is written.
    pages.AddPage(id);
    std::vector<TextCell> cells{character(1), character(2), fieldEnd(false), character(3), fieldEnd(false), end()};
    // Cells 0, 1 and 3 are the characters; 2 and 4 are field-end markers and 5 is the end cell.
    // Each gets values at offsets 6 to 17, where the versions differ in what they hold, so a byte
    // that should be lost or kept can be told apart.
    for (std::size_t i : {0, 1, 3}) {
      writeLe16(cells[i].bytes + 6, 5);            // link number
      writeLe16(cells[i].bytes + 8, 2);            // font class
      writeLe32(cells[i].bytes + 10, 0x00112233);  // colour
      writeLe16(cells[i].bytes + 14, 1);           // orientation
      writeLe16(cells[i].bytes + 16, 77);          // confidence
    }
    TextPageHeader header;
    header.cellCount = static_cast<std::int16_t>(cells.size());
    header.cells = cells.data();
    header.pageId = id;
    header.pointSize = 105;
    header.fontHeight = -16;
    std::memcpy(header.fonts[0].faceName.data(), "Gothic", 6);
    header.fonts[0].weight = 700;
    header.fonts[0].italic = 1;
    const std::vector<Rect> rects{{}, {10, 10, 40, 40}, {50, 10, 80, 40}, {10, 300, 40, 330}};
    // This one area takes 18 bytes in the text part; the test of damaged pages relies on that to
    // find the count after it.
    const std::vector<PictureAreaRecord> areas{{0, 5, 400, 100, 500}};
    ASSERT_EQ(pages.WritePageText({&header, 1, areas, rects, nullptr}), 1);
  }
  void writeLayouts() {
    PageLayout layout;
    TableCellRecord cell;
    cell.table = cell.row = cell.column = 1;
    cell.width = 100;
    cell.height = 50;
    // Read from the low byte, the border kinds are 1, 2, 0 and 1, within the 0 to 2 that an older
    // mask can express.
    cell.borders = 0x01000201;
    cell.tableRect = {10, 150, 110, 200};
    // One cell fills the table, so its grid place and size repeat the table rectangle: 10, 150 and
    // 100 by 50. Every version has to give this cell back unchanged.
    cell.gridX = 10;
    cell.gridY = 150;
    cell.gridWidth = 100;
    cell.gridHeight = 50;
    layout.cells = {cell};
    layout.areas = {LayoutAreaRecord{1, kAreaText, 0, 20, {10, 10, 80, 40}, 0, 0}};
    layout.lines = {LayoutLineRecord{{0, 260, 500, 262}, 0, 1}};
    ASSERT_EQ(writePageLayoutFile((work_ / "FLT/TEXT.0001.flt").string(), layout), kLayoutOk);

    Fld field{};
    field.x1 = 10, field.y1 = 10, field.x2 = 80, field.y2 = 40;
    field.fieldNo = 1, field.column = 2, field.cellX = 3, field.cellY = 4, field.cellWidth = 5, field.cellHeight = 6;
    field.hAlign = 1, field.vAlign = 2, field.mergeGroup = 3;
    // The border codes the converters write: none 1, double 9, thin 4.
    field.border[0] = 1, field.border[1] = 9, field.border[2] = 4, field.border[3] = 1;
    field.charWidth = 20, field.charHeight = 21, field.charGap = 2, field.refHeight = 24, field.laidOut = 1;
    AreaAttributes& a = field.attr;
    a.code = 5;
    a.mixedRatio = 3;
    a.preferLearned = 1;
    a.languageByRecog = 1;
    a.language = 1;
    a.qualityMode = 3;
    // A version 3 record has no zoom value and its converter fills in 2. From version 3 on the
    // file must match the reference byte for byte, so another value here would fail.
    a.zoomLevel = 2;
    a.direction = 1;
    a.kind = kFldKindText;
    a.findRows = 1;
    a.removeUnderlines = 1;
    a.fixedChars = 1;
    a.textColumns = a.tableColumns = 2;
    a.recogLevel = 1;
    a.charKindMask = 0x1234;
    a.charKindMask2 = 0x0101;
    Bytes fla;
    ByteWriter w(fla);
    // One entry, in group 1, then its field record.
    w.u16(1);
    w.u16(1);
    WriteFldRecord(w, field);
    writeBytes(work_ / "FLA/TEXT.0001.fla", fla);
  }

  // What a load left: the page, the engine's flag, the text and the files.
  struct Opened {
    PageRecord record;
    int camera = 0;
    std::vector<Bytes> cells;
    TextPageHeader header;
    std::map<std::string, Bytes> files;
    int areaClears = 0;
  };
  Opened opened() {
    Opened o;
    // An expectation and an early return, as the function gives back a value: without a page,
    // records()[0] would read past the end of the list.
    EXPECT_EQ(host_->pageList.size(), 1u);
    if (host_->pageList.size() != 1) return o;
    o.record = host_->pageList.records()[0];
    o.camera = host_->enginePages.at(0).camera;
    const COcrTxDoc* doc = host_->textDocument();
    if (doc != nullptr) {
      for (int i = 0; i < doc->GetCellCount(); ++i) {
        // Copied as bytes, because the host and its buffer are replaced before the next file is
        // opened.
        o.cells.emplace_back(doc->CellBuffer()[i].bytes, doc->CellBuffer()[i].bytes + kTextCellSize);
      }
    }
    o.header = host_->textView().PageHeader();
    for (const char* name : {"scan.tif", "scan.drw", "FLD/scan.fld", "FLD/scan.fld.rcg", "FLD/Image/scan.bpc",
                             "FLT/TEXT.0001.flt", "FLA/TEXT.0001.fla"}) {
      // A file that is not there is left out of the map, so the test can count a name to see
      // whether a version brought the file back.
      if (fs::exists(work_ / name)) o.files[name] = readBytes(work_ / name);
    }
    o.areaClears = host_->areaClears;
    return o;
  }

  fs::path root_, work_;
  std::unique_ptr<HeadlessOcrFileHost> host_;
  // The scope is built on ui_, so ui_ must be declared first; members are built in order of
  // declaration and destroyed in reverse.
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

// The cell bytes each version holds (the others read 0, the confidence 10),
// and whether it clears the link numbers of characters.
struct CellBytes {
  std::size_t head;  // bytes 0 to head - 1
  bool colourLow;    // bytes 10-11 as well
  bool clearsLinks;
};

// The same limits as in the cell test above, for all ten versions. Version 5, for example, keeps
// bytes 0 to 7 and, through colourLow, 10 and 11. The link flag changes a result only from version
// 9 on, as versions 1 and 2 stop before byte 6.
CellBytes cellBytesOf(int version) {
  switch (version) {
    case 1:
    case 2: return {6, false, true};
    case 3: return {6, false, false};
    case 4: return {8, false, false};
    case 5:
    case 6: return {8, true, false};
    case 7:
    case 8: return {14, false, false};
    case 9: return {16, false, true};
    default: return {18, false, true};
  }
}

// Works out what a reference cell looks like after a trip through an older version. A character
// with link 5, colour 0x00112233 and confidence 77 comes back from version 5 with link 5, colour
// bytes 33 22 and confidence 10. From version 9 it has the whole colour, link 0 and confidence 10.
Bytes expectedCell(Bytes cell, int version) {
  const CellBytes kept = cellBytesOf(version);
  Bytes out(18, 0);
  std::copy_n(cell.begin(), kept.head, out.begin());
  if (kept.colourLow) std::copy_n(cell.begin() + 10, 2, out.begin() + 10);
  if (kept.head < 18) writeLe16(out.data() + 16, 10);
  // A control cell has a zero first byte and one of these four kinds. Its bytes 6 and 7 are no
  // link number, so they stay.
  const bool control = out[0] == 0 && (out[1] == 1 || out[1] == 2 || out[1] == 9 || out[1] == 10);
  if (kept.clearsLinks && !control) writeLe16(out.data() + 6, 0);
  return out;
}

TEST_F(OcrOldVersionsTest, EveryVersionOpensAsVersion11LessWhatItLacks) {
  const fixtures::OldOcrPageFiles files = addPage();
  // The reference: the same page saved as version 11 and opened.
  std::vector<SelectedPageEntry> entries{{1, 1, "p"}};
  UniqueGHandle block(makePageSelectionBlock(entries));
  const fs::path current = root_ / "current.quv";
  {
    COcrFile file(*host_);
    ASSERT_EQ(file.Write(current.string(), 1, block.get(), 0), 1);
  }
  // The reference has to come from the saved file, not from the page still held in memory.
  restartEmpty();
  ASSERT_EQ(load(current), kOcrLoadDone);
  const Opened reference = opened();
  // All seven names that opened() looks for, and the six cells of writeText. With fewer, the
  // comparisons below would pass over what is missing.
  ASSERT_EQ(reference.files.size(), 7u);
  ASSERT_EQ(reference.cells.size(), 6u);
  PageLayout referenceLayout;
  ASSERT_TRUE(readPageLayout(reference.files.at("FLT/TEXT.0001.flt"), referenceLayout));

  for (int version = 1; version <= 10; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    restartEmpty();
    // Messages of the previous version would otherwise count against this one.
    ui_.clear();
    const fs::path old = root_ / ("v" + std::to_string(version) + ".quv");
    writeBytes(old, fixtures::writeOldOcrFile(version, files));
    ASSERT_EQ(load(old), kOcrLoadDone);
    EXPECT_TRUE(ui_.messages().empty());
    const Opened got = opened();

    // The expected record starts as the reference and takes the defaults for the fields this
    // version does not store.
    PageRecord record = reference.record;
    if (version <= 4) record.multiLevel = 0, record.imageMode = 2;
    if (version <= 6) record.layoutParamA = record.layoutParamB = 0;
    EXPECT_EQ(got.record, record);
    EXPECT_EQ(got.camera, version >= 7 ? 1 : 0);

    // Fatal on a mismatch, because the loop below indexes both lists.
    ASSERT_EQ(got.cells.size(), reference.cells.size());
    for (std::size_t i = 0; i < got.cells.size(); ++i) {
      EXPECT_EQ(got.cells[i], expectedCell(reference.cells[i], version)) << "cell " << i;
    }
    EXPECT_EQ(got.header.pointSize, 105);
    EXPECT_EQ(faceOf(got.header.fonts[0]), "Gothic");
    EXPECT_EQ(got.header.fonts[0].weight, version <= 2 ? 400 : 700);
    // Up to version 3 the second font gets 400. Versions 4 to 9 spread the first font's weight,
    // 700, over the others. Version 10 holds a weight for this font, so the reference decides.
    EXPECT_EQ(got.header.fonts[1].weight, version <= 3 ? 400 : version <= 9 ? 700 : reference.header.fonts[1].weight);
    EXPECT_EQ(faceOf(got.header.fonts[2]), version <= 5 ? "Century" : "");
    EXPECT_EQ(got.header.engineMode, version <= 9 ? 3 : reference.header.engineMode);

    // Work files: what the version carries, as version 11 gives them.
    for (const char* name : {"scan.tif", "scan.drw"}) EXPECT_EQ(got.files.at(name), reference.files.at(name)) << name;
    EXPECT_EQ(got.files.count("FLD/scan.fld"), version >= 9 ? 1u : 0u);
    EXPECT_EQ(got.files.count("FLD/scan.fld.rcg"), version >= 3 ? 1u : 0u);
    EXPECT_EQ(got.files.count("FLD/Image/scan.bpc"), version >= 5 ? 1u : 0u);
    for (const auto& [name, bytes] : got.files) {
      // The page layout is left to the checks below. The result layout of versions 1 and 2 is
      // built from the text instead of being read from the file, so its bytes may differ from the
      // reference.
      if (name != "FLT/TEXT.0001.flt" && (name != "FLA/TEXT.0001.fla" || version >= 3)) {
        EXPECT_EQ(bytes, reference.files.at(name)) << name;
      }
    }
    PageLayout layout;
    ASSERT_TRUE(readPageLayout(got.files.at("FLT/TEXT.0001.flt"), layout));
    // The table cells must agree in every version, even where the areas and lines of the layout
    // are made anew.
    EXPECT_EQ(layout.cells, referenceLayout.cells);
    if (version >= 5) {
      EXPECT_EQ(got.files.at("FLT/TEXT.0001.flt"), reference.files.at("FLT/TEXT.0001.flt"));
    } else {
      // Upgraded: areas made from the text (two fields, the picture), no lines.
      EXPECT_EQ(layout.areas.size(), 3u);
      EXPECT_TRUE(layout.lines.empty());
    }
    if (version <= 2) {
      // Built: two text fields, the table with its cell, the picture.
      std::vector<ResultLayoutEntry> built;
      ASSERT_TRUE(readResultLayout(got.files.at("FLA/TEXT.0001.fla"), built));
      // By their tops: text at 10 is group 1, the table at 150 with its cell group 2, text at 300
      // group 3 and the picture at 400 group 4. Five entries, since the table takes two.
      ASSERT_EQ(built.size(), 5u);
      EXPECT_EQ(built.back().group, 4);
    }
    EXPECT_EQ(got.areaClears, version <= 2 ? 1 : 0);
  }
}

// Each fixture cut at every part boundary, or with a count of one of its
// converted parts raised by one, is refused as a damaged page.
TEST_F(OcrOldVersionsTest, DamagedOlderPagesAreRefused) {
  const fixtures::OldOcrPageFiles files = addPage();
  for (int version = 1; version <= 10; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    const Bytes good = fixtures::writeOldOcrFile(version, files);
    std::vector<Bytes> damaged;
    for (std::size_t cut : fixtures::oldOcrPartBoundaries(version, files)) {
      // A boundary at the very end of the file would leave it whole, and a whole file opens.
      if (cut < good.size()) damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    // The counts of the text part's two lists (its one picture area before
    // the second), of the page layout part and, in version 1, of the ruled
    // lines. Boundaries: after the record, the image, the ruled lines, the
    // text.
    const std::vector<std::size_t> b = fixtures::oldOcrPartBoundaries(version, files);
    // A part begins where the one before it ends. The text part starts at b[2], with the area
    // count at 260. One area of 18 bytes follows, so the rectangle count is at 262 + 18 = 280. The
    // page layout starts at b[3] with its cell count.
    std::vector<std::size_t> counts{b[2] + 260, b[2] + 262 + 18, b[3]};
    // The ruled lines start at b[1] with their count.
    if (version == 1) counts.push_back(b[1]);
    for (std::size_t at : counts) {
      // A fresh copy for each count, so a file has one wrong count at a time.
      Bytes raised = good;
      writeLe16(raised.data() + at, static_cast<std::uint16_t>(readLe16(raised.data() + at) + 1));
      damaged.push_back(raised);
    }
    for (std::size_t i = 0; i < damaged.size(); ++i) {
      // Each case starts with no page and no work file, so the checks below see what this load
      // left behind.
      restartEmpty();
      ui_.clear();
      const fs::path path = root_ / "damaged.quv";
      writeBytes(path, damaged[i]);
      EXPECT_EQ(load(path), kOcrLoadFailed) << "case " << i;
      // A damaged page must not stay in the list half loaded.
      EXPECT_EQ(host_->pageList.size(), 0u) << "case " << i;
      ASSERT_FALSE(ui_.messages().empty());
      // The message is held in CP932 and the text searched for is UTF-8. If the conversion fails,
      // the empty string makes the search fail, and the case is reported instead of ending in an
      // exception.
      EXPECT_NE(cp932ToUtf8(ui_.messages()[0].text).value_or("").find("1 ページ目が壊れています"), std::string::npos)
          << "case " << i;
      // Holds also for cuts after the image part, where the image itself was complete: a refused
      // page leaves no work image.
      EXPECT_FALSE(fs::exists(work_ / "scan.tif")) << "case " << i;
    }
  }
}

}  // namespace
}  // namespace quvel::app
