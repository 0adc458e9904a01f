#pragma once
// The last correction of a line's chosen list: a box whose first two
// readings are both katakana look-alikes (ソ/ン, シ/ツ, ク/ケ ...) takes its
// second reading when only that one spells a word of the context
// dictionary with the neighbouring boxes, or a clearly longer one.

#include <cstdint>
#include <utility>

#include "platform/imageio/cpict_info.h"
#include "recog_jpn/context_dictionary.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

inline constexpr int kMaxWordMatches = 1000;

// A word met by a walk: its word-table index, its length and how many of
// its characters the boxes spell.
struct WordMatch {
  std::uint32_t word;
  std::uint16_t length;
  std::uint16_t matched;
};

// A place of the table that finds a forward word's first entry by its
// word: entry -1 when the place is free.
struct WordSlot {
  std::uint32_t word;
  std::int32_t entry;
};
// Places of the table: a power of two, at least twice kMaxWordMatches, so
// that a probe meets a free place within a few steps.
inline constexpr int kWordSlots = 2048;

// The match lists of one pass, allocated once.
struct WordMatches {
  WordMatch* entries = nullptr;
  int count = 0;
  // Room for kWordSlots places, all free between walks: the forward
  // words by word for the backward walk. Without it the walk makes its own.
  WordSlot* byWord = nullptr;
};

// The two match lists of a pass, allocated together and freed with it.
struct MatchLists {
  WordMatches a, b;
  MatchLists();
  ~MatchLists();
  MatchLists(const MatchLists&) = delete;
  MatchLists& operator=(const MatchLists&) = delete;
  bool ok() const { return a.entries != nullptr && b.entries != nullptr && a.byWord != nullptr && b.byWord != nullptr; }
};

enum TrieDirection { kTrieForward, kTrieBackward };

// What a word check over a line's boxes needs: one pair of match lists for
// the pass and the neighbouring lines that hold chosen lists (a word may run
// into them).
struct WordCheckWalk {
  MatchLists lists;
  const TextLine* nextLine = nullptr;
  const TextLine* prevLine = nullptr;
  // Finds the neighbouring lines; false when there is nothing to check (no
  // line or list head, an empty dictionary, lists not allocated).
  bool start(const ContextDictionary& d, const TextLine* line, const Recg* head);
};


// Checks every box of the list against the open set's context dictionary,
// then gives the ハ row its lost ゜ where a word asks for it
// (half_voiced_words.h) and the は row of hiragana its ゛ where a ゜ cannot
// stand (voiced_hiragana.h). Always 1.
std::int16_t katakanaWordCheck(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);
// The same with a given dictionary.
std::int16_t katakanaWordCheckWith(const ContextDictionary& dictionary, TextLine* line, Recg* head, Recg* first);

// Start and count of the code's first level; start -1 when the code has none.
void trieRootLookup(const ContextDictionary& d, std::uint16_t code, std::int32_t* start, std::int32_t* count,
                    TrieDirection direction);
// Index of the child with `code` among `count` nodes from `start` at `level`, or -1.
std::int32_t trieChildSearch(const ContextDictionary& d, std::uint16_t code, int level, std::int32_t start,
                             std::int32_t count, TrieDirection direction);
// 1 and the child's own start and count when `code` is a child, else 0.
int trieStepForward(const ContextDictionary& d, std::uint16_t code, int level, std::int32_t* start,
                    std::int32_t* count);
int trieStepBackward(const ContextDictionary& d, std::uint16_t code, int level, std::int32_t* start,
                     std::int32_t* count);

// The words of the context dictionary that `code`, standing in the box,
// begins with the boxes after it (forward) or ends with the boxes before it
// (backward, merged into the forward words already in `list`).
void forwardWordsFor(const ContextDictionary& d, const TextLine* nextLine, const Recg* head, const Recg* box,
                     std::uint16_t code, WordMatches& list);
void backwardWordsFor(const ContextDictionary& d, const TextLine* prevLine, const Recg* head, const Recg* box,
                      std::uint16_t code, WordMatches& list);

// The walks for the box's first candidate into `a`, its second into `b`.
void collectForwardWords(const ContextDictionary& d, const TextLine* nextLine, const Recg* head, const Recg* box,
                         WordMatches& a, WordMatches& b);
void collectBackwardWords(const ContextDictionary& d, const TextLine* prevLine, const Recg* head, const Recg* box,
                          WordMatches& a, WordMatches& b);

// Adds a word end found backward: a word among the first `forwardCount`
// entries grows by length - 1, any other is appended while there is room.
void addBackwardWord(std::uint32_t word, std::uint16_t wordLength, WordMatches& list, int forwardCount,
                     std::uint16_t length);

// Index of the entry with the best coverage (ties: the longer match, then
// the earlier entry). An empty list gets entry 0 = (length 1000, matched 0).
int bestWordEntry(WordMatches& list);

// Katakana-like boxes around the box, going on into the next (previous)
// line's chosen list when the count reaches the end (start) of the list.
int katakanaRunLength(const Recg* head, const Recg* box, const TextLine* nextLine, const TextLine* prevLine);

}  // namespace quvel::kestrun
