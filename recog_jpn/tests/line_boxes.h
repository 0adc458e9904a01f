#pragma once
// Recognised boxes for the tests of the line driver and its steps: boxes
// with a first code and distance, merge alternatives hung on a box, and the
// ring of parts of a joined (kind-60) box. Everything made here belongs to
// the line and goes with it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "platform/base/rect.h"

namespace quvel::kestrun::test {

// Appends a box to the line's box list that reads `code` at `distance`
// (one candidate), of segmentation kind `segKind`.
Recg* addReadBox(TextLine* line, const quvel::Rect& rect, std::uint16_t code, std::int16_t distance,
                 std::int16_t segKind = kSegPlain);

// Hangs a merge alternative (kind -2) at the end of `base`'s chain: it
// covers base up to, not including, `next` (the union of their
// rectangles) and reads `code` at `distance`.
Recg* addMergeAlternative(Recg* base, Recg* next, std::uint16_t code, std::int16_t distance);

// Makes `owner` a kind-60 box carrying a ring of parts with the rectangles
// given (linked through next, the last back to the owner).
void addPartRing(Recg* owner, std::initializer_list<quvel::Rect> parts);

// For the tests of the context corrections: while it lives every code is
// allowed, the flag table is clear and rcg__ holds a 40-pixel standard size
// with no fitted centre line; all three are put back when it goes.
class RecogTablesForRules {
 public:
  RecogTablesForRules();
  ~RecogTablesForRules();
  RecogTablesForRules(const RecogTablesForRules&) = delete;
  RecogTablesForRules& operator=(const RecogTablesForRules&) = delete;

 private:
  RcgCommon savedRcg_;
  std::array<std::uint8_t, 65536> savedAllowed_{};
  std::array<std::uint32_t, 65536> savedFlags_{};
};

// The first codes of a list, in order.
std::vector<std::uint16_t> firstCodes(const Recg* list);

}  // namespace quvel::kestrun::test
