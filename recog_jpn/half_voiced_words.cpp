// The ゜ forms of the ハ row restored by the context dictionary's words.

#include "recog_jpn/half_voiced_words.h"

#include "records/records.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/katakana_words.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kKataHa = 0x836E;  // ハ; バ パ ヒ ビ ピ ... ホ ボ ポ follow
constexpr std::uint16_t kKataPo = 0x837C;  // ポ
constexpr int kShortestWord = 3;           // パス, ペア: too short to tell by

// A whole word of the list at its best entry, or nullptr.
const WordMatch* wholeWord(WordMatches& list) {
  if (list.count == 0) return nullptr;
  const WordMatch& m = list.entries[bestWordEntry(list)];
  return m.length > 0 && m.matched == m.length ? &m : nullptr;
}

// The ring's form wins when it spells a whole word long enough to trust
// and the reading spells none, or one at least two shorter.
bool ringSpellsWord(WordMatches& reading, WordMatches& ring) {
  const WordMatch* withRing = wholeWord(ring);
  if (withRing == nullptr || withRing->length < kShortestWord) return false;
  const WordMatch* asRead = wholeWord(reading);
  return asRead == nullptr || withRing->length - asRead->length >= 2;
}

}  // namespace

std::uint16_t halfVoicedForm(std::uint16_t code) {
  if (code < kKataHa || code > kKataPo || (code - kKataHa) % 3 == 2) return 0;
  return static_cast<std::uint16_t>(kKataHa + (code - kKataHa) / 3 * 3 + 2);
}

std::int16_t halfVoicedWordCheckWith(const ContextDictionary& d, TextLine* line, Recg* head, Recg* first) {
  WordCheckWalk walk;
  if (!walk.start(d, line, head)) return kRcgOk;
  MatchLists& lists = walk.lists;
  for (Recg* box = first; box != nullptr && box != head; box = box->next) {
    const std::uint16_t ring = halfVoicedForm(box->codes[0]);
    if (ring == 0 || box->candidateCount < 1 || trustedLearnedBox(box)) continue;
    lists.a.count = lists.b.count = 0;
    forwardWordsFor(d, walk.nextLine, head, box, box->codes[0], lists.a);
    backwardWordsFor(d, walk.prevLine, head, box, box->codes[0], lists.a);
    forwardWordsFor(d, walk.nextLine, head, box, ring, lists.b);
    backwardWordsFor(d, walk.prevLine, head, box, ring, lists.b);
    if (ringSpellsWord(lists.a, lists.b)) putCodeFirst(box, ring);
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
