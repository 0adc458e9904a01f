/*
 * Judges an area as text or picture by how badly its character-size components are recognised.
 * Each judge walks the component tree twice with the same visitor: first it only counts, which
 * settles crowded areas cheaply, then it recognises and sums distances. Visitors return false to
 * stop, and that result passes up through the nested walks. The judges average differently: one
 * divides by all recognised leaves, the other only by the poor ones.
 */
#include "engine/layout/regions/recognition_judgements.h"


#include "engine/layout/regions/box_recognition.h"

namespace {

constexpr std::int32_t kLeavesForText = 100;
constexpr std::int32_t kRecognisedAtMost = 31;
constexpr std::int32_t kPoorDistance = 300;
constexpr std::int32_t kPoorDistanceNearSize = 150;
constexpr std::int32_t kRectPictureMean = 1400;

bool characterSize(const Outline& o, const LayoutState& state, const quvel::Rect& r) {
  return o.y2 - o.y1 + 1 >= state.charHeight / 3 && o.x2 - o.x1 + 1 >= state.charWidth / 3 && o.x1 >= r.x1 &&
         o.x2 <= r.x2 && o.y1 >= r.y1 && o.y2 <= r.y2;
}

bool hasChildren(const Outline& o) { return o.children != nullptr && o.children->next != o.children; }

// Calls visit(leaf) on the character-size children of `list`'s nodes, in
// order, until visit returns false. Returns false when stopped.
template <class Visit>
bool forEachSizedChild(const Outline* list, const LayoutState& state, const quvel::Rect& r, Visit visit) {
  if (list == nullptr) return true;
  // A node that fails the size test is skipped together with its children.
  for (const Outline* o = list->next; o != list; o = o->next)
    if (characterSize(*o, state, r) && !visit(*o)) return false;
  return true;
}

// The leaves of judgeTextAreaByRecog, in order, until visit returns false.
template <class Visit>
void forEachTextLeaf(const Outline* list, const LayoutState& state, const quvel::Rect& r, Visit visit) {
  // The descent ends at the third level, where nodes are visited whether or not they have
  // children.
  forEachSizedChild(list, state, r, [&](const Outline& top) {
    if (!hasChildren(top)) return visit(top);
    return forEachSizedChild(top.children, state, r, [&](const Outline& child) {
      if (!hasChildren(child)) return visit(child);
      return forEachSizedChild(child.children, state, r, visit);
    });
  });
}

// The children of judgeRectByRecog, in order, until visit returns false.
template <class Visit>
void forEachRectChild(const Outline* list, const LayoutState& state, const quvel::Rect& r, Visit visit) {
  // The nodes themselves are not measured, so children of an oversized or tiny node still count.
  // The list must not be null; judgeRectByRecog checks that first.
  for (const Outline* o = list->next; o != list; o = o->next)
    if (!forEachSizedChild(o->children, state, r, visit)) return;
}

}  // namespace

// A higher x lowers the threshold and makes a picture verdict easier: 0.3 gives 1700, 0.5 gives
// 1500. The cast truncates toward zero, so 0.9 gives -399 + 1500 = 1101.
std::int32_t textAreaThreshold(double x) { return static_cast<std::int32_t>((0.5 - x) * 1000 + 0.5) + 1500; }

int addRecogDistance(std::int32_t* sum, const LayoutState& state, const CPICT_INFO* image, const Outline& component) {
  Recg box{};
  const int result = recognizeComponentTwice(box, state, image, component);
  if (result != 1) return result;
  const std::int32_t w = component.x2 - component.x1 + 1;
  const std::int32_t h = component.y2 - component.y1 + 1;
  // Both bounds are strict: a character width of 30 makes widths 31 to 59 near size.
  const bool nearSize = (w > state.charWidth && w < 2 * state.charWidth) ||
                        (h > state.charHeight && h < 2 * state.charHeight);
  const std::int32_t threshold = isFullWidthDigit(box.codes[0]) || nearSize ? kPoorDistanceNearSize : kPoorDistance;
  // A good reading adds nothing to the sum, yet judgeTextAreaByRecog still counts its leaf. Ten
  // leaves, two of them at 2000, therefore average 400.
  if (box.distances[0] >= threshold) *sum += box.distances[0];
  return 1;
}

int judgeTextAreaByRecog(std::int16_t* kind, const LayoutState& state, const CPICT_INFO* image,
                         const quvel::Rect& rect, double x) {
  *kind = kJudgedPicture;
  if (state.outlines == nullptr) return 1;
  std::int32_t leaves = 0;
  // The walk stops at the 101st leaf, which is enough to know that the limit is exceeded.
  forEachTextLeaf(state.outlines, state, rect, [&](const Outline&) { return ++leaves <= kLeavesForText; });
  if (leaves > kLeavesForText) {
    *kind = kJudgedText;
    return 1;
  }
  std::int32_t sum = 0, count = 0;
  int result = 1;
  forEachTextLeaf(state.outlines, state, rect, [&](const Outline& leaf) {
    result = addRecogDistance(&sum, state, image, leaf);
    // A failed recognition is tested first and so stops the walk without being counted; otherwise
    // the walk ends after the 31st leaf.
    return result == 1 && ++count < kRecognisedAtMost;
  });
  if (result != 1) return result;
  if (count == 0) return 1;
  *kind = sum / count > textAreaThreshold(x) ? kJudgedPicture : kJudgedText;
  return 1;
}

int judgeRectByRecog(std::int16_t* kind, const LayoutState& state, const CPICT_INFO* image,
                     const quvel::Rect& rect) {
  *kind = kJudgedPicture;
  if (state.outlines == nullptr) return 1;
  std::int32_t sized = 0;
  forEachRectChild(state.outlines, state, rect, [&](const Outline&) { return ++sized <= kLeavesForText; });
  if (sized == 0) return 1;
  if (sized > kLeavesForText) {
    *kind = kJudgedText;
    return 1;
  }
  std::int32_t sum = 0, counted = 0, read = 0;
  int result = 1;
  forEachRectChild(state.outlines, state, rect, [&](const Outline& child) {
    Recg box{};
    result = recognizeComponentTwice(box, state, image, child);
    if (result != 1) return false;
    ++read;
    // Good readings do not use up the quota of 31, so as many as 100 children may be recognised.
    // Two readings of 2000 among ten average 2000 here, not 400.
    if (box.distances[0] < kPoorDistance) return true;
    sum += box.distances[0];
    return ++counted < kRecognisedAtMost;
  });
  if (result != 1) return result;
  // Only poor readings are summed: an area whose every component read well
  // (none at 300 or more) is text, not a picture for want of a reading.
  if (counted == 0) {
    *kind = read > 0 ? kJudgedText : kJudgedPicture;
    return 1;
  }
  *kind = sum / counted > kRectPictureMean ? kJudgedPicture : kJudgedText;
  return 1;
}
