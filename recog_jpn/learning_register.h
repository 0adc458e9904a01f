#pragma once
// Teaching the recogniser: a character's feature becomes a template of the
// user learning dictionary, hung under the green clusters nearest to it so
// that the next coarse search meets it; and the learned templates are
// enabled, disabled, deleted or recoded. The exports are
// registCharToRecogLearnDic and registCharToRecogLearnDicModify (kestrun.h).
//
// Every change is made in full or not at all: the new tables are built
// aside, both user files are written, and only then does the set take the
// new tables. A failure leaves the set open and its tables, the kind map and
// the user files as they were.

#include <array>
#include <cstddef>
#include <cstdint>

#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/distance_kernels.h"

namespace quvel::kestrun {

// The code slots of a learned pattern: up to ten codes, the unused ones 0.
inline constexpr std::size_t kLearnCodeSlots = 10;
using LearnCodes = std::array<std::uint16_t, kLearnCodeSlots>;
// The longest code string that gets a pseudo code.
inline constexpr std::int16_t kPseudoCodeMaxLength = 5;

// Lists of the search for the nearest green clusters: red and yellow keep
// 5 and are cut at 1.5 x their best distance, green keeps 6 uncut.
inline constexpr std::size_t kLearnRedKeep = 5;
inline constexpr std::size_t kLearnYellowKeep = 5;
inline constexpr std::size_t kLearnGreenKeep = 6;

// The green clusters a learned feature hangs under, in the order of the
// level-3 list.
struct ChosenGreens {
  std::array<std::uint32_t, kLearnGreenKeep> ids{};
  std::size_t count = 0;
};

// Searches the three levels for the green clusters nearest to `feature`
// and keeps those that qualify: the first always; with a best distance of
// 0 only the first; otherwise every one whose distance d is below the best
// b by less than 1 %: (d - b) x 100 / b < 1 in whole numbers.
ChosenGreens chooseGreens(const DictionarySet& s, const std::uint8_t* feature, ByteDistanceKernel kernel);

// Learns a 196-byte feature as `codes` into the user learning dictionary:
// a deleted user template's slot is reused, else one is added; its links
// reuse deleted user link records, else are added. With no user dictionary
// attached, learning starts one (its template file must not hold records
// yet: patterns the set does not know are never written over).
// `learnedIndex` receives the template's index in the user dictionary.
// Returns kRcgOk; kRcgUnusable without an open set; kRcgNoPseudoCode;
// kRcgCannotOpen when a user file cannot be read or written or is
// read-only; kRcgBadFile when a user file does not hold the records the
// set remembers; kRcgNoMemoryLoading.
[[nodiscard]] std::int16_t learnFeature(DictionarySet& s, const std::uint8_t* feature, const LearnCodes& codes,
                                        std::int32_t& learnedIndex);

// Operations of registCharToRecogLearnDicModify.
enum : std::int16_t {
  kModifyEnable = 0,
  kModifyDisable = 1,
  kModifyDelete = 2,
  kModifyRecode = 3,
};

// Changes user template `index` (registCharToRecogLearnDicModify).
[[nodiscard]] std::int16_t modifyLearnedTemplate(DictionarySet& s, std::uint16_t code, std::int32_t index,
                                                 std::int16_t op);

}  // namespace quvel::kestrun
