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
// Dropping a ring the recogniser saw takes a longer word: three-letter
// words of the plain form outvote a right reading (ベストプラクティス read
// with フ by a word of three letters about it).
constexpr int kShortestWordWithoutRing = 4;

// A whole word of the list at its best entry, or nullptr.
const WordMatch* wholeWord(WordMatches& list) {
  if (list.count == 0) return nullptr;
  const WordMatch& m = list.entries[bestWordEntry(list)];
  return m.length > 0 && m.matched == m.length ? &m : nullptr;
}

// The other form wins when it spells a whole word of at least `shortest`
// letters and the reading spells none, or one at least two shorter.
bool formSpellsWord(WordMatches& reading, WordMatches& other, int shortest) {
  const WordMatch* withOther = wholeWord(other);
  if (withOther == nullptr || withOther->length < shortest) return false;
  const WordMatch* asRead = wholeWord(reading);
  return asRead == nullptr || withOther->length - asRead->length >= 2;
}

}  // namespace

std::uint16_t halfVoicedForm(std::uint16_t code) {
  if (code < kKataHa || code > kKataPo || (code - kKataHa) % 3 == 2) return 0;
  return static_cast<std::uint16_t>(kKataHa + (code - kKataHa) / 3 * 3 + 2);
}

KatakanaForms otherVoicingForms(std::uint16_t code) {
  KatakanaForms out;
  if (code < kKataHa || code > kKataPo) return out;
  const auto base = static_cast<std::uint16_t>(code - (code - kKataHa) % 3);
  if (code == base + 2) {
    out.codes[out.count++] = base;
    out.codes[out.count++] = static_cast<std::uint16_t>(base + 1);
  } else {
    out.codes[out.count++] = static_cast<std::uint16_t>(base + 2);
  }
  return out;
}

std::int16_t halfVoicedWordCheckWith(const ContextDictionary& d, TextLine* line, Recg* head, Recg* first) {
  WordCheckWalk walk;
  if (!walk.start(d, line, head)) return kRcgOk;
  MatchLists& lists = walk.lists;
  for (Recg* box = first; box != nullptr && box != head; box = box->next) {
    const KatakanaForms forms = otherVoicingForms(box->codes[0]);
    if (forms.count == 0 || box->candidateCount < 1 || trustedLearnedBox(box)) continue;
    lists.a.count = 0;
    forwardWordsFor(d, walk.nextLine, head, box, box->codes[0], lists.a);
    backwardWordsFor(d, walk.prevLine, head, box, box->codes[0], lists.a);
    for (int k = 0; k < forms.count; ++k) {
      lists.b.count = 0;
      forwardWordsFor(d, walk.nextLine, head, box, forms.codes[k], lists.b);
      backwardWordsFor(d, walk.prevLine, head, box, forms.codes[k], lists.b);
      const bool dropsRing = halfVoicedForm(box->codes[0]) == 0;
      if (formSpellsWord(lists.a, lists.b, dropsRing ? kShortestWordWithoutRing : kShortestWord)) {
        putCodeFirst(box, forms.codes[k]);
        break;
      }
    }
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
