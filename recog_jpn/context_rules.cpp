// The frame of the context corrections and the per-box rule driver.

#include "recog_jpn/context_rules.h"

#include "records/records.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/image_measures.h"
#include "recog_jpn/letter_rules.h"
#include "recog_jpn/punctuation_rules.h"

namespace quvel::kestrun {
namespace {

// Below this first distance a learned-template reading is trusted.
constexpr int kTrustedLearnedDistance = 670;

// The corners are inclusive, so x2 == x1 is a box one pixel wide, and it is passed over like an
// inverted one. Of the readings with bit 0 of `learned` set, a first distance of 669 is left alone
// and 670 is judged.
bool judged(const Recg* box) {
  if (box->x2 <= box->x1 || box->y2 <= box->y1) return false;
  return !((box->learned & 1) != 0 && box->distances[0] < kTrustedLearnedDistance);
}

// The order is a priority: the first rule to return 1 ends the chain. RuleBox holds copies of the
// size, zone and first code, so it is measured anew for each rule; otherwise one that altered the
// box without returning 1 would leave the next with stale values.
void runRules(CPICT_INFO* image, TextLine* line, Recg* head, Recg* box) {
  const RuleBox r = measureRuleBox(image, line, head, box);
  if (quoteRule(r) == 1) return;
  if (smallMarkRule(measureRuleBox(image, line, head, box)) == 1) return;
  if (barRule(measureRuleBox(image, line, head, box)) == 1) return;
  if (bracketOrRRule(measureRuleBox(image, line, head, box)) == 1) return;
  if (latinCaseRule(measureRuleBox(image, line, head, box)) == 1) return;
  (void)smallKanaRule(measureRuleBox(image, line, head, box));
}

// The alternatives chain of `owner` (not of a box carrying a ring of parts),
// its deepest link first. An alternative's next link leads back into the
// list, whose boxes the walk visits itself.
void visitAlternatives(Recg* head, Recg* owner, const std::function<void(Recg*)>& visit) {
  // Counts the links below `owner`. The ring test is made at each link, so the chain also ends at
  // an alternative that carries a ring.
  int n = 0;
  for (Recg* a = owner; a->segKind != kSegRing && a->alternatives != nullptr && a->alternatives != head;
       a = a->alternatives)
    ++n;
  // The links lead only downwards, so each depth is walked again from `owner`: with n = 3 the
  // visits go to links 3, 2, 1, and `owner` itself gets none.
  for (int depth = n; depth > 0; --depth) {
    Recg* a = owner;
    for (int i = 0; i < depth; ++i) a = a->alternatives;
    visit(a);
  }
}

}  // namespace

// The index is not range-checked; the table must have an entry for whatever code is passed.
std::uint32_t charFlags(std::uint16_t code) {
  const std::uint32_t* table = getCharAttrFlagTable();
  return table == nullptr ? 0 : table[code];
}

// The count is tested first, which keeps the division from a zero count. A residual of 3 over 3
// points gives 1 and is not usable; over 4 points it is.
std::int16_t centreLineUsable() {
  return rcg__.fitCount > 2 && rcg__.fitResidual / rcg__.fitCount < 1.0f ? 1 : 0;
}

long double centreLineOffset(long double u, long double v) {
  return v - (static_cast<long double>(rcg__.centreSlope) * u + rcg__.centreOffset);
}

// The centre is taken back from the far corner by half the inclusive size: x1 = 10, x2 = 19 gives
// w = 10 and cx = 14.
std::int16_t boxZone(const TextLine* line, const Recg* box) {
  const float w = static_cast<float>(box->x2 - box->x1 + 1);
  const float h = static_cast<float>(box->y2 - box->y1 + 1);
  const float cx = static_cast<float>(box->x2) - w / 2;
  const float cy = static_cast<float>(box->y2) - h / 2;
  const bool horizontal = rcg__.direction == 0;
  if (centreLineUsable() == 1 && rcg__.centreSlope != 0 && rcg__.centreOffset != 0) {
    // With stdHeight 40, t is 8: on a horizontal line the middle band runs from -4 to 8 around the
    // centre line, on a vertical one from -8 to 8. Vertical lines swap the arguments because their
    // centre line gives x as a function of y.
    const float t = 0.2f * rcg__.stdHeight;
    const long double d = horizontal ? centreLineOffset(cx, cy) : centreLineOffset(cy, cx);
    if (d > t) return 2;
    return d >= (horizontal ? -t / 2 : -t) ? 1 : 0;
  }
  // For a line from 0 to 30 the bounds are 10 and 20. Here a centre exactly on a bound goes to the
  // higher band; in the vertical case below it goes to the lower one.
  if (horizontal) {
    const float third = static_cast<float>(line->y2 - line->y1) / 3;
    if (cy < static_cast<float>(line->y1) + third) return 0;
    return cy < static_cast<float>(line->y2) - third ? 1 : 2;
  }
  const float third = static_cast<float>(line->x2 - line->x1) / 3;
  if (cx > static_cast<float>(line->x2) - third) return 2;
  return cx > static_cast<float>(line->x1) + third ? 1 : 0;
}

// setcode2cand returns 0 when it takes the code, so success is the zero result.
bool setFirstCode(Recg* box, std::uint16_t code, std::uint16_t fallback) {
  if (setcode2cand(box, code) == 0) return true;
  return fallback != 0 && setcode2cand(box, fallback) == 0;
}

// boxZone may read the line's rectangle, hence the return on null. judged is asked as each box is
// reached, so it sees what earlier rules left.
void applyBoxRules(CPICT_INFO* image, TextLine* line, Recg* head, Recg* box) {
  if (line == nullptr) return;
  forEachBoxLastFirst(head, box, [&](Recg* b) {
    if (judged(b)) runRules(image, line, head, b);
  });
}

void forEachBoxLastFirst(Recg* head, Recg* box, const std::function<void(Recg*)>& visit) {
  if (box == nullptr || box == head) return;
  // A box's alternatives come before every box after it, and the boxes
  // themselves from the last back to `box`: first the alternatives of each
  // box in list order, then the boxes backwards.
  Recg* last = box;
  for (Recg* b = box; b != nullptr && b != head; b = b->next) {
    visitAlternatives(head, b, visit);
    last = b;
  }
  // `prev` is read after the visit, so a visitor must not free or unlink the box it is given.
  for (Recg* b = last;; b = b->prev) {
    visit(b);
    if (b == box) break;
  }
}

// `line` must not be null, since boxZone reads it when the centre line is not used.
RuleBox measureRuleBox(CPICT_INFO* image, TextLine* line, Recg* head, Recg* box) {
  return RuleBox{
      .image = image,
      .line = line,
      .head = head,
      .box = box,
      .w = static_cast<float>(box->x2 - box->x1 + 1),
      .h = static_cast<float>(box->y2 - box->y1 + 1),
      .stdW = rcg__.stdWidth,
      .stdH = rcg__.stdHeight,
      .horizontal = rcg__.direction == 0,
      .zone = boxZone(line, box),
      .code = box->codes[0],
  };
}

Recg* previousBox(const RuleBox& r) {
  Recg* p = r.box->prev;
  return p == nullptr || p == r.head ? nullptr : p;
}

Recg* nextBox(const RuleBox& r) {
  Recg* n = r.box->next;
  return n == nullptr || n == r.head ? nullptr : n;
}

// Without pixels the answer is false, the same as for a box with no hole.
bool boxHasHole(const RuleBox& r) {
  if (r.image == nullptr || r.image->pixels == nullptr) return false;
  return hasHole(r.image->pixels, r.image->bytesPerRow, r.image->height, r.box->x1, r.box->y1, r.box->x2,
                 r.box->y2) != 0;
}

// existanceCheck takes a width and height where hasHole takes the far corner.
double boxFill(const RuleBox& r) {
  if (r.image == nullptr || r.image->pixels == nullptr) return 0;
  return existanceCheck(r.image, r.box->x1, r.box->y1, static_cast<std::int32_t>(r.w), static_cast<std::int32_t>(r.h));
}

}  // namespace quvel::kestrun
