// The character-kind filter: which codes the recogniser may answer with.

#include "platform/brennick/char_kind.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/regular_file.h"
#include "platform/brennick/code_tables.h"
#include "platform/brennick/common_state_detail.h"
#include "platform/brennick/statuses.h"

namespace {

using quvel::brennick::codeKindBits;
using quvel::brennick::detail::commonState;

// The kind setting the current map was built from, and the last table read.
struct KindState {
  std::string userBase;
  std::string systemBase;
  std::uint16_t mask = 0;
  std::int16_t tableIndex = 0;
  std::optional<std::int16_t> cachedIndex;
  std::vector<std::uint8_t> cachedFlags;  // kKindTableFlagCount flags from 0x8140
};

KindState& kindState() {
  static KindState s;
  return s;
}

// A table file holds the flags of 0x8141..0xEAA5, one byte each.
constexpr std::size_t kTableFileSize = kKindTableFlagCount - 1;

std::string tableFilePath(std::int16_t index) {
  const KindState& k = kindState();
  char digits[16];
  if (index < 0) {
    if (k.systemBase.empty()) return {};
    std::snprintf(digits, sizeof digits, "@%05d", -static_cast<int>(index));
    return k.systemBase + digits;
  }
  if (k.userBase.empty()) return {};
  std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(index));
  return k.userBase + digits;
}

// Reads a character-kind table into flags indexed from 0x8140.
std::int16_t readKindTable(std::int16_t index, std::vector<std::uint8_t>& flags) {
  const std::string path = tableFilePath(index);
  if (path.empty()) return kBrennickCannotOpen;
  std::vector<std::uint8_t> bytes;
  if (quvel::readRegularFile(path, kTableFileSize + 1, bytes) != quvel::RegularFileError::kNone) return kBrennickCannotOpen;
  if (bytes.size() != kTableFileSize) return kBrennickKindFileBroken;
  bytes.pop_back();
  if (std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t f) { return f > 1; })) return kBrennickKindFileSyntax;
  flags.assign(1, 0);  // the ideographic space is never a target
  flags.insert(flags.end(), bytes.begin(), bytes.end());
  return kBrennickOk;
}

// A pseudo code may be a candidate when every code of its string may.
void admitPseudoCodes(std::uint8_t* map) {
  for (const auto& e : commonState().pseudoCodes) {
    bool all = true;
    for (std::size_t i = 0; i < e.length; ++i) all = all && map[e.codes[i]] != 0;
    map[e.code] = all ? 1 : 0;
  }
}

std::int16_t buildKindMap(std::uint16_t mask, std::int16_t tableIndex) {
  // Counted before the map is touched: a build that fails part way may have
  // cleared it.
  auto& s = commonState();
  ++s.kindMapGeneration;
  KindState& k = kindState();
  std::uint8_t* map = s.kindMap.data();
  if (mask & kKindTable) {
    if (!k.cachedIndex || *k.cachedIndex != tableIndex) {
      std::vector<std::uint8_t> flags;
      const std::int16_t status = readKindTable(tableIndex, flags);
      if (status != kBrennickOk) return status;
      k.cachedFlags = std::move(flags);
      k.cachedIndex = tableIndex;
    }
    std::fill(map, map + 65536, 0);
    std::copy(k.cachedFlags.begin(), k.cachedFlags.end(), map + kKindTableFirstCode);
    admitPseudoCodes(map);
  } else {
    const std::uint16_t kinds = mask & kKindAll;
    if (kinds == 0 || kinds == kKindAll) {
      std::fill(map, map + 65536, 1);
    } else {
      for (std::uint32_t c = 0; c < 65536; ++c) map[c] = (codeKindBits(static_cast<std::uint16_t>(c)) & kinds) ? 1 : 0;
      admitPseudoCodes(map);
    }
  }
  k.mask = mask;
  k.tableIndex = tableIndex;
  s.currentKindMap = map;
  return kBrennickOk;
}

}  // namespace

std::uint64_t quvel::brennick::kindMapGeneration() { return commonState().kindMapGeneration; }

std::int16_t setRecogCharKind(std::uint16_t mask, std::uint16_t tableIndex) {
  try {
    return buildKindMap(mask, static_cast<std::int16_t>(tableIndex));
  } catch (const std::bad_alloc&) {
    return kBrennickNoMemory;
  }
}

std::int16_t SetCharspecFilename(const char* baseName) {
  if (baseName == nullptr) return kBrennickFailed;
  KindState& k = kindState();
  k.userBase = baseName;
  if (k.cachedIndex && *k.cachedIndex > 0) k.cachedIndex.reset();
  return kBrennickOk;
}

std::int16_t SetSysCharspecFilename(const char* baseName) {
  if (baseName == nullptr) return kBrennickFailed;
  KindState& k = kindState();
  k.systemBase = baseName;
  if (k.cachedIndex && *k.cachedIndex < 0) k.cachedIndex.reset();
  return kBrennickOk;
}

std::int16_t UpdateCharSpecTable(std::int16_t tableIndex) {
  KindState& k = kindState();
  if (k.cachedIndex && *k.cachedIndex == tableIndex) k.cachedIndex.reset();
  // A map built from the changed table is rebuilt now; when the table can no
  // longer be read the map stays as it was and the status tells why.
  if (!(k.mask & kKindTable) || k.tableIndex != tableIndex) return kBrennickOk;
  // A caller that put its own map in place keeps it in place.
  auto& s = commonState();
  std::uint8_t* current = s.currentKindMap;
  const std::int16_t status = setRecogCharKind(k.mask, static_cast<std::uint16_t>(tableIndex));
  if (current != s.kindMap.data()) s.currentKindMap = current;
  return status;
}

std::int16_t GetDefaultRcgCharSpec(std::uint8_t* flags, std::int32_t length) {
  if (flags == nullptr || length < 1) return kBrennickFailed;
  for (std::int32_t i = 0; i < length; ++i) {
    const std::int32_t code = kKindTableFirstCode + i;
    flags[i] = (code > kKindTableFirstCode && code <= 0xFFFF &&
                quvel::brennick::isJisX0208Code(static_cast<std::uint16_t>(code)))
                   ? 1
                   : 0;
  }
  return kBrennickOk;
}
