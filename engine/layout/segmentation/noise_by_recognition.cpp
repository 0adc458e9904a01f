// deleteNoiseOutlineByRecog: single characters that no recogniser reads.
#include <cstdint>

#include "engine/layout/regions/box_recognition.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/segmentation/line_noise.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/picture_verdict.h"
#include "engine/layout/measures/segment_area.h"

namespace {

// A first distance above this reads as no character at all.
constexpr std::uint16_t kNoiseDistance = 1700;
// recognizeChar's direction mask for a box of either writing direction.
constexpr std::int32_t kEitherDirection = 3;
// Kind of a picture component the classifier called a picture.
constexpr std::int16_t kPictureKind = 101;
// Ends the pass quietly: the recogniser cannot be set up or did not answer.
constexpr int kStopPass = 0;

bool squareish(const Outline& line) {
  const std::int64_t w = outlineWidth(line), h = outlineHeight(line);
  return h * 80 < w * 100 && w * 80 < h * 100;
}

// Sets up the recogniser for the area and reads the box with the
// recogniser of the area's language. The answer, below 1 on failure.
std::int16_t readBox(const LayoutState& state, Recg& box) {
  const RecognitionPort& recognition = recognitionOf(state);
  recognition.setMixedGrade(state.attrs.mixedRatio);
  if (recognition.setCharKind(state.attrs.charKindMask, state.attrs.charKindMask2) < 1) return kStopPass;
  if (recognition.setCharZoom(2) < 1) return kStopPass;
  if (segmentAreaOf(state).european) {
    // The Japanese stand-in of the English recogniser would read European
    // letters as noise: without an English recogniser the lines stay.
    if (recognition.englishRecogniserPresent() == 0) return kStopPass;
    return recognition.recognizeEnglishChar(state.image, &box, nullptr);
  }
  if (recognition.chineseMode() != 0) return recognition.recognizeChineseBox(state.image, &box, nullptr);
  return recognition.recognizeChar(state.image, &box, nullptr, kEitherDirection);
}

const Outline* firstPictureMeeting(const LayoutState& state, const Outline& line) {
  for (const Outline* p : dorvane::listNodes(state.pictures))
    if (p->kind == kPictureKind && outlinesOverlap(*p, line)) return p;
  return nullptr;
}

// Whether a line that read as a character is still a picture sliver: it
// meets a picture, its characters cover less than 35 % of it and the
// classifier calls it a picture. 1 or -111.
int pictureSliver(LayoutState& state, const Outline& line, bool* drop) {
  if (state.pictures == nullptr || firstPictureMeeting(state, line) == nullptr) return kSegmentOk;
  if (charArea(line) * 100 >= 35 * outlineArea(line)) return kSegmentOk;
  return classifiedAsPicture(state, outlineRect(line), drop);
}

}  // namespace

int deleteNoiseOutlineByRecog(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic || area.keepAll) return kSegmentOk;
  const int r = deleteLinesBy(state, [&](const Outline& line, bool* drop) -> int {
    if (numberOfOutline(line.children) != 1 || !squareish(line)) return kSegmentOk;
    Recg box{};
    initRecg(&box);
    box.x1 = line.x1, box.y1 = line.y1, box.x2 = line.x2, box.y2 = line.y2;
    if (readBox(state, box) < 1) return kStopPass;
    if (box.distances[0] > kNoiseDistance) {
      *drop = true;
      return kSegmentOk;
    }
    return pictureSliver(state, line, drop);
  });
  fitBlocks(state.outlines);
  return r == kStopPass ? kSegmentOk : r;
}
