#pragma once
// The library-internal part of the common state (common_state.h): the
// per-code tables, the kind map in use and the loaded common data, shared
// by the source files of the library and never handed out as a whole.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/brennick/code_tables_data.h"
#include "platform/brennick/pseudo_table.h"

namespace quvel::brennick::detail {

struct CommonState {
  // Per-code tables handed out by pointer; they live as long as the library.
  std::array<std::uint32_t, 65536> attributeFlags{};
  std::array<std::uint8_t, 65536> widthRates{};
  std::array<std::uint8_t, 65536> heightRates{};
  std::array<std::uint8_t, 65536> kindMap{};  // this library's own map
  std::uint8_t* currentKindMap = nullptr;     // the map in use; a caller may swap it
  std::uint64_t kindMapGeneration = 0;        // builds of kindMap so far (kindMapGeneration())

  // Common data of initCommonData.
  std::int16_t readiness = 0;  // 0 empty, 1 ready, 2 failed load
  std::vector<PseudoCodeEntry> pseudoCodes;  // ascending by pseudo code
  std::string pseudoTablePath;               // where new pseudo codes are saved
  const void* templates = nullptr;           // borrowed from the recogniser
  std::int32_t templateCount = 0;
  const void* fineClasses = nullptr;
  std::int32_t fineClassCount = 0;

  constexpr CommonState();
};

// The tables start as compile-time data (copies of the authored tables, every
// code a candidate), so a process starts without building them and faults in
// only the pages it reads or writes.
constexpr CommonState::CommonState() {
  for (std::uint32_t c = 0; c < 65536; ++c) {
    attributeFlags[c] = kCodeTables.attributes[c];
    widthRates[c] = kCodeTables.widthRate[c];
    heightRates[c] = kCodeTables.heightRate[c];
  }
  kindMap.fill(1);
  currentKindMap = kindMap.data();
}

CommonState& commonState();

}  // namespace quvel::brennick::detail
