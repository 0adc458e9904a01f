/*
 * Turns the borders of dense, thick picture components into virtual ruled lines in the state's
 * frame lists. addPictureFrameEdges first filters by blackness and thickness, then lets a text
 * line that crosses the border veto the frame, and hands the remaining pictures to addFrameSides.
 * Sorting is left until all sides are in, so a caller using addFrameSides alone gets unsorted
 * lists.
 */
#include "engine/layout/segmentation/picture_frames.h"

#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

int addEdge(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int16_t kind) {
  Outline* e = createOutline(list);
  if (e == nullptr) return kSegmentNoMemory;
  e->x1 = x1, e->y1 = y1, e->x2 = x2, e->y2 = y2;
  e->kind = kind;
  return kSegmentOk;
}

}  // namespace

int addFrameSides(LayoutState& state, const Outline& p) {
  // The chain stops at the first side that cannot be had; sides added before it stay in the lists.
  const bool made = addEdge(&state.hFrameLines, p.x1, p.y1, p.x2, p.y1, kFrameEdgeHorizontal) == kSegmentOk &&
                    addEdge(&state.hFrameLines, p.x1, p.y2, p.x2, p.y2, kFrameEdgeHorizontal) == kSegmentOk &&
                    addEdge(&state.vFrameLines, p.x1, p.y1, p.x1, p.y2, kFrameEdgeVertical) == kSegmentOk &&
                    addEdge(&state.vFrameLines, p.x2, p.y1, p.x2, p.y2, kFrameEdgeVertical) == kSegmentOk;
  return made ? kSegmentOk : kSegmentNoMemory;
}

namespace {

inline constexpr std::int16_t kTextKind = 100;

bool isDenseThickPicture(const Outline& p, const LineAxis& axis, std::int32_t charSizeAcross) {
  const std::int64_t area = std::int64_t(outlineWidth(p)) * outlineHeight(p);
  // A box of 100 x 100 needs 1500 black pixels, and with characters 30 across it must be at least
  // 90 thick. The products are taken in 64 bits because they can outgrow 32.
  return std::int64_t(p.pixelCount) * 100 >= 15 * area && axis.thickness(p) >= 3 * std::int64_t(charSizeAcross) &&
         p.kind != kTextKind;
}

// A line at least minLength long that touches `widened` and sticks out of it.
bool lineSticksOut(const Outline* lines, const LineAxis& axis, const Outline& widened, std::int32_t minLength) {
  for (const Outline* l : listNodes(lines)) {
    // The overlap test must come with the inside test: a line far from the picture is not inside
    // it either, yet says nothing about its border.
    if (axis.length(*l) < minLength || !outlinesOverlap(*l, widened)) continue;
    if (!outlineInside(*l, widened)) return true;
  }
  return false;
}


}  // namespace

int addPictureFrameEdges(LayoutState& state, const LineAxis& axis) {
  if (state.pictures == nullptr) return kSegmentOk;
  const auto margin = static_cast<std::int32_t>(segmentUnitOf(state) * 4 / 10);
  const std::int32_t charSizeAlong = axis.vertical ? state.charHeight : state.charWidth;
  const std::int32_t charSizeAcross = axis.vertical ? state.charWidth : state.charHeight;
  for (const Outline* p : listNodes(state.pictures)) {
    if (!isDenseThickPicture(*p, axis, charSizeAcross)) continue;
    // Only the copy's box is widened; the sides are later taken from the unwidened picture.
    Outline widened = *p;
    widened.x1 -= margin, widened.y1 -= margin, widened.x2 += margin, widened.y2 += margin;
    if (p->mark != kPictureBySizeMark && lineSticksOut(state.outlines, axis, widened, charSizeAlong / 3)) continue;
    if (addFrameSides(state, *p) != kSegmentOk) return kSegmentNoMemory;
  }
  sortOutlineByCenterY(state.hFrameLines);
  sortOutlineByCenterX(state.vFrameLines);
  return kSegmentOk;
}
