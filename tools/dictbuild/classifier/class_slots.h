#pragma once
// The classifier's 6,777 class slots and which character codes fill them.
//
// The slot count is fixed by the classifier; JIS X 0208 has more codes than
// that. Every kanji gets a slot; the rest go to the non-kanji by priority:
// kana, digits, Latin letters and symbols first, then the vertical forms of
// codes whose glyph changes in vertical text (their own slots, so the two
// shapes are not blurred into one class), then Greek, NEC row 13, Cyrillic
// and box drawing while slots remain. Unused slots are padding.

#include <cstdint>
#include <span>
#include <vector>

#include "tools/dictbuild/charset.h"

namespace quvel::dictbuild {

enum SlotFlags : std::uint16_t {
  kSlotNotHorizontal = 2,   // vertical form: left out for horizontal text
  kSlotNotVertical = 1,     // horizontal form of a code that has its own vertical slot
  kSlotPadding = 3,
};

struct ClassSlot {
  std::uint16_t code = 0;    // 0 for padding
  bool vertical = false;     // trained on the code's vertical-form samples
  std::uint16_t flags = kSlotPadding;
};

// Exactly `slotCount` slots, ordered by code (a vertical form right after
// its horizontal one), padding last.
std::vector<ClassSlot> chooseClassSlots(std::span<const CharClass> charset, int slotCount);

// Slot lookup for samples: the slot of a code in the given orientation, or
// -1 when the code has no slot (or no slot of that orientation).
class SlotIndex {
 public:
  explicit SlotIndex(std::span<const ClassSlot> slots);
  int find(std::uint16_t code, bool vertical) const;

 private:
  std::vector<int> horizontal_ = std::vector<int>(65536, -1);
  std::vector<int> vertical_ = std::vector<int>(65536, -1);
};

}  // namespace quvel::dictbuild
