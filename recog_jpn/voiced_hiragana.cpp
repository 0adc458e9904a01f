// The ゛ forms of the は row given back where a ゜ cannot stand.

#include "recog_jpn/voiced_hiragana.h"

#include "records/records.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

// Shift-JIS codes of the hiragana used here.
constexpr std::uint16_t kHiraFirst = 0x829F;  // ぁ
constexpr std::uint16_t kHiraLast = 0x82F1;   // ん
constexpr std::uint16_t kHiraBa = 0x82CE;     // ば; ぱ follows, then ひ び ぴ ...
constexpr std::uint16_t kHiraPo = 0x82DB;     // ぽ
constexpr std::uint16_t kSmallTsu = 0x82C1;   // っ
constexpr std::uint16_t kHiraN = 0x82F1;      // ん
constexpr std::uint16_t kLongVowel = 0x815B;  // ー
constexpr std::uint16_t kKanjiFirst = 0x889F;  // 亜, the first kanji of level 1
constexpr std::uint16_t kKanjiLast = 0xEAA4;   // the last kanji of level 2

bool isHiragana(std::uint16_t code) { return code >= kHiraFirst && code <= kHiraLast; }
bool isKanji(std::uint16_t code) { return code >= kKanjiFirst && code <= kKanjiLast; }

// A letter that a ゜ hiragana does not follow inside a word.
bool ringCannotFollow(std::uint16_t before) {
  if (before == kSmallTsu || before == kHiraN) return false;
  return (isHiragana(before) && voicedFormOfRingHiragana(before) == 0) || isKanji(before);
}

std::uint16_t codeAfter(const Recg* head, const Recg* box) {
  return box->next != nullptr && box->next != head ? box->next->codes[0] : 0;
}

// The code two boxes before `box` on the same list, or 0.
std::uint16_t codeTwoBefore(const Recg* head, const Recg* box) {
  const Recg* p = box->prev;
  if (p == nullptr || p == head || p->prev == nullptr || p->prev == head) return 0;
  return p->prev->codes[0];
}

}  // namespace

std::uint16_t voicedFormOfRingHiragana(std::uint16_t code) {
  if (code < kHiraBa || code > kHiraPo || (code - kHiraBa) % 3 != 1) return 0;
  return static_cast<std::uint16_t>(code - 1);
}

std::int16_t voicedHiraganaCheck(TextLine* line, Recg* head, Recg* first) {
  if (line == nullptr || head == nullptr) return kRcgOk;
  for (Recg* box = first; box != nullptr && box != head; box = box->next) {
    const std::uint16_t voiced = voicedFormOfRingHiragana(box->codes[0]);
    if (voiced == 0 || box->candidateCount < 1 || trustedLearnedBox(box)) continue;
    if (!ringCannotFollow(prevCodeInField(line, box))) continue;
    const std::uint16_t after = codeAfter(head, box);
    if (after == kSmallTsu || after == kLongVowel || codeTwoBefore(head, box) == box->codes[0]) continue;
    putCodeFirst(box, voiced);
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
