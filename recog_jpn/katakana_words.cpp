// The katakana word check with the context dictionary's tries.

#include "recog_jpn/katakana_words.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/half_voiced_words.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/voiced_hiragana.h"

namespace quvel::kestrun {
namespace {

// What BoxCursor::take returns when no box is left; the walk stops on the flag set beside it, not
// on this value.
constexpr std::uint16_t kNoCode = 0xFFFF;
// Up to this many sibling nodes are compared one by one instead of by halving.
constexpr int kLinearSearchMax = 5;

const TrieLevel* levels(const ContextDictionary& d, TrieDirection dir) {
  return dir == kTrieForward ? d.forward.data() : d.backward.data();
}
int levelCount(const ContextDictionary& d, TrieDirection dir) {
  return dir == kTrieForward ? d.forwardLevelCount : d.backwardLevelCount;
}

// Whether nodes start..start+count-1 lie in the level.
bool inLevel(const ContextDictionary& d, TrieDirection dir, int level, std::int32_t start, std::int32_t count) {
  if (level < 0 || level >= levelCount(d, dir) || start < 0 || count <= 0) return false;
  return static_cast<std::size_t>(start) + static_cast<std::size_t>(count) <= levels(d, dir)[level].size();
}

// On a match, start and count become the range of the found node's children, which lie in the next
// level. Without a match both stay as they were and 0 is returned.
int stepTrie(const ContextDictionary& d, TrieDirection dir, std::uint16_t code, int level, std::int32_t* start,
             std::int32_t* count) {
  const std::int32_t i = trieChildSearch(d, code, level, *start, *count, dir);
  if (i < 0) return 0;
  const TrieNode& n = levels(d, dir)[level][static_cast<std::size_t>(i)];
  *start = n.start;
  *count = n.count;
  return 1;
}

// The word ends at `start` of the level: every word of the node.
template <class Add>
void wordEnds(const ContextDictionary& d, TrieDirection dir, int level, std::int32_t start, std::int32_t count,
              Add add) {
  if (!inLevel(d, dir, level, start, count)) return;
  const TrieNode& n = levels(d, dir)[level][static_cast<std::size_t>(start)];
  // A word end is the first node of its range, with code 0 and a negative count. The count's size
  // is the number of words and start their place in wordList: start 10 and count -2 name
  // wordList[10] and wordList[11].
  if (n.code != 0 || n.count >= 0) return;
  for (std::int32_t k = 0; k < -n.count; ++k) {
    const std::size_t at = static_cast<std::size_t>(n.start) + static_cast<std::size_t>(k);
    // Past the end of the list no later entry can be valid either, so the loop stops; a bad word
    // number below spoils only its own entry and is skipped.
    if (at >= d.wordList.size()) return;
    const std::uint32_t word = d.wordList[at];
    if (word >= d.words.size()) continue;
    add(word, d.words[word].length);
  }
}

// Matches beyond kMaxWordMatches are dropped, so a full list keeps the earliest ones.
void append(WordMatches& list, std::uint32_t word, std::uint16_t length, std::uint16_t matched) {
  if (list.count < kMaxWordMatches) list.entries[list.count++] = {word, length, matched};
}

// Steps from a box to the next (or previous) box, entering the other line's
// chosen list once at the end of this one.
struct BoxCursor {
  // The chosen list is a ring closed by its head, which is no character: reaching head means the
  // line's end in either direction.
  const Recg* head;
  const Recg* at;
  const TextLine* other;
  bool forward;
  bool entered = false;
  // The code of the next box, or kNoCode (and `last`) when none is left.
  std::uint16_t take(bool* last) {
    at = forward ? at->next : at->prev;
    if (at == head) {
      // Only one line boundary is crossed, so a word can run on into the neighbouring line but not
      // beyond it.
      if (entered || other == nullptr || other->chosen == nullptr) {
        *last = true;
        return kNoCode;
      }
      entered = true;
      head = other->chosen;
      at = forward ? head->next : head->prev;
      // The other line's list is empty.
      if (at == head) {
        *last = true;
        return kNoCode;
      }
    }
    return at->codes[0];
  }
};

// Follows the boxes from `box` in one direction through the trie, starting with `code` in place of
// the box's own reading, so a candidate can be tried without changing the box. The range held at
// each level is that of the nodes that may follow the letters taken so far.
template <class Add>
void walk(const ContextDictionary& d, TrieDirection dir, const TextLine* other, const Recg* head, const Recg* box,
          std::uint16_t code, Add add) {
  std::int32_t start = -1, count = 0;
  trieRootLookup(d, code, &start, &count, dir);
  if (start < 0) return;
  BoxCursor cursor{head, box, other, dir == kTrieForward};
  for (int level = 0; level < levelCount(d, dir); ++level) {
    bool last = false;
    const std::uint16_t taken = cursor.take(&last);
    // Word ends are reported before `last` is tested, or a word ending exactly at the last box
    // would be missed. The letters matched are level + 1 because the box itself was consumed by
    // the root lookup, before level 0.
    wordEnds(d, dir, level, start, count, [&](std::uint32_t word, std::uint16_t length) {
      add(word, length, static_cast<std::uint16_t>(level + 1));
    });
    if (last || stepTrie(d, dir, taken, level, &start, &count) == 0) return;
  }
}

// A box is judged only when it has a second candidate to swap in and both candidates carry the
// katakana context flag. A learned reading closer than kTrustedLearnedDistance is left alone.
bool judgedBox(const Recg* box) {
  if (box->candidateCount < 2) return false;
  if ((box->learned & 1) != 0 && box->distances[0] < kTrustedLearnedDistance) return false;
  return (charFlags(box->codes[0]) & kFlagKatakanaContext) != 0 && (charFlags(box->codes[1]) & kFlagKatakanaContext) != 0;
}

const TextLine* lineWithList(const TextLine* l) { return l != nullptr && l->chosen != nullptr ? l : nullptr; }

// Decides whether the second candidate (b) replaces the reading (a). It must spell a whole word,
// and if the reading spells one too, b's must be at least two letters longer: against a whole word
// of 3 letters, one of 4 loses and one of 5 goes on to the last test.
bool shouldSwap(const ContextDictionary& d, WordMatches& a, WordMatches& b, int runLength) {
  const bool emptyA = a.count == 0, emptyB = b.count == 0;
  const int ia = bestWordEntry(a), ib = bestWordEntry(b);
  // For an empty list this is the placeholder bestWordEntry writes, whose word number means
  // nothing; the empty flags keep it from being used below.
  const WordMatch& ba = a.entries[ia];
  const WordMatch& bb = b.entries[ib];
  const bool completeA = !emptyA && ba.length == ba.matched;
  const bool completeB = !emptyB && bb.length == bb.matched;
  if (emptyB || !completeB) return false;
  if (completeA && bb.length - ba.length < 2) return false;
  // When the reading's best word has flag bit 2 set, the swap also needs a katakana run no longer
  // than b's word.
  return emptyA || (d.words[ba.word].flags() & 2) == 0 || runLength <= bb.length;
}

// An open-addressing table over kWordSlots places that finds a word's
// first entry; it frees the places it took when it goes, so that the
// places are all free again for the next walk.
class ForwardWordTable {
 public:
  // Each place must come in with entry -1, the mark of a free one.
  explicit ForwardWordTable(WordSlot* slots) : slots_(slots) {}
  ~ForwardWordTable() {
    // Only the places taken are cleared, which costs far less than refilling the whole table for
    // every box.
    for (int i = 0; i < takenCount_; ++i) slots_[taken_[static_cast<std::size_t>(i)]].entry = -1;
  }
  ForwardWordTable(const ForwardWordTable&) = delete;
  ForwardWordTable& operator=(const ForwardWordTable&) = delete;
  // Keeps the entry unless the word has one already (an earlier one).
  // At most kMaxWordMatches words.
  void add(std::uint32_t word, std::int32_t entry) {
    const std::size_t at = placeOf(word);
    if (slots_[at].entry >= 0) return;
    slots_[at] = {word, entry};
    taken_[static_cast<std::size_t>(takenCount_++)] = static_cast<std::uint16_t>(at);
  }
  // The word's entry, or -1.
  std::int32_t find(std::uint32_t word) const { return slots_[placeOf(word)].entry; }

 private:
  // The word's place, or the free place where its probe ends.
  std::size_t placeOf(std::uint32_t word) const {
    // The product wraps at 32 bits and its top 11 bits give a place from 0 to 2047; collisions
    // move on to the next place, wrapping at the end.
    std::size_t at = (word * 0x9E3779B1u) >> 21;
    while (slots_[at].entry >= 0 && slots_[at].word != word) at = (at + 1) & (kWordSlots - 1);
    return at;
  }
  WordSlot* slots_;
  std::array<std::uint16_t, kMaxWordMatches> taken_;
  int takenCount_ = 0;
};
// The mask in the probe needs a power of two, the shift by 21 needs exactly 2048 places, and
// keeping at least half of them free ensures that a probe for an absent word ends.
static_assert((kWordSlots & (kWordSlots - 1)) == 0 && kWordSlots == 1 << 11 && kWordSlots >= 2 * kMaxWordMatches);

}  // namespace

MatchLists::MatchLists() {
  for (WordMatches* l : {&a, &b}) {
    l->entries = static_cast<WordMatch*>(CALLOC(kMaxWordMatches, sizeof(WordMatch)));
    l->byWord = static_cast<WordSlot*>(MALLOC(kWordSlots * sizeof(WordSlot)));
    // Zeroed memory would not do, as entry 0 is a valid position in the match list. Without this
    // table backwardWordsFor uses one of its own.
    if (l->byWord != nullptr) std::fill_n(l->byWord, kWordSlots, WordSlot{0, -1});
  }
}

MatchLists::~MatchLists() {
  for (WordMatches* l : {&a, &b}) {
    if (l->entries != nullptr) FREE(l->entries, kMaxWordMatches * sizeof(WordMatch));
    if (l->byWord != nullptr) FREE(l->byWord, kWordSlots * sizeof(WordSlot));
  }
}

// Finds the code by binary search, which needs the index sorted by code. A start of -1 tells the
// caller that no word continues from this code in the given direction.
void trieRootLookup(const ContextDictionary& d, std::uint16_t code, std::int32_t* start, std::int32_t* count,
                    TrieDirection direction) {
  *start = -1;
  *count = 0;
  std::size_t lo = 0, hi = d.index.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (d.index[mid].code < code) lo = mid + 1;
    else hi = mid;
  }
  if (lo >= d.index.size() || d.index[lo].code != code) return;
  const ContextIndexEntry& e = d.index[lo];
  const std::int32_t n = direction == kTrieForward ? e.forwardCount : e.backwardCount;
  if (n == 0) return;
  *start = static_cast<std::int32_t>(direction == kTrieForward ? e.forwardStart : e.backwardStart);
  *count = n;
}

std::int32_t trieChildSearch(const ContextDictionary& d, std::uint16_t code, int level, std::int32_t start,
                             std::int32_t count, TrieDirection direction) {
  // This also turns away the range of a word end, whose negative count is a number of words and
  // not of children.
  if (!inLevel(d, direction, level, start, count)) return -1;
  const auto& nodes = levels(d, direction)[level];
  auto codeAt = [&](std::int32_t i) { return static_cast<std::uint16_t>(nodes[static_cast<std::size_t>(i)].code); };
  if (count <= kLinearSearchMax) {
    for (std::int32_t i = start; i < start + count; ++i)
      if (codeAt(i) == code) return i;
    return -1;
  }
  // The halving finds the first node whose code is not below the one sought, so the codes within a
  // range must ascend.
  std::int32_t lo = start, hi = start + count;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (codeAt(mid) < code) lo = mid + 1;
    else hi = mid;
  }
  return lo < start + count && codeAt(lo) == code ? lo : -1;
}

int trieStepForward(const ContextDictionary& d, std::uint16_t code, int level, std::int32_t* start,
                    std::int32_t* count) {
  return stepTrie(d, kTrieForward, code, level, start, count);
}

int trieStepBackward(const ContextDictionary& d, std::uint16_t code, int level, std::int32_t* start,
                     std::int32_t* count) {
  return stepTrie(d, kTrieBackward, code, level, start, count);
}

// Matches are added behind those already in the list, so the caller sets count to 0 before a new
// candidate.
void forwardWordsFor(const ContextDictionary& d, const TextLine* nextLine, const Recg* head, const Recg* box,
                     std::uint16_t code, WordMatches& list) {
  walk(d, kTrieForward, nextLine, head, box, code,
       [&](std::uint32_t word, std::uint16_t length, std::uint16_t matched) { append(list, word, length, matched); });
}

// Must run after forwardWordsFor on the same list, box and code, because it completes the entries
// that walk left.
void backwardWordsFor(const ContextDictionary& d, const TextLine* prevLine, const Recg* head, const Recg* box,
                      std::uint16_t code, WordMatches& list) {
  // The words the forward walk met, by word, so that a word met again
  // backward finds its first forward entry without a search through them.
  std::vector<WordSlot> own;
  if (list.byWord == nullptr) own.assign(kWordSlots, WordSlot{0, -1});
  ForwardWordTable table(list.byWord != nullptr ? list.byWord : own.data());
  // The table is filled before the walk starts, so only forward matches are joined and backward
  // ones never merge with each other.
  const int forwardCount = std::min(list.count, kMaxWordMatches);
  for (int i = 0; i < forwardCount; ++i) table.add(list.entries[i].word, i);
  walk(d, kTrieBackward, prevLine, head, box, code, [&](std::uint32_t word, std::uint16_t length, std::uint16_t matched) {
    const std::int32_t at = table.find(word);
    if (at >= 0) {
      WordMatch& m = list.entries[at];
      // Both walks count the box itself, hence the 1 taken off: for the third letter of a
      // five-letter word, 3 forward and 3 backward make 5, the whole word.
      m.matched = static_cast<std::uint16_t>(m.matched + matched - 1);
    } else {
      append(list, word, length, matched);
    }
  });
}

// List a collects the words of the first candidate and b those of the second, both with the same
// neighbours.
void collectForwardWords(const ContextDictionary& d, const TextLine* nextLine, const Recg* head, const Recg* box,
                         WordMatches& a, WordMatches& b) {
  forwardWordsFor(d, nextLine, head, box, box->codes[0], a);
  forwardWordsFor(d, nextLine, head, box, box->codes[1], b);
}

void collectBackwardWords(const ContextDictionary& d, const TextLine* prevLine, const Recg* head, const Recg* box,
                          WordMatches& a, WordMatches& b) {
  backwardWordsFor(d, prevLine, head, box, box->codes[0], a);
  backwardWordsFor(d, prevLine, head, box, box->codes[1], b);
}

// Joins one backward match by the same rule as backwardWordsFor, but searches the first
// forwardCount entries directly; forwardCount must not exceed the entries filled.
void addBackwardWord(std::uint32_t word, std::uint16_t wordLength, WordMatches& list, int forwardCount,
                     std::uint16_t length) {
  for (int i = 0; i < forwardCount; ++i)
    if (list.entries[i].word == word) {
      list.entries[i].matched = static_cast<std::uint16_t>(list.entries[i].matched + length - 1);
      return;
    }
  append(list, word, wordLength, length);
}

// Picks the entry with the largest share of its word matched.
int bestWordEntry(WordMatches& list) {
  if (list.count == 0) {
    // The placeholder gives callers an entry to read, and with 0 of 1000 letters matched it can't
    // pass for a whole word. count stays 0, so the list still reads as empty.
    list.entries[0] = {0, 1000, 0};
    return 0;
  }
  int best = -1, bestCoverage = -1;
  for (int i = 0; i < list.count; ++i) {
    const WordMatch& m = list.entries[i];
    // A word of length 0 would divide by zero below.
    if (m.length == 0) continue;
    // For 2 letters of 3 this is (400 + 3) / 6 = 67.
    const int coverage = (m.matched * 200 + m.length) / (2 * m.length);  // rounded percent
    // At equal coverage more matched letters win, so a whole word of 5 beats a whole word of 3; a
    // full tie keeps the earlier entry.
    if (best < 0 || coverage > bestCoverage || (coverage == bestCoverage && m.matched > list.entries[best].matched)) {
      best = i;
      bestCoverage = coverage;
    }
  }
  return best < 0 ? 0 : best;
}

// Counts the unbroken run of katakana-like boxes around `box`, going on into at most one line each
// way. The first loop counts the box itself and those after it, the second those before it.
int katakanaRunLength(const Recg* head, const Recg* box, const TextLine* nextLine, const TextLine* prevLine) {
  int n = 0;
  const Recg* h = head;
  const Recg* b = box;
  for (bool entered = false;;) {
    if (b == h) {
      if (entered || nextLine == nullptr || nextLine->chosen == nullptr) break;
      entered = true;
      h = nextLine->chosen;
      b = h->next;
      // Going round again tests b against the new head, so an empty neighbouring list ends the
      // count.
      continue;
    }
    if (!isKatakanaLike(b->codes[0])) break;
    ++n;
    b = b->next;
  }
  // The first loop may have moved h to the next line's head, so it is set back before walking the
  // other way.
  h = head;
  b = box->prev;
  for (bool entered = false;;) {
    if (b == h) {
      if (entered || prevLine == nullptr || prevLine->chosen == nullptr) break;
      entered = true;
      h = prevLine->chosen;
      b = h->prev;
      continue;
    }
    if (!isKatakanaLike(b->codes[0])) break;
    ++n;
    b = b->prev;
  }
  return n;
}

bool WordCheckWalk::start(const ContextDictionary& d, const TextLine* line, const Recg* head) {
  // On false the checks leave the line unchanged and still report kRcgOk.
  if (line == nullptr || head == nullptr || d.index.size() == 0 || !lists.ok()) return false;
  // A neighbour without a chosen list becomes null, and the walks then stop at this line's end.
  nextLine = lineWithList(line->next);
  prevLine = lineWithList(line->prev);
  return true;
}

std::int16_t katakanaWordCheckWith(const ContextDictionary& d, TextLine* line, Recg* head, Recg* first) {
  WordCheckWalk walk;
  if (!walk.start(d, line, head)) return kRcgOk;
  MatchLists& lists = walk.lists;
  for (Recg* box = first; box != nullptr && box != head; box = box->next) {
    if (!judgedBox(box)) continue;
    lists.a.count = lists.b.count = 0;
    // Forward before backward, since the backward walk extends the forward entries.
    collectForwardWords(d, walk.nextLine, head, box, lists.a, lists.b);
    collectBackwardWords(d, walk.prevLine, head, box, lists.a, lists.b);
    const bool flaggedA = lists.a.count > 0;
    // shouldSwap looks at the run length only when the reading has matches, so it is not counted
    // otherwise.
    const int run = flaggedA ? katakanaRunLength(head, box, walk.nextLine, walk.prevLine) : 0;
    // The walks from later boxes read codes[0], so they already see the swapped letter as their
    // neighbour. Only the two codes change places; the distances stay where they are.
    if (shouldSwap(d, lists.a, lists.b, run)) std::swap(box->codes[0], box->codes[1]);
  }
  return kRcgOk;
}

std::int16_t katakanaWordCheck(CPICT_INFO*, Fld*, TextLine* line, Recg* head, Recg* first) {
  // The swap between candidates comes first, so the half-voiced check starts from the readings it
  // settled. Both return kRcgOk in every case, which is why only the last check's result is passed
  // on.
  const ContextDictionary& d = dictionarySet().context;
  (void)katakanaWordCheckWith(d, line, head, first);
  (void)halfVoicedWordCheckWith(d, line, head, first);
  return voicedHiraganaCheck(line, head, first);
}

}  // namespace quvel::kestrun
