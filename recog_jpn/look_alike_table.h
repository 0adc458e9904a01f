#pragma once
// The built-in table of look-alike characters: 211 groups of up to four
// Shift-JIS codes. The first code of a group is its key; the look-alikes
// follow in order, and a code of 0 ends a shorter group. The dictionary
// set's open sorts the groups by key so they can be found by binary search.

#include <array>
#include <cstdint>
#include <span>

namespace quvel::kestrun {

inline constexpr std::size_t kLookAlikeGroupCount = 211;
inline constexpr std::size_t kLookAlikeGroupCodes = 4;

struct LookAlikeGroup {
  std::uint16_t codes[kLookAlikeGroupCodes];
};

// The process-wide table, in stored order until sortLookAlikeGroups.
std::span<const LookAlikeGroup, kLookAlikeGroupCount> lookAlikeGroups();

// Sorts the groups by key, ascending; groups with the same key keep their
// order, so sorting again changes nothing. kRcgOk, or kRcgNoMemoryLoading
// with the table unchanged.
[[nodiscard]] std::int16_t sortLookAlikeGroups();

}  // namespace quvel::kestrun
