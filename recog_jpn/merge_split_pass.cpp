// Merging dots and quotes, and putting split boxes back, on a chosen list.

#include "recog_jpn/merge_split_pass.h"

#include <algorithm>

#include "records/box_corners.h"
#include "records/recg_list.h"
#include "records/records.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/merged_boxes.h"
#include "recog_jpn/rule_codes.h"
#include "recog_jpn/small_tsu_join.h"

namespace quvel::kestrun {
namespace {

using namespace sj;

constexpr std::uint16_t kRightArrow = 0x81A8;  // →
constexpr std::uint16_t kLeftArrow = 0x81A9;   // ←
constexpr std::uint16_t kOpenParen = 0x8169;   // （
constexpr std::uint16_t kCloseParen = 0x816A;  // ）
constexpr std::uint16_t kSmallTsuCode = 0x8362;  // ッ
constexpr std::uint16_t kHorizontalBar = 0x815C;  // ―

// Outcome of one step: where the walk goes on, or an allocation failure.
struct Step {
  Recg* last;  // the last box the step leaves in the list
  bool failed = false;
};

// `count` boxes from `box` reading `code`, and the one after them is not.
bool runOf(Recg* head, Recg* box, std::uint16_t code, int count) {
  Recg* b = box;
  for (int i = 0; i < count; ++i, b = b->next)
    if (b == head || b->codes[0] != code) return false;
  return b == head || b->codes[0] != code;
}

// Replaces `count` boxes from `box` by one box with the first one's content,
// the union rectangle and `code` first.
Step mergeRun(Recg* box, int count, std::uint16_t code) {
  Recg* merged = allocRecg();
  if (merged == nullptr) return {box, true};
  *merged = *box;
  merged->alternatives = nullptr;
  if (merged->segKind == kSegRing) merged->segKind = kSegPlain;
  Recg* last = box;
  for (int i = 1; i < count; ++i) last = last->next;
  for (const Recg* b = box;; b = b->next) {
    dorvane::uniteCorners(*merged, *b);
    if (b == last) break;
  }
  (void)setFirstCode(merged, code);
  replaceChosenBoxes(box, last, merged, merged);
  return {merged};
}

// Copy of a box-list box with its alternatives cleared.
Recg* plainCopy(const Recg* b) {
  Recg* copy = allocRecg();
  if (copy == nullptr) return nullptr;
  *copy = *b;
  copy->alternatives = nullptr;
  if (copy->segKind == kSegRing) copy->segKind = kSegPlain;
  return copy;
}

// The owner's conditions: found, and neither it nor its next is the box
// list's head.
Recg* usableOwner(TextLine* line, const Recg* box) {
  Recg* list = line->recg;
  if (list == nullptr) return nullptr;
  Recg* owner = findAlternativeOwner(list, box);
  if (owner == nullptr || owner == list || owner->next == list) return nullptr;
  return owner;
}

// A merge alternative back as the two box-list boxes it joined.
Step splitMergeAlternative(Recg* box, Recg* owner) {
  Recg* a = plainCopy(owner);
  Recg* b = a == nullptr ? nullptr : plainCopy(owner->next);
  if (b == nullptr) {
    if (a != nullptr) freeRecg(a);
    return {box, true};
  }
  a->next = b;
  b->prev = a;
  replaceChosenBoxes(box, box, a, b);
  return {b};
}

// A kind-60 box back as copies of its parts; the ring stays with the box list.
Step splitRing(Recg* box, const Recg* owner) {
  const int n = countChain(box->alternatives, owner);
  Recg* copies = copyAlternatives(box, n);
  if (copies == nullptr) return {box, n > 0};
  Recg* last = copies->prev;
  replaceChosenBoxes(box, box, copies, last);
  return {last};
}

// A character run together with ）: the parts read better apart after （.
// Both parts must read nearer than the whole: a letter whose last stroke
// bold print left apart (の's tail, read as ）) reads well as a whole and
// poorly without that stroke.
bool parenPartsBetter(TextLine* line, const Recg* box, const Recg* owner) {
  const Recg* p1 = owner->alternatives;
  if (p1 == nullptr) return false;
  const Recg* p2 = p1->next;
  if (p2 == nullptr || p2 == owner) return false;
  return p1->codes[0] != kOpenParen && p2->codes[0] == kCloseParen && p2->distances[0] < box->distances[0] &&
         p1->distances[0] < box->distances[0] && openParenBefore(line, box) == 1;
}

// After a Japanese letter, the box and the one after it are small marks
// whose union is a small, nearly square box: a 。 whose ring broke into two
// arcs.
bool brokenFullStop(const TextLine* line, const Recg* head, const Recg* box) {
  const Recg* next = box->next;
  if (next == head || !isJapaneseCode(prevCodeInField(line, box))) return false;
  auto arc = [](std::uint16_t c) {
    return codeOneOf(c, {kIdeoComma, kComma, kPeriod, kMiddleDot, kOpenParen, kCloseParen});
  };
  if (!arc(box->codes[0]) || !arc(next->codes[0])) return false;
  const int w = std::max(box->x2, next->x2) - std::min(box->x1, next->x1) + 1;
  const int h = std::max(box->y2, next->y2) - std::min(box->y1, next->y1) + 1;
  const bool small = 2 * w <= line->stdWidth && 2 * h <= line->stdHeight;
  const bool square = 10 * w >= 7 * h && 10 * h >= 7 * w;
  return small && square;
}

// A box that reads as a flat bar: ー － 一 ― ‐, no higher than a third of
// the line's standard height.
bool flatBar(const TextLine* line, const Recg* b) {
  const bool dash = isDashCode(b->codes[0]) || codeOneOf(b->codes[0], {kHorizontalBar, kHyphen});
  return dash && 3 * (b->y2 - b->y1 + 1) <= line->stdHeight;
}

// How many boxes from `box` on a horizontal line are the pieces of one long
// vowel mark that specks or thin print cut apart: flat bars side by side in
// one band, each at most a fifth of the standard size from the one before,
// together no wider than a character (the standard size and a tenth: specks
// shrink the standard size below the print's), next to a kana. 0 when fewer
// than two. Two hyphens of a Latin option (--) stand further apart and
// beside no kana; two dashes (――) or a mark and 一 are each a character
// wide.
int brokenLongVowelRun(const TextLine* line, const Recg* head, const Recg* box) {
  const int size = std::max(line->stdWidth, line->stdHeight);
  if (rcg__.direction != 0 || size <= 0 || !flatBar(line, box)) return 0;
  int count = 1, x2 = box->x2, y1 = box->y1, y2 = box->y2;
  const Recg* b = box->next;
  for (; b != head && flatBar(line, b); b = b->next, ++count) {
    const bool near = 5 * (b->x1 - x2 - 1) <= size && b->x1 > box->x1;
    const bool band = b->y1 <= y2 + 1 && b->y2 + 1 >= y1;
    if (!near || !band || 10 * (std::max(x2, b->x2) - box->x1 + 1) > 11 * size) break;
    x2 = std::max(x2, b->x2), y1 = std::min(y1, b->y1), y2 = std::max(y2, b->y2);
  }
  if (count < 2) return 0;
  const bool kanaBefore = isKanaCode(prevCodeInField(line, box));
  const bool kanaAfter = b != head && isKanaCode(b->codes[0]);
  return kanaBefore || kanaAfter ? count : 0;
}

Step judge(const CPICT_INFO* image, TextLine* line, Recg* head, Recg* box) {
  const std::uint16_t code = box->codes[0];
  if (brokenFullStop(line, head, box)) return mergeRun(box, 2, kIdeoStop);
  if (const int pieces = brokenLongVowelRun(line, head, box); pieces >= 2)
    return mergeRun(box, pieces, isDashCode(code) ? code : kCodeMinus);
  if (splitSmallTsu(image, line, head, box)) return mergeRun(box, 2, kSmallTsuCode);
  if (code == kMiddleDot && runOf(head, box, kMiddleDot, 3)) return mergeRun(box, 3, kEllipsis);
  if (code == kCloseSingle && runOf(head, box, kCloseSingle, 2)) return mergeRun(box, 2, kCloseDouble);
  const bool mergeLike = code == kMerge || code == kRightArrow || code == kLeftArrow;
  if (mergeLike && box->segKind == kSegMergeAlternative) {
    if (Recg* owner = usableOwner(line, box)) return splitMergeAlternative(box, owner);
  } else if (box->segKind == kSegRing) {
    Recg* owner = usableOwner(line, box);
    if (owner != nullptr && (mergeLike || parenPartsBetter(line, box, owner))) return splitRing(box, owner);
  }
  return {box};
}

}  // namespace

Recg* findAlternativeOwner(Recg* boxList, const Recg* box) {
  if (boxList == nullptr) return nullptr;
  auto same = [box](const Recg* a) {
    return a->x1 == box->x1 && a->y1 == box->y1 && a->x2 == box->x2 && a->y2 == box->y2;
  };
  for (Recg* b = boxList->next; b != nullptr && b != boxList; b = b->next) {
    // A chosen copy of a joined box shares its ring of parts: the box
    // holding that ring owns it. A ring is not a chain of alternatives.
    if (b->segKind == kSegRing) {
      if (box->segKind == kSegRing && b->alternatives != nullptr && b->alternatives == box->alternatives) return b;
      continue;
    }
    for (Recg* a = b; a->alternatives != nullptr && a->alternatives != boxList; a = a->alternatives) {
      if (same(a->alternatives)) return a;
      if (a->alternatives->segKind == kSegRing) break;
    }
  }
  return nullptr;
}

std::int16_t openParenBefore(const TextLine* line, const Recg* box) {
  return openerBefore(line, box, kOpenParen, kCloseParen);
}

std::int16_t mergeSplitPass(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first) {
  if (line == nullptr || head == nullptr) return kRcgOk;
  for (Recg* box = first; box != nullptr && box != head; box = box->next) {
    if (trustedLearned(field, box)) continue;
    const Step step = judge(image, line, head, box);
    if (step.failed) return kRcgNoMemoryLoading;
    box = step.last;
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
