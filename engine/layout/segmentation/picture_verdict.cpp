/*
 * Turns the region classifier's kind for a rectangle into a yes or no answer. Both questions go
 * through classify, and when memory runs out the caller's flag is left unwritten.
 */
#include "engine/layout/segmentation/picture_verdict.h"

#include <cstdint>

#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/measures/outline_tree.h"

namespace {

// The classifier's kind of `rect`, or 0 when it cannot measure it.
int classify(LayoutState& state, const quvel::Rect& rect, std::int16_t* kind) {
  double p1 = 0, p2 = 0;
  *kind = 0;
  const int r = classifyAreaKind(*kind, state.image, rect, p1, p2, state.page);
  if (r == kClassifyNoMemory) return kSegmentNoMemory;
  // Whatever the classifier left in the kind is dropped; 0 reads as text in one question and as no
  // picture in the other.
  if (r != kClassifyOk) *kind = 0;
  return kSegmentOk;
}

}  // namespace

int classifiedAsPicture(LayoutState& state, const quvel::Rect& rect, bool* picture) {
  std::int16_t kind = 0;
  if (classify(state, rect, &kind) != kSegmentOk) return kSegmentNoMemory;
  *picture = kind == 101 || kind == 104;
  return kSegmentOk;
}

int classifiedAsText(LayoutState& state, const quvel::Rect& rect, bool* text) {
  std::int16_t kind = 0;
  if (classify(state, rect, &kind) != kSegmentOk) return kSegmentNoMemory;
  *text = kind == 0 || kind == 100 || kind == 103;
  return kSegmentOk;
}
