// The attribute properties' codings (automation_attribute_codes.h).

#include "app/main/automation_attribute_codes.h"

#include <algorithm>
#include <vector>

#include "platform/base/byte_order.h"
#include "records/record_layouts.h"

namespace quvel::app {
namespace {

using P = AutomationProperty;

// Byte positions of the stored record.
constexpr std::size_t kByteAutoLanguage = 4;
// Covers bytes 11 and 12 as one little-endian 16-bit word; the fields at 38, 40 and 50 are words
// too, while the other positions here are single bytes.
constexpr std::size_t kByteLanguage = 11;
constexpr std::size_t kByteDirection = 17;
constexpr std::size_t kByteColumnLayout = 24;
constexpr std::size_t kByteRuby1 = 32;
constexpr std::size_t kByteRuby2 = 33;
constexpr std::size_t kByteTextSections = 38;
constexpr std::size_t kByteTableColumns = 40;
constexpr std::size_t kByteCharKindMask = 50;

// Text directions.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
constexpr int kUndecided = 4;

// A value map: `count` pairs from -> to.
struct ValueMap {
  std::array<std::pair<int, int>, 5> pairs{};
  // Unused pairs are {0, 0}, so a search beyond `count` would wrongly match 0.
  int count = 0;
  std::optional<int> find(int from) const {
    for (int i = 0; i < count; ++i) {
      if (pairs[static_cast<std::size_t>(i)].first == from) return pairs[static_cast<std::size_t>(i)].second;
    }
    return std::nullopt;
  }
};

// How a property's stored value is read back.
enum class Read : std::uint8_t {
  kMap,    // by `get`, `other` for any value it does not list
  kValue,  // the stored value itself
};

// One plainly coded attribute: its area-editor number, the stored field
// (a byte, or a 16-bit word) and the two maps.
struct Coding {
  P property;
  int item;
  std::uint8_t offset;
  bool word;
  ValueMap set;
  Read read;
  ValueMap get;
  // Read back for a stored value missing from `get`; Read::kValue ignores both.
  int other;
};

constexpr ValueMap kZeroOne{{{{0, 0}, {1, 1}}}, 2};
constexpr ValueMap kInverted{{{{1, 0}, {0, 1}}}, 2};
// The same mapping as kInverted, since swapping 0 and 1 undoes itself; only the order of the pairs
// differs.
constexpr ValueMap kInvertedBack{{{{0, 1}, {1, 0}}}, 2};
// Read-back map of the flags where any non-zero byte counts as set: 0 is found here, everything
// else falls to the coding's `other`, 1.
constexpr ValueMap kZeroOnly{{{{0, 0}}}, 1};

// Each row must read back what it writes. RcgMixedRatio 0 is stored as 3, which `get` does not
// list, so `other` gives 0 again; Form 1 is stored as 255 and listed back as 1. The last three
// rows share their fields with LetterDirection, so writing one can change what the other reads.
constexpr std::array kCodings{
    Coding{P::Form, 0, 2, false, {{{{0, 0}, {1, 255}, {2, 2}, {3, 254}, {4, 1}}}, 5}, Read::kMap,
           {{{{0, 0}, {255, 1}, {2, 2}, {254, 3}, {1, 4}}}, 5}, -1},
    Coding{P::InsertCRMode, 9, 48, false, {{{{0, 0}, {1, 1}, {2, 2}}}, 3}, Read::kMap,
           {{{{0, 0}, {1, 1}, {2, 2}}}, 3}, -1},
    Coding{P::BlancOutMode, 8, 31, false, kZeroOne, Read::kMap, kZeroOne, -1},
    Coding{P::RcgKeisenAuto, 3, 54, false, kInverted, Read::kMap, kInvertedBack, 1},
    Coding{P::RcgHorzLine, 4, 55, false, kInverted, Read::kMap, kInvertedBack, 1},
    Coding{P::RcgVertLine, 5, 56, false, kInverted, Read::kMap, kInvertedBack, 1},
    Coding{P::RcgHorzDotline, 6, 27, false, kZeroOne, Read::kMap, kZeroOnly, 1},
    Coding{P::RcgVertDotline, 7, 28, false, kZeroOne, Read::kMap, kZeroOnly, 1},
    Coding{P::RcgHorzDotsep, 12, 25, false, kZeroOne, Read::kMap, kZeroOnly, 1},
    Coding{P::RcgVertDotsep, 11, 26, false, kZeroOne, Read::kMap, kZeroOnly, 1},
    Coding{P::RemoveTangentialLine, 13, 34, false, kZeroOne, Read::kMap, kZeroOnly, 1},
    Coding{P::CellConnect, 14, 23, false, kInverted, Read::kMap, kInvertedBack, 1},
    Coding{P::RcgMixedRatio, 17, 5, false, {{{{0, 3}, {1, 2}, {2, 1}}}, 3}, Read::kMap, {{{{1, 2}, {2, 1}}}, 2}, 0},
    Coding{P::RemoveUnderline, 18, 35, false, kZeroOne, Read::kMap, kZeroOnly, 1},
    Coding{P::RcgTextFlow, 19, kByteDirection, false, {{{{0, kUndecided}, {1, kHorizontal}, {2, kVertical}}}, 3},
           Read::kMap, {{{{kHorizontal, 1}, {kVertical, 2}}}, 2}, 0},
    Coding{P::RcgTextSectionNum, 20, kByteTextSections, true, kZeroOne, Read::kValue, {}, 0},
    Coding{P::RcgTableColumnNum, 21, kByteTableColumns, true, kZeroOne, Read::kValue, {}, 0},
};

// Null for Language, LetterDirection, Rubi and CharAttr, which have no row and are handled by the
// switches below.
const Coding* findCoding(P property) {
  const auto* it = std::find_if(kCodings.begin(), kCodings.end(), [&](const Coding& c) { return c.property == property; });
  return it != kCodings.end() ? &*it : nullptr;
}

// Words are signed and bytes are not: a stored word 0xFFFF reads as -1, but a byte 255 stays 255,
// as the Form row expects.
int readField(const AttributeBytes& bytes, std::size_t offset, bool word) {
  return word ? static_cast<std::int16_t>(readLe16(bytes.data() + offset)) : bytes[offset];
}

void writeField(AttributeBytes& bytes, std::size_t offset, bool word, int value) {
  if (word) {
    writeLe16(bytes.data() + offset, static_cast<std::uint16_t>(value));
  } else {
    bytes[offset] = static_cast<std::uint8_t>(value);
  }
}

// Language: 0, 1, 2 automatic, 3..57 European (code value + 999), 201..203
// Asian (code value + 1800).
std::optional<int> languageCode(int value) {
  if (value == 0 || value == 1) return value;
  if (value == 2) return kAttrLanguageAutomatic;
  if (value >= 3 && value <= 57) return value + 999;
  if (value >= 201 && value <= 203) return value + 1800;
  return std::nullopt;
}

// Inverse of languageCode, so the ranges of both must change together: 3 is stored as 1002 and
// comes back as 3. The automatic flag in byte 4 counts only while the code is 0; a code outside
// the ranges gives -1.
int languageValue(const AttributeBytes& bytes) {
  const int code = readField(bytes, kByteLanguage, true);
  if (code == 0) return bytes[kByteAutoLanguage] == 1 ? 2 : 0;
  if (code == 1) return 1;
  if (code >= 1002 && code <= 1056) return code - 999;
  if (code >= 2001 && code <= 2003) return code - 1800;
  return -1;
}

// LetterDirection 1..4: horizontal or vertical, with (1) or without (0)
// column layout, one text section and one table column; anything else
// undecided with all three 0.
void writeLetterDirection(AttributeBytes& bytes, int value) {
  const bool vertical = value == 3 || value == 4;
  const int counts = value == 1 || value == 3 ? 1 : 0;
  const bool known = value >= 1 && value <= 4;
  bytes[kByteDirection] = static_cast<std::uint8_t>(!known ? kUndecided : vertical ? kVertical : kHorizontal);
  bytes[kByteColumnLayout] = static_cast<std::uint8_t>(counts);
  writeField(bytes, kByteTextSections, true, counts);
  writeField(bytes, kByteTableColumns, true, counts);
}

// The table column word is written with the direction but not consulted here. Horizontal with
// column layout 1 and text sections 1 reads as 1; if RcgTextSectionNum then sets the sections to
// 0, it reads as 2.
int letterDirectionValue(const AttributeBytes& bytes) {
  const bool ones = bytes[kByteColumnLayout] == 1 && readField(bytes, kByteTextSections, true) == 1;
  switch (bytes[kByteDirection]) {
    case kHorizontal: return ones ? 1 : 2;
    case kVertical: return ones ? 3 : 4;
    case kUndecided: return 0;
    default: return -1;
  }
}

}  // namespace

AttributeBytes attributeBytes(const AreaAttributes& record) {
  std::vector<std::uint8_t> stored;
  ByteWriter out(stored);
  dorvane::writeAreaAttributes(out, record);
  AttributeBytes bytes{};
  // Copies no more than either side holds; bytes a shorter stored form does not reach stay 0.
  std::copy_n(stored.begin(), std::min(stored.size(), bytes.size()), bytes.begin());
  return bytes;
}

void assignAttributeBytes(const AttributeBytes& bytes, AreaAttributes& record) {
  // Reading goes into a copy, so a failed read leaves `record` unchanged.
  AreaAttributes read = record;
  ByteReader in(bytes);
  if (!dorvane::readAreaAttributes(in, read)) return;
  // The pointer is taken from the old record, whatever the reader left in the copy.
  read.charKindData = record.charKindData;
  record = read;
}

// The 17 table rows plus four special cases; a property added to the switches below must be added
// here as well.
bool isAttributeProperty(AutomationProperty property) {
  return findCoding(property) != nullptr || property == P::Language || property == P::LetterDirection ||
         property == P::Rubi || property == P::CharAttr;
}

std::optional<AttributeWrite> encodeAttribute(AutomationProperty property, int value) {
  AttributeWrite write;
  write.property = property;
  write.value = value;
  switch (property) {
    case P::Language: {
      const std::optional<int> code = languageCode(value);
      if (!code) return std::nullopt;
      write.item = 1;
      write.editorValue = *code;
      return write;
    }
    case P::LetterDirection:
      write.item = 2;
      write.editorValue = value;
      return write;
    case P::Rubi:
      // The ruby kind travels in the attribute number, not in the value, which is 1 in each case.
      // Anything but 1 or 2 means no ruby.
      write.item = value == 1 ? kAttrItemRubyKind1 : value == 2 ? kAttrItemRubyKind2 : kAttrItemRubyNone;
      write.editorValue = 1;
      return write;
    case P::CharAttr:
      // Keeps the 16-bit pattern: -1 becomes 65535 here, and decodeAttribute's signed read turns
      // it back into -1. `item` stays 0.
      write.editorValue = static_cast<std::uint16_t>(value);
      return write;
    default: break;
  }
  const Coding* coding = findCoding(property);
  if (coding == nullptr) return std::nullopt;
  // Only listed values pass: RcgTextSectionNum accepts 0 and 1, though any stored count can be
  // read back.
  const std::optional<int> stored = coding->set.find(value);
  if (!stored) return std::nullopt;
  write.item = coding->item;
  write.editorValue = *stored;
  return write;
}

void applyAttributeWrite(const AttributeWrite& write, AttributeBytes& bytes) {
  switch (write.property) {
    case P::Language: {
      // 99 is never stored as a code. Client value 2 arrives as 99 and becomes flag 1 with code 0,
      // which languageValue reads as 2; any other language clears the flag.
      const bool automatic = write.editorValue == kAttrLanguageAutomatic;
      bytes[kByteAutoLanguage] = automatic ? 1 : 0;
      writeField(bytes, kByteLanguage, true, automatic ? 0 : write.editorValue);
      return;
    }
    case P::LetterDirection: writeLetterDirection(bytes, write.editorValue); return;
    case P::Rubi:
      // Both bytes are written each time, so choosing one kind clears the other.
      bytes[kByteRuby1] = write.item == kAttrItemRubyKind1 ? 1 : 0;
      bytes[kByteRuby2] = write.item == kAttrItemRubyKind2 ? 1 : 0;
      return;
    case P::CharAttr: writeLe16(bytes.data() + kByteCharKindMask, static_cast<std::uint16_t>(write.editorValue)); return;
    default: break;
  }
  // Uses the already mapped editorValue; mapping it again through `set` would undo inverted flags.
  if (const Coding* coding = findCoding(write.property)) writeField(bytes, coding->offset, coding->word, write.editorValue);
}

int decodeAttribute(AutomationProperty property, const AttributeBytes& bytes) {
  switch (property) {
    case P::Language: return languageValue(bytes);
    case P::LetterDirection: return letterDirectionValue(bytes);
    // Kind 1 wins if both bytes are set.
    case P::Rubi: return bytes[kByteRuby1] != 0 ? 1 : bytes[kByteRuby2] != 0 ? 2 : 0;
    case P::CharAttr: return static_cast<std::int16_t>(readLe16(bytes.data() + kByteCharKindMask));
    default: break;
  }
  const Coding* coding = findCoding(property);
  if (coding == nullptr) return -1;
  const int stored = readField(bytes, coding->offset, coding->word);
  if (coding->read == Read::kValue) return stored;
  // For RcgKeisenAuto, stored 0 gives 1, stored 1 gives 0, and an unlisted 5 gives `other`, 1.
  return coding->get.find(stored).value_or(coding->other);
}

}  // namespace quvel::app
