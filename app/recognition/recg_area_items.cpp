// The attribute items and the context menu of the area editor
// (recg_area_commands.h).

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/recognition/recg_area_commands.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

using K = AttributeItemKind;
using E = AttributeEffect;

// Every item the attribute commands, the data-separation dialog and the
// automation setters change.
const std::array<AttributeItem, 22> kItems{{
    {0, K::kLayout, 0, E::kCode, 0},
    {1, K::kLayout, 0, E::kLanguage, 0},
    {2, K::kLayout, 0, E::kLayoutStyle, 0},
    {3, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, callerTable)},
    {4, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, callerFindRows)},
    {5, K::kLayout, 0, E::kLowByteOfWord, offsetof(AreaAttributes, callerFindColumns)},
    {6, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, hDottedLines)},
    {7, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, vDottedLines)},
    {8, K::kOutput, kSyncSpaces, E::kByte, offsetof(AreaAttributes, outputSpaces)},
    {9, K::kOutput, kSyncLineBreaks, E::kByte, offsetof(AreaAttributes, recogLevel)},
    {11, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, vDottedSeparators)},
    {12, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, hDottedSeparators)},
    {13, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, removeTouchingRules)},
    {14, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, cellConnection)},
    {17, K::kOutput, kSyncMixedRatio, E::kByte, offsetof(AreaAttributes, mixedRatio)},
    {18, K::kLayout, 0, E::kByte, offsetof(AreaAttributes, removeUnderlines)},
    {19, K::kLayout, 0, E::kTextFlow, 0},
    {20, K::kLayout, 0, E::kWord, offsetof(AreaAttributes, textColumns)},
    {21, K::kLayout, 0, E::kWord, offsetof(AreaAttributes, tableColumns)},
    {32962, K::kLayout, 0, E::kRuby, 0},
    {32963, K::kLayout, 0, E::kRuby, 1},
    {32964, K::kLayout, 0, E::kRuby, 2},
}};

// Wraps modulo 256: 300 gives 44 and -1 gives 255.
std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Values 1 to 4 pair a direction (0 or 1) with the one-field flag and a column count; any other
// value falls back to direction 4 with the rest zero. Both column fields are overwritten together,
// so counts set earlier through items 20 and 21 do not survive a style change.
void setLayoutStyle(AreaAttributes& a, int value) {
  // direction, one field, columns
  struct Style {
    std::uint8_t direction, join;
    std::int16_t columns;
  };
  Style s{4, 0, 0};
  switch (value) {
    case 1: s = {0, 1, 1}; break;
    case 2: s = {0, 0, 0}; break;
    case 3: s = {1, 1, 1}; break;
    case 4: s = {1, 0, 0}; break;
    default: break;
  }
  a.direction = s.direction;
  a.oneField = s.join;
  a.textColumns = s.columns;
  a.tableColumns = s.columns;
}

// Text that cannot be converted becomes an empty string, so a menu entry built from it keeps its
// command but shows no caption.
std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8).value_or(std::string()); }

AreaMenuItem menuItem(std::string_view utf8, int command) {
  AreaMenuItem item;
  item.text = cp932(utf8);
  item.command = command;
  return item;
}

}  // namespace

// The item numbers have gaps (10, 15 and 16 are absent), so a number is no index and the table is
// searched. An unknown number gives null, which callers must test. The result points into the
// constant table and must not be freed.
const AttributeItem* findAttributeItem(int item) {
  const auto it = std::find_if(kItems.begin(), kItems.end(), [&](const AttributeItem& e) { return e.item == item; });
  return it != kItems.end() ? &*it : nullptr;
}

// The table's offsets are byte positions in AreaAttributes, so a field's type there must keep
// matching the effect listed for it: kByte writes one byte, kWord two.
void applyAttributeItem(const AttributeItem& item, int value, AreaAttributes& a) {
  auto* bytes = reinterpret_cast<unsigned char*>(&a);
  switch (item.effect) {
    case E::kByte: bytes[item.offset] = lowByte(value); return;
    case E::kWord: {
      const auto word = static_cast<std::int16_t>(value);
      std::memcpy(bytes + item.offset, &word, sizeof word);
      return;
    }
    // Only the low byte changes: a stored 0x0102 with value 5 becomes 0x0105.
    case E::kLowByteOfWord: {
      std::int16_t word;
      std::memcpy(&word, bytes + item.offset, sizeof word);
      word = static_cast<std::int16_t>((static_cast<std::uint16_t>(word) & 0xFF00u) | lowByte(value));
      std::memcpy(bytes + item.offset, &word, sizeof word);
      return;
    }
    case E::kCode: a.code = lowByte(value); return;
    // 99 is never stored as a language: it sets mixedEuropean and language 0. Any other value
    // clears the flag again, so the two fields stay consistent.
    case E::kLanguage:
      a.mixedEuropean = value == 99 ? 1 : 0;
      a.language = static_cast<std::int16_t>(value == 99 ? 0 : value);
      return;
    case E::kLayoutStyle: setLayoutStyle(a, value); return;
    case E::kTextFlow: a.direction = static_cast<std::uint8_t>(value == 0 ? 0 : value == 1 ? 1 : 4); return;
    // Here offset is a choice, not a byte position, and value is ignored: 0 sets removeSmallLines,
    // 1 sets insertRuby, 2 clears both. The two flags are never set together.
    case E::kRuby:
      a.removeSmallLines = item.offset == 0 ? 1 : 0;
      a.insertRuby = item.offset == 1 ? 1 : 0;
      return;
  }
}

// Entries per column of the reorder list: 150 areas give 15 columns of 10, while 151 switch to
// columns of 20.
int reorderColumnSize(int areaCount) {
  if (areaCount <= 150) return 10;
  if (areaCount <= 300) return 20;
  return 30;
}

AreaContextMenu buildAreaContextMenu(const AreaMenuState& state) {
  AreaContextMenu menu;
  menu.items.push_back(menuItem("全領域の認識(&M)", kAreaMenuRecognizeAll));
  if (!(state.layoutProcessing && state.drawMode == 1)) {
    menu.items.push_back(menuItem("選択領域の認識(&S)", kAreaMenuRecognizeArea));
  }
  menu.items.push_back(AreaMenuItem{});
  menu.items.push_back(menuItem("全領域の削除(&C)", kAreaMenuCancelLayout));
  if (state.drawMode != 1) menu.items.push_back(menuItem("選択領域の削除(&D)", kAreaMenuDeleteSelection));
  // Without areas, or with none under the pointer, the menu ends here and the reorder fields keep
  // their defaults.
  if (state.areaCount <= 0 || state.positionUnderPointer <= 0) return menu;

  menu.items.push_back(AreaMenuItem{});
  menu.hasReorder = true;
  menu.reorderTitle = cp932("領域の順番変更(&O)");
  menu.reorderEnabled = state.numbersShown;
  // The list is capped, but the column length below still follows the full area count.
  const int count = std::min(state.areaCount, kAreaMenuReorderMax);
  const int column = reorderColumnSize(state.areaCount);
  menu.reorder.reserve(static_cast<std::size_t>(count));
  for (int n = 1; n <= count; ++n) {
    AreaMenuItem item;
    item.text = std::to_string(n);
    item.command = kAreaMenuReorderFirst + n - 1;
    item.checked = n == state.positionUnderPointer;
    // With 10 per column, 11, 21 and 31 start a column; 1 is left out because it opens the first
    // one anyway.
    item.startsColumn = n > 1 && (n - 1) % column == 0;
    menu.reorder.push_back(std::move(item));
  }
  return menu;
}

}  // namespace quvel::app
