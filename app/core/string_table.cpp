// The program's string table (string_table.h).

#include "app/core/string_table.h"

#include <algorithm>
#include <array>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

struct StringEntry {
  StringId id;
  std::string_view text;  // UTF-8
};

// Kept in ascending id order, one entry a line (checked at compile time).
constexpr StringEntry kStrings[] = {
    {kIdsAppShortTitle, "Quorvel PRO"},
    {kIdsWorkInProgress, "作業中です。"},
    {kIdsCannotOpenFile, "ファイルが開けません。"},
    {kIdsAppTitle, "Quorvel PRO"},
};

constexpr bool idsAscending() {
  for (std::size_t i = 1; i < std::size(kStrings); ++i) {
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  }
  return true;
}
static_assert(idsAscending(), "string table ids must be unique and ascending");

const StringEntry* findString(StringId id) {
  const auto* end = std::end(kStrings);
  const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                    [](const StringEntry& e, StringId key) { return e.id < key; });
  return (it != end && it->id == id) ? it : nullptr;
}

// Length of the longest prefix of `text` of at most `limit` bytes that ends
// on a character boundary.
std::size_t cp932PrefixLength(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t step = isSjisLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace

std::string_view stringUtf8(StringId id) {
  const StringEntry* entry = findString(id);
  return entry != nullptr ? entry->text : std::string_view();
}

std::optional<std::string> loadString(StringId id) {
  const StringEntry* entry = findString(id);
  if (entry == nullptr) return std::nullopt;
  return utf8ToCp932(entry->text, Unconvertible::Replace);
}

std::optional<std::string> loadString(StringId id, std::size_t bufferSize) {
  std::optional<std::string> text = loadString(id);
  if (text) text->resize(bufferSize == 0 ? 0 : cp932PrefixLength(*text, bufferSize - 1));
  return text;
}

std::size_t stringCount() { return std::size(kStrings); }

StringId stringIdAt(std::size_t index) { return index < std::size(kStrings) ? kStrings[index].id : 0; }

}  // namespace quvel::app
