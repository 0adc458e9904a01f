/*
 * Fills a fixed number of classifier slots from the charset and maps codes back to slot numbers.
 * Candidates are ranked by priority and cut to the slot count, then sorted again by code, so
 * priority decides who gets in but not where. The index is built from the finished slots and is
 * valid only for that same list.
 */
#include "tools/dictbuild/classifier/class_slots.h"

#include <algorithm>

namespace quvel::dictbuild {

namespace {

// Priority of a non-kanji code, lower first.
int nonKanjiPriority(const CharClass& c) {
  const unsigned code = c.code;
  if (c.group == CharGroup::Nec13) return 5;
  if (code >= 0x839F && code <= 0x83D6) return 4;  // Greek
  if (code >= 0x8440 && code <= 0x8491) return 6;  // Cyrillic
  if (code >= 0x849F && code <= 0x84BE) return 7;  // box drawing
  return 1;                                        // kana, digits, Latin, symbols
}

constexpr int kVerticalPriority = 3;

struct Candidate {
  int priority;
  std::uint16_t code;
  bool vertical;
};

}  // namespace

std::vector<ClassSlot> chooseClassSlots(std::span<const CharClass> charset, int slotCount) {
  std::vector<Candidate> kanji, others;
  for (const CharClass& c : charset) {
    if (c.group == CharGroup::Kanji1 || c.group == CharGroup::Kanji2) {
      kanji.push_back({0, c.code, false});
      continue;
    }
    others.push_back({nonKanjiPriority(c), c.code, false});
    if (c.verticalForm) others.push_back({kVerticalPriority, c.code, true});
  }
  // The sort is stable, so equal priorities keep charset order. With 6,777 slots, the 6,355 kanji
  // leave 422; the 378 codes of priority 1 take theirs, and the 44 left go to the first vertical
  // forms in code order.
  std::stable_sort(others.begin(), others.end(), [](const Candidate& a, const Candidate& b) { return a.priority < b.priority; });
  std::vector<Candidate> chosen(kanji.begin(), kanji.begin() + std::min<std::ptrdiff_t>(kanji.size(), slotCount));
  for (const Candidate& c : others) {
    if (static_cast<int>(chosen.size()) >= slotCount) break;
    chosen.push_back(c);
  }
  std::sort(chosen.begin(), chosen.end(), [](const Candidate& a, const Candidate& b) {
    return a.code != b.code ? a.code < b.code : a.vertical < b.vertical;
  });

  std::vector<ClassSlot> slots;
  slots.reserve(static_cast<std::size_t>(slotCount));
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const Candidate& c = chosen[i];
    ClassSlot s{c.code, c.vertical, 0};
    // A vertical form sorts right after its horizontal one, so looking one ahead is enough. A code
    // with both gets flags 1 then 2; a code with one horizontal slot keeps 0.
    const bool hasVerticalSlot = !c.vertical && i + 1 < chosen.size() && chosen[i + 1].code == c.code;
    if (c.vertical) s.flags = kSlotNotHorizontal;
    else if (hasVerticalSlot) s.flags = kSlotNotVertical;
    slots.push_back(s);
  }
  slots.resize(static_cast<std::size_t>(slotCount));
  return slots;
}

SlotIndex::SlotIndex(std::span<const ClassSlot> slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const ClassSlot& s = slots[i];
    // Padding slots have code 0 and would otherwise register as a class for it.
    if (s.flags == kSlotPadding) continue;
    (s.vertical ? vertical_ : horizontal_)[s.code] = static_cast<int>(i);
  }
}

int SlotIndex::find(std::uint16_t code, bool vertical) const {
  if (vertical) return vertical_[code];
  return horizontal_[code];
}

}  // namespace quvel::dictbuild
