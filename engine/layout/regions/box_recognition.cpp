/*
 * Clears character boxes and recognises single components through the page's recognition port. The
 * two passes of recognizeComponentTwice share one box and one set-up of grade, character kinds and
 * zoom, which has to be done before the first pass. The outcome of the second pass alone decides
 * the return value.
 */
#include "engine/layout/regions/box_recognition.h"
#include "engine/layout/measures/layout_results.h"
#include "records/box_corners.h"

#include <algorithm>
#include <iterator>


namespace {

using dorvane::layout::kNoMemory;
// recognizeChar's direction mask for a box of either writing direction.
constexpr std::int32_t kEitherDirection = 3;

// The language counts only while the flag is 0; a flag of 2 with language 1 is not European.
bool readsAsEuropean(const AreaAttributes& attrs) {
  return attrs.european == 1 || (attrs.european == 0 && attrs.language == 1);
}

}  // namespace

int initRecg(Recg* box) {
  if (box == nullptr) return 0;
  box->x1 = box->y1 = box->x2 = box->y2 = 0;
  std::fill(std::begin(box->codes), std::end(box->codes), std::uint16_t{0});
  std::fill(std::begin(box->distances), std::end(box->distances), std::uint16_t{0});
  std::fill(std::begin(box->flags), std::end(box->flags), std::uint8_t{0});
  std::fill(std::begin(box->confidence), std::end(box->confidence), std::uint8_t{0});
  box->candidateCount = 0;
  box->segKind = 0;
  box->attribute = 0;
  box->learned = 0;
  return 1;
}

std::int16_t recognizeBoxByMode(const RecognitionPort& recognition, const CPICT_INFO* image, Recg* box) {
  if (recognition.chineseMode() != 0) return 0;
  return recognition.recognizeChar(image, box, nullptr, kEitherDirection);
}

int recognizeComponentTwice(Recg& box, const LayoutState& state, const CPICT_INFO* image, const Outline& component) {
  const RecognitionPort& recognition = recognitionOf(state);
  initRecg(&box);
  // Has to follow initRecg, which zeroes the rectangle along with the old candidates.
  dorvane::copyCorners(box, component);
  recognition.setMixedGrade(state.attrs.mixedRatio);
  // A failure here or at the zoom returns before any recognition, leaving the box with its
  // rectangle but no candidates.
  if (recognition.setCharKind(state.attrs.charKindMask, state.attrs.charKindMask2) < 1) return kNoMemory;
  if (recognition.setCharZoom(2) < 1) return kNoMemory;
  (void)recognizeBoxByMode(recognition, image, &box);
  const std::int16_t second = readsAsEuropean(state.attrs) ? recognition.recognizeEnglishChar(image, &box, nullptr)
                                                           : recognizeBoxByMode(recognition, image, &box);
  return second < 1 ? kNoMemory : 1;
}
