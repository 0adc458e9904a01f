// The shared recognition state, the per-code tables and the common data.

#include "platform/brennick/common_state.h"

#include <algorithm>
#include <new>

#include "platform/brennick/code_tables.h"
#include "platform/brennick/common_state_detail.h"
#include "platform/brennick/statuses.h"

// Holds the library's process-wide state: the recognition record, and one CommonState that the
// functions below reach through commonState(). A load checks its arguments, drops the earlier
// data, reads and sorts the pseudo codes, and only then publishes the borrowed arrays and
// readiness 1. The per-code tables are separate from that cycle, so their pointers stay valid
// across loads and frees.
RcgCommon rcg__;

namespace quvel::brennick::detail {

CommonState& commonState() {
  // constinit makes the compiler reject any initialiser that would need to run at start-up.
  constinit static CommonState state;
  return state;
}

}  // namespace quvel::brennick::detail

using quvel::brennick::detail::commonState;

std::int16_t initCommonData(const char* transTblPath, const void* templates, std::int32_t templateCount,
                            const void* fineClasses, std::int32_t classCount, std::int16_t /*mode*/) {
  auto& s = commonState();
  // Rejected arguments return before anything is freed, so an earlier load and its readiness stay
  // as they were.
  if (templateCount < 0 || classCount < 0 || (templateCount > 0 && templates == nullptr) ||
      (classCount > 0 && fineClasses == nullptr)) {
    return kBrennickFailed;
  }
  freeCommonData();
  // Set before the first step that can fail, so every early return below leaves 2 behind.
  s.readiness = 2;
  if (transTblPath == nullptr || *transTblPath == '\0') return kBrennickCannotOpen;
  std::vector<quvel::brennick::PseudoCodeEntry> entries;
  std::int16_t status;
  try {
    status = quvel::brennick::readPseudoTableFile(transTblPath, entries);
  } catch (const std::bad_alloc&) {
    return kBrennickNoMemory;
  }
  if (status != kBrennickOk) return status;
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
  // The path copy can throw, so it precedes the non-throwing assignments; on failure pseudoCodes
  // is still empty.
  try {
    s.pseudoTablePath = transTblPath;
  } catch (const std::bad_alloc&) {
    return kBrennickNoMemory;
  }
  s.pseudoCodes = std::move(entries);
  s.templates = templates;
  s.templateCount = templateCount;
  s.fineClasses = fineClasses;
  s.fineClassCount = classCount;
  s.readiness = 1;
  return kBrennickOk;
}

std::int16_t getCommonDataReady() { return commonState().readiness; }

void freeCommonData() {
  auto& s = commonState();
  // Swapping with a temporary releases the memory, whereas clear() would keep the capacity.
  std::vector<quvel::brennick::PseudoCodeEntry>().swap(s.pseudoCodes);
  std::string().swap(s.pseudoTablePath);
  s.templates = nullptr;
  s.templateCount = 0;
  s.fineClasses = nullptr;
  s.fineClassCount = 0;
  s.readiness = 0;
}

std::uint32_t* getCharAttrFlagTable() { return commonState().attributeFlags.data(); }
std::uint8_t* getCharWRateTable() { return commonState().widthRates.data(); }
std::uint8_t* getCharHRateTable() { return commonState().heightRates.data(); }
std::uint8_t* getRcgAttrtbl() { return commonState().currentKindMap; }
// Hands out the field's own address, so a pointer stored through it is what getRcgAttrtbl returns
// next.
std::uint8_t** getRcgAttrTblList() { return &commonState().currentKindMap; }
