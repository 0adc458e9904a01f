// The older template formats converted in memory: attribute areas, data
// files and tables.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "engine/templates/template_conversion.h"
#include "engine/templates/template_data_file.h"
#include "platform/base/byte_order.h"
#include "records/engine_results.h"

namespace dorvane {

namespace {

// ---- Attribute tables

// How one new attribute byte is made.
enum class From : std::uint8_t {
  // Also what a default Rule holds, so a new byte that no table names comes out as 0. applyTable
  // has no branch for it and relies on clearing the output first.
  Zero,
  Old,       // the old area's byte `value`
  Fixed,     // `value`
  New,       // the new byte `value` (made before it)
  Area35,    // the area code of the old byte `value`: 1 -> 2, 2 -> 254, 255 stays, others 0
  Area45,    // the area code of the old byte `value`: 2, 254, 255 stay, others 0
  Language,  // 1 when the language (new bytes 11-12) is 1, else 0
};

// The meaning of `value` depends on `from`: an index into the old area, a literal, or an index
// into the new bytes. Zero and Language ignore it.
struct Rule {
  From from = From::Zero;
  std::uint8_t value = 0;
};

// Pairs a new byte's index with its rule, so the tables below can be written sparsely and
// makeTable spreads them into an array indexed by new byte.
struct Named {
  std::uint8_t newByte;
  Rule rule;
};

using AttributeTable = std::array<Rule, kAreaAttributesStoredSize>;

// The index counts from the start of the old attribute area, not from the start of the field
// record.
constexpr Rule old(std::uint8_t b) { return {From::Old, b}; }
constexpr Rule fixed(std::uint8_t v) { return {From::Fixed, v}; }
constexpr Rule fromNew(std::uint8_t b) { return {From::New, b}; }

// Entries are applied in list order, so a repeated new byte takes its last rule. The index is not
// checked and has to stay below kAreaAttributesStoredSize.
AttributeTable makeTable(std::initializer_list<Named> named) {
  AttributeTable table{};
  for (const Named& n : named) table[n.newByte] = n.rule;
  return table;
}

// New bytes 23..34 from the old bytes first..first + 11, with 33 and 34 set
// to 0 afterwards (versions 5 to 7).
void putRun(AttributeTable& table, std::uint8_t first) {
  // With first = 16, new bytes 23 to 32 take old bytes 16 to 25. Old bytes 26 and 27 land in 33
  // and 34 and are then replaced by the fixed 0.
  for (std::uint8_t i = 0; i < 12; ++i) table[23 + i] = old(static_cast<std::uint8_t>(first + i));
  table[33] = fixed(0);
  table[34] = fixed(0);
}

// The old area has 54 bytes (870 - 816), of which bytes up to 21 are read. Built on the first call
// and shared afterwards, like the other tables.
const AttributeTable& table35() {
  static const AttributeTable table = makeTable({
      {2, {From::Area35, 7}}, {3, {From::Language, 0}}, {4, fixed(0)},   {5, fixed(3)},    {6, fixed(0)},
      {8, fixed(1)},          {9, fixed(1)},            {10, old(8)},    {11, old(0)},     {12, old(1)},
      {17, old(9)},           {18, old(10)},            {19, fixed(0)},  {20, old(11)},    {21, old(12)},
      {22, fixed(0)},         {24, old(13)},            {25, fixed(1)},  {26, fixed(1)},   {27, old(14)},
      {28, old(15)},          {31, old(16)},            {33, fixed(0)},  {34, fixed(0)},   {36, old(17)},
      {37, old(18)},          {38, old(2)},             {39, old(3)},    {42, fixed(0)},   {43, fixed(0)},
      {48, old(19)},          {50, old(20)},            {51, old(21)},   {52, fixed(0)},   {53, fixed(0)},
      {54, fromNew(19)},      {55, fromNew(20)},        {56, fromNew(21)},
  });
  return table;
}

// The old area has 56 bytes (872 - 816). New bytes 25 and 26 both take old byte 27, and 54 copies
// new byte 19, so it ends up as old byte 24.
const AttributeTable& table45() {
  static const AttributeTable table = makeTable({
      {2, {From::Area45, 7}}, {3, {From::Language, 0}}, {4, fixed(0)},   {5, fixed(3)},    {6, fixed(0)},
      {8, fixed(1)},          {9, fixed(1)},            {10, old(8)},    {11, old(0)},     {12, old(1)},
      {13, fixed(0)},         {14, fixed(0)},           {17, old(9)},    {18, old(10)},    {19, old(24)},
      {20, old(11)},          {21, old(12)},            {22, fixed(0)},  {23, fixed(0)},   {24, old(13)},
      {25, old(27)},          {26, old(27)},            {27, old(14)},   {28, old(15)},    {29, fixed(0)},
      {30, fixed(0)},         {31, old(16)},            {32, fixed(0)},  {33, fixed(0)},   {34, fixed(0)},
      {36, old(17)},          {37, old(18)},            {38, old(2)},    {39, old(3)},     {42, fixed(0)},
      {43, fixed(0)},         {48, old(19)},            {50, old(20)},   {51, old(21)},    {52, old(22)},
      {53, old(23)},          {54, fromNew(19)},        {55, fromNew(20)}, {56, fromNew(21)},
  });
  return table;
}

// The old area has 92 bytes (908 - 816). New bytes 54 to 56 read the same old bytes 12 to 14 as 19
// to 21 do, so each pair starts out equal.
const AttributeTable& table70() {
  static const AttributeTable table = [] {
    AttributeTable t = makeTable({
        {0, old(0)},   {1, old(1)},   {2, old(2)},   {3, {From::Language, 0}}, {4, fixed(0)},  {5, fixed(3)},
        {6, fixed(0)}, {8, fixed(1)}, {9, fixed(1)}, {10, old(3)},  {11, old(4)},  {12, old(5)},  {13, old(6)},
        {14, old(7)},  {17, old(10)}, {18, old(11)}, {19, old(12)}, {20, old(13)}, {21, old(14)}, {22, fixed(0)},
        {36, old(28)}, {37, old(29)}, {38, old(30)}, {39, old(31)}, {42, old(32)}, {43, old(33)}, {48, old(38)},
        {50, old(40)}, {51, old(41)}, {52, old(42)}, {53, old(43)}, {54, old(12)}, {55, old(13)}, {56, old(14)},
    });
    // Runs after makeTable because it overwrites the rules of new bytes 23 to 34, whatever the
    // list gave them.
    putRun(t, 16);
    return t;
  }();
  return table;
}

// The old area has 95 bytes (911 - 816). From new byte 36 to 53 the old indexes are one lower than
// in version 70, for example 27 instead of 28 for byte 36, and 54 to 56 have old bytes of their
// own.
const AttributeTable& table80() {
  static const AttributeTable table = [] {
    AttributeTable t = makeTable({
        {0, old(0)},   {1, old(1)},   {2, old(2)},   {3, {From::Language, 0}}, {4, fixed(0)},  {5, fixed(3)},
        {6, fixed(0)}, {8, fixed(1)}, {9, fixed(1)}, {10, old(3)},  {11, old(4)},  {12, old(5)},  {13, old(6)},
        {14, old(7)},  {17, old(10)}, {18, old(11)}, {19, old(12)}, {20, old(13)}, {21, old(14)}, {22, fixed(0)},
        {36, old(27)}, {37, old(28)}, {38, old(29)}, {39, old(30)}, {42, old(31)}, {43, old(32)}, {48, old(37)},
        {50, old(39)}, {51, old(40)}, {52, old(41)}, {53, old(42)}, {54, old(43)}, {55, old(44)}, {56, old(45)},
    });
    // Starts one byte earlier than in version 70: new bytes 23 to 32 come from old bytes 15 to 24.
    putRun(t, 15);
    return t;
  }();
  return table;
}

// The old area has 96 bytes (1728 - 1632). New byte 4 is taken from old byte 3 here instead of
// being fixed, which moves the old bytes after it up by one against version 80; byte 5 is fixed at
// 2, not 3.
const AttributeTable& table90() {
  static const AttributeTable table = [] {
    AttributeTable t = makeTable({
        {0, old(0)},   {1, old(1)},   {2, old(2)},   {3, {From::Language, 0}}, {4, old(3)},    {5, fixed(2)},
        {6, fixed(0)}, {8, fixed(1)}, {9, fixed(1)}, {10, old(4)},  {11, old(5)},  {12, old(6)},  {13, old(7)},
        {14, old(8)},  {17, old(11)}, {18, old(12)}, {19, old(13)}, {20, old(14)}, {21, old(15)}, {22, fixed(0)},
        {36, old(28)}, {37, old(29)}, {38, old(30)}, {39, old(31)}, {42, old(32)}, {43, old(33)}, {48, old(38)},
        {50, old(40)}, {51, old(41)}, {52, old(42)}, {53, old(43)}, {54, old(44)}, {55, old(45)}, {56, old(46)},
    });
    putRun(t, 16);
    return t;
  }();
  return table;
}

// Null for a version without a table. It has to know the same versions as dataLayout, because
// convertField dereferences the result without a check.
const AttributeTable* attributeTable(int version) {
  switch (version) {
    case kTemplateVersion35: return &table35();
    case kTemplateVersion45: return &table45();
    case kTemplateVersion70: return &table70();
    case kTemplateVersion80: return &table80();
    case kTemplateVersion90: return &table90();
    default: return nullptr;
  }
}

std::uint8_t areaCode35(std::uint8_t code) {
  switch (code) {
    case 1: return 2;
    case 2: return 254;
    case 255: return 255;
    default: return 0;
  }
}

// Code 1 becomes 0 here while areaCode35 turns it into 2, and code 2 stays 2 while areaCode35
// turns it into 254, so the two mappings can't be swapped.
std::uint8_t areaCode45(std::uint8_t code) { return code == 2 || code == 254 || code == 255 ? code : 0; }

// Applies a table. Language and New rules read new bytes made by Old or
// Fixed rules, so those are applied first.
void applyTable(const AttributeTable& table, std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out) {
  // Zero rules have no branch below; this fill is what gives them their value.
  out.fill(0);
  for (std::size_t b = 0; b < table.size(); ++b) {
    const Rule r = table[b];
    // The old index is not checked here. Callers make sure that the area has the full size of its
    // version, which covers the highest index in that version's table.
    if (r.from == From::Old) out[b] = oldArea[r.value];
    else if (r.from == From::Fixed) out[b] = r.value;
    else if (r.from == From::Area35) out[b] = areaCode35(oldArea[r.value]);
    else if (r.from == From::Area45) out[b] = areaCode45(oldArea[r.value]);
  }
  // Read from the new bytes, so it has to wait for the first pass. Bytes 1 and 0 at 11 and 12 give
  // language 1.
  const auto language = static_cast<std::int16_t>(quvel::readLe16(out.data() + 11));
  // Goes upward through the new bytes, so a New rule that named another New byte would see its
  // final value only if that byte had the lower index.
  for (std::size_t b = 0; b < table.size(); ++b) {
    if (table[b].from == From::Language) out[b] = language == 1 ? 1 : 0;
    else if (table[b].from == From::New) out[b] = out[table[b].value];
  }
}

// ---- Layouts of the versions

struct DataLayout {
  // Also marks a field record whose part before the attributes already has today's form, so
  // convertField copies it instead of widening it.
  bool wideHeader;             // four i32 counts instead of i16
  // The name starts here, not right after the counts. Bytes between the counts and the name are
  // not carried over.
  std::size_t nameOffset;
  std::size_t ruleSize;        // 8, 10 or 18
  // Both the step from field to field and, less attributeOffset, the size of the old attribute
  // area.
  std::size_t fieldSize;
  bool children;               // versions 4 to 6 (7 keeps today's layout)
  std::size_t attributeOffset; // in the field record
};

// The narrow 816 is the sum of an 8-byte rectangle, 400 bytes of boxes, a 2-byte count, 400 bytes
// of children, a 2-byte count, and two bytes each for number and column.
std::optional<DataLayout> dataLayout(int version) {
  switch (version) {
    case kTemplateVersion35: return DataLayout{false, 32, 8, 870, false, 816};
    case kTemplateVersion45: return DataLayout{false, 32, 8, 872, true, 816};
    case kTemplateVersion70: return DataLayout{false, 32, 10, 908, true, 816};
    case kTemplateVersion80: return DataLayout{false, 32, 10, 911, true, 816};
    case kTemplateVersion90: return DataLayout{true, 64, 18, 1728, true, 1632};
    default: return std::nullopt;
  }
}

// Where the parts of an old table file lie. The offsets are absolute, while the numbers after the
// header text are found by index times the width.
struct TableLayout {
  bool wide;  // i32 fields and keys
  std::size_t statusOffset;
  // In the narrow layouts 6600 bytes lie between the keys and the entries, room for 3300 two-byte
  // keys. Version 90 has 13200 bytes there, the same number at four bytes each.
  std::size_t keysOffset;
  std::size_t entriesOffset;
  std::size_t entrySize;
  const char* oldPrefix;  // before the entry in the old file name
  const char* newPrefix;  // before the entry in the new file name and entry
};

// The 16-byte entries of versions 35 and 45 lack the prefix that their file names carry. The
// 256-byte entries hold the name as it is, so their prefixes are empty.
std::optional<TableLayout> tableLayout(int version) {
  switch (version) {
    case kTemplateVersion35: return TableLayout{false, 148, 448, 7048, 16, "@N", "@X"};
    case kTemplateVersion45: return TableLayout{false, 148, 448, 7048, 16, "@M", "@X"};
    case kTemplateVersion70:
    case kTemplateVersion80: return TableLayout{false, 148, 448, 7048, 256, "", ""};
    case kTemplateVersion90: return TableLayout{true, 276, 576, 13776, 256, "", ""};
    default: return std::nullopt;
  }
}

// The cast to a signed 16-bit value keeps the sign: bytes FF FF give -1, not 65535. The checks for
// negative counts depend on it.
std::int32_t readI16(const std::uint8_t* p) { return static_cast<std::int16_t>(quvel::readLe16(p)); }
std::int32_t readI32(const std::uint8_t* p) { return static_cast<std::int32_t>(quvel::readLe32(p)); }

// ---- Data files

// The rules of both lists as today's 18-byte records.
void convertRules(const DataLayout& layout, const std::uint8_t* p, std::int64_t count, bool vertical,
                  quvel::ByteWriter& w) {
  for (std::int64_t i = 0; i < count; ++i, p += layout.ruleSize) {
    // Version 90 rules already have today's size and are copied unchanged.
    if (layout.ruleSize == kTemplateRuleRecordSize) {
      w.bytes({p, kTemplateRuleRecordSize});
      continue;
    }
    std::int32_t x1, x2, y1, y2, active;
    if (layout.ruleSize == 10) {
      x1 = readI16(p), x2 = readI16(p + 2), y1 = readI16(p + 4), y2 = readI16(p + 6), active = readI16(p + 8);
    } else if (vertical) {
      // An eight-byte rule stores its fixed coordinate once. The vertical shorts 5, 10, 90, 1
      // become x1 = x2 = 5, y1 = 10, y2 = 90 and active = 1.
      x1 = x2 = readI16(p), y1 = readI16(p + 2), y2 = readI16(p + 4), active = readI16(p + 6);
    } else {
      // A horizontal rule has the same size but stores its single y third, so the caller has to
      // say which list it is converting.
      x1 = readI16(p), x2 = readI16(p + 2), y1 = y2 = readI16(p + 4), active = readI16(p + 6);
    }
    // The order x1, x2, y1, y2 and then the short is the one readRules expects; it differs from
    // the x1, y1, x2, y2 of rectangles.
    w.i32(x1);
    w.i32(x2);
    w.i32(y1);
    w.i32(y2);
    w.i16(static_cast<std::int16_t>(active));
  }
}

// 50 rectangles of four i16 widened, and their u16 count clipped to 50.
void widenRects(const std::uint8_t* rects, const std::uint8_t* count, std::uint8_t* out, std::uint8_t* outCount) {
  // Converts the full array whatever the count says, so 400 bytes are read and 800 written.
  for (int i = 0; i < kTemplateRecordRects * 4; ++i) {
    quvel::writeLe32(out + i * 4, static_cast<std::uint32_t>(readI16(rects + i * 2)));
  }
  // The count is read unsigned, so 60 and 65535 both become 50 and it can't turn negative.
  quvel::writeLe32(outCount, std::min<std::uint32_t>(quvel::readLe16(count), kTemplateRecordRects));
}

// Limits the upper end only. A negative count stays as it is, and readField later treats it as no
// rectangles.
void clipCount(std::uint8_t* count) {
  if (readI32(count) > kTemplateRecordRects) quvel::writeLe32(count, kTemplateRecordRects);
}

// Appends one record of today's size, so the caller can convert the fields one after another into
// the same writer.
void convertField(int version, const DataLayout& layout, const std::uint8_t* p, quvel::ByteWriter& w) {
  // Starts as zeros, so parts that the old version lacks, such as the children of version 35, read
  // as empty with a count of 0.
  std::array<std::uint8_t, kTemplateFldRecordSize> record{};
  std::uint8_t* r = record.data();
  if (layout.wideHeader) {
    // The rectangles are already four bytes wide, so a straight copy is enough. The two counts
    // still need the limit that widenRects applies to the narrow versions.
    std::copy_n(p, kTemplateRecordAttributesOffset, r);
    clipCount(r + kTemplateRecordBoxCountOffset);
    clipCount(r + kTemplateRecordChildCountOffset);
  } else {
    // The field's own rectangle: four shorts, widened with their sign and kept in their order.
    for (int i = 0; i < 4; ++i) quvel::writeLe32(r + i * 4, static_cast<std::uint32_t>(readI16(p + i * 2)));
    widenRects(p + 8, p + 408, r + kTemplateRecordBoxesOffset, r + kTemplateRecordBoxCountOffset);
    if (layout.children) {
      widenRects(p + 410, p + 810, r + kTemplateRecordChildrenOffset, r + kTemplateRecordChildCountOffset);
    }
    quvel::writeLe32(r + kTemplateRecordFieldNoOffset, static_cast<std::uint32_t>(readI16(p + 812)));
    quvel::writeLe32(r + kTemplateRecordColumnOffset, static_cast<std::uint32_t>(readI16(p + 814)));
  }
  TemplateAttributeBytes attr{};
  // The span runs from the attributes to the end of the old record, which is the size that the
  // version's table expects.
  applyTable(*attributeTable(version), {p + layout.attributeOffset, layout.fieldSize - layout.attributeOffset}, attr);
  std::copy(attr.begin(), attr.end(), r + kTemplateRecordAttributesOffset);
  w.bytes(record);
}

// Keeps a block to at most 1,000,000 entries, or 4,000,000 bytes once widened.
constexpr std::int64_t kMaxCellSide = 1000;

// The cell blocks from `p` to `end`: index, rows and columns kept, the
// entries zeroed and widened to four bytes. False when a block does not
// fit.
bool convertCellBlocks(const std::uint8_t* p, const std::uint8_t* end, quvel::ByteWriter& w) {
  // Testing for inequality is enough because the size checks below keep `p` from stepping past
  // `end`. With nothing after the fields the loop doesn't run and the result is true.
  while (p != end) {
    if (end - p < 6) return false;
    const std::int64_t rows = readI16(p + 2);
    const std::int64_t columns = readI16(p + 4);
    if (rows < 1 || rows > kMaxCellSide || columns < 1 || columns > kMaxCellSide) return false;
    // An old entry takes one byte. A block of 2 rows and 3 columns is 6 + 6 = 12 bytes long and
    // becomes 6 + 24 = 30 bytes.
    if (rows * columns > end - p - 6) return false;
    w.bytes({p, 6});
    w.zeros(static_cast<std::size_t>(rows * columns * 4));
    p += 6 + rows * columns;
  }
  return true;
}

}  // namespace

// Returns 0 for today's format, the version number for a known old one and -1 for other text.
int templateVersionOfHeader(std::span<const std::uint8_t> header) {
  const std::size_t n = std::min(header.size(), kTemplateHeaderTextSize);
  const auto* text = reinterpret_cast<const char*>(header.data());
  // strnlen stops at the end of the header field, so a text that fills it without a terminator is
  // not read past.
  const std::string_view name(text, strnlen(text, n));
  if (name == kTemplateTableVersion) return 0;
  static constexpr std::pair<std::string_view, int> kNames[] = {
      {"layout 90", kTemplateVersion90}, {"layout 80", kTemplateVersion80}, {"layout 70", kTemplateVersion70},
      {"layout 45", kTemplateVersion45}, {"layout 35", kTemplateVersion35},
  };
  // The whole text has to match; a known name with something after it is not recognised.
  for (const auto& [known, version] : kNames) {
    if (name == known) return version;
  }
  return -1;
}

// For version 90 this is 1728 - 1632 = 96. An unknown version gives 0, so 0 is no size to allocate
// or compare with.
std::size_t oldTemplateAttributeSize(int version) {
  const std::optional<DataLayout> layout = dataLayout(version);
  return layout ? layout->fieldSize - layout->attributeOffset : 0;
}

bool convertTemplateAttributes(int version, std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out) {
  const AttributeTable* table = attributeTable(version);
  // The null test has to be there as well, since the size of an unknown version is 0 and would let
  // an area of any length through. On false `out` is left as it was.
  if (table == nullptr || oldArea.size() < oldTemplateAttributeSize(version)) return false;
  applyTable(*table, oldArea, out);
  return true;
}

bool convertAttributes70(std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out) {
  return convertTemplateAttributes(kTemplateVersion70, oldArea, out);
}
bool convertAttributes80(std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out) {
  return convertTemplateAttributes(kTemplateVersion80, oldArea, out);
}
bool convertAttributes90(std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out) {
  return convertTemplateAttributes(kTemplateVersion90, oldArea, out);
}

// Converts into a buffer of its own and appends it to `out` at the very end, so a failure adds
// nothing and earlier content of `out` stays in front.
int convertTemplateData(int version, std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out) {
  const std::optional<DataLayout> layout = dataLayout(version);
  if (!layout) return kTemplateConversionUnknownVersion;
  const std::size_t headerSize = layout->wideHeader ? 16 : 8;
  if (old.size() < headerSize) return kEngineFileRead;
  std::int64_t counts[4];
  for (int i = 0; i < 4; ++i) {
    counts[i] = layout->wideHeader ? readI32(old.data() + i * 4) : readI16(old.data() + i * 2);
    // Negative counts are refused before the offsets are worked out, so each offset below is at
    // least as large as the one before it.
    if (counts[i] < 0) return kEngineFileRead;
  }
  const auto [nameLength, horizontal, vertical, fields] = counts;
  const auto size = static_cast<std::int64_t>(old.size());
  // Worked out in 64 bits so that large counts can't wrap. In version 35 a 10-byte name, 2 + 1
  // rules and 1 field put the rules at 42, the fields at 66 and the cells at 936.
  const std::int64_t rulesAt = std::int64_t(layout->nameOffset) + nameLength;
  const std::int64_t fieldsAt = rulesAt + std::int64_t(layout->ruleSize) * (horizontal + vertical);
  const std::int64_t cellsAt = fieldsAt + std::int64_t(layout->fieldSize) * fields;
  if (rulesAt > size || fieldsAt > size || cellsAt > size) return kEngineFileRead;

  std::vector<std::uint8_t> made;
  quvel::ByteWriter w(made);
  for (const std::int64_t c : counts) w.i32(static_cast<std::int32_t>(c));
  // The four counts fill 16 bytes; the rest of today's header is zero.
  w.zeros(kTemplateDataHeaderSize - 16);
  w.bytes(old.subspan(layout->nameOffset, static_cast<std::size_t>(nameLength)));
  const std::uint8_t* p = old.data() + rulesAt;
  // Horizontal rules come first, then vertical ones, in the old file and in the new one.
  convertRules(*layout, p, horizontal, false, w);
  convertRules(*layout, p + layout->ruleSize * horizontal, vertical, true, w);
  for (std::int64_t f = 0; f < fields; ++f) convertField(version, *layout, old.data() + fieldsAt + f * layout->fieldSize, w);
  // Whatever follows the fields has to split exactly into cell blocks; leftover bytes fail the
  // whole conversion.
  if (!convertCellBlocks(old.data() + cellsAt, old.data() + size, w)) return kEngineFileRead;
  out.insert(out.end(), made.begin(), made.end());
  return kEngineOk;
}

int convertDataFile35(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out) {
  return convertTemplateData(kTemplateVersion35, old, out);
}
int convertDataFile45(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out) {
  return convertTemplateData(kTemplateVersion45, old, out);
}
int convertDataFile70(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out) {
  return convertTemplateData(kTemplateVersion70, old, out);
}
int convertDataFile80(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out) {
  return convertTemplateData(kTemplateVersion80, old, out);
}
int convertDataFile90(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out) {
  return convertTemplateData(kTemplateVersion90, old, out);
}

// Fills a new table and a new list and hands both over at the end, so `table` and `slots` keep
// their old content on failure.
int convertTemplateTable(int version, std::span<const std::uint8_t> old, TemplateTable& table,
                         std::vector<ConvertedSlot>& slots) {
  const std::optional<TableLayout> layout = tableLayout(version);
  if (!layout) return kTemplateConversionUnknownVersion;
  const std::size_t width = layout->wide ? 4 : 2;
  // The statuses lie before the keys, so this one check covers both.
  const std::size_t keysEnd = layout->keysOffset + width * kTemplateSlots * kTemplateKeyTables;
  if (old.size() < keysEnd) return kEngineFileRead;
  auto value = [&](std::size_t at) { return layout->wide ? readI32(old.data() + at) : readI16(old.data() + at); };
  // The slot count is the second number after the header text, at index 1.
  const std::int32_t count = value(kTemplateHeaderTextSize + width);
  if (count < 0 || count > kTemplateSlots) return kEngineFileRead;
  // Needs room for the counted entries and no more, so a file may end after its last used entry.
  if (old.size() < layout->entriesOffset + layout->entrySize * static_cast<std::size_t>(count)) return kEngineFileRead;

  TemplateTable made;
  // Starts from the bytes of a new table, so its own header text is kept and not that of the old
  // file.
  std::vector<std::uint8_t> header(made.bytes().begin(), made.bytes().end());
  // Starts at 2 because number 0 is not carried over and number 1, the slot count, is set through
  // setSlotCount.
  for (int i = 2; i < 64; ++i) {
    quvel::writeLe32(header.data() + kTemplateHeaderTextSize + i * 4,
                     static_cast<std::uint32_t>(value(kTemplateHeaderTextSize + i * width)));
  }
  (void)made.decode(header);  // the old header fields 2..63 in the reserved bytes
  // Comes after decode, which loads the header with the count of the empty table.
  made.setSlotCount(count);
  for (int s = 0; s < kTemplateSlots; ++s) {
    // Status and keys are carried over for the slots beyond the count too, unlike the entries.
    made.setStatus(s, old[layout->statusOffset + static_cast<std::size_t>(s)]);
    for (int k = 0; k < kTemplateKeyTables; ++k) {
      // The key tables lie one after another, each with one key per slot, so key k of slot s is
      // number k * kTemplateSlots + s.
      made.setKey(k, s, value(layout->keysOffset + width * static_cast<std::size_t>(k * kTemplateSlots + s)));
    }
  }
  std::vector<ConvertedSlot> names;
  for (int s = 0; s < count; ++s) {
    const auto* entry = reinterpret_cast<const char*>(old.data() + layout->entriesOffset + layout->entrySize * s);
    const std::string name(entry, strnlen(entry, layout->entrySize));
    // An entry "A" of version 35 gives the old file "@NA" and the new file "@XA". From version 70
    // on both names are the entry itself.
    ConvertedSlot slot{layout->oldPrefix + name, layout->newPrefix + name};
    // One entry that the new table refuses fails the whole conversion.
    if (!made.setEntry(s, slot.newFile)) return kEngineFileRead;
    names.push_back(std::move(slot));
  }
  table = made;
  slots = std::move(names);
  return kEngineOk;
}

}  // namespace dorvane
