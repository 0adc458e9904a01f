/*
 * Prepares a recognition box and runs the engine's character recogniser on it through the
 * engineServices() table. recognizeComponentTwice copies a component's rectangle into a freshly
 * reset box, sets the recogniser's options from the layout attributes and then makes two passes.
 */
#include "engine/layout/box_recognition.h"

#include <algorithm>

#include "engine/core/engine_services.h"

namespace {

constexpr int kNoMemory = -111;
// recognizeChar's direction mask for a box of either writing direction.
constexpr std::int32_t kEitherDirection = 3;

bool readsAsEuropean(const AreaAttributes& attrs) {
  // A european value of 1 decides alone; language is consulted only when european is 0, and other
  // values mean no.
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

std::int16_t recognizeBoxByMode(const CPICT_INFO* image, Recg* box) {
  const EngineServices& services = engineServices();
  if (services.GetGBKLang() != 0) return 0;
  return services.recognizeChar(image, box, nullptr, kEitherDirection);
}

int recognizeComponentTwice(Recg& box, const LayoutState& state, const CPICT_INFO* image, const Outline& component) {
  const EngineServices& services = engineServices();
  initRecg(&box);
  box.x1 = component.x1;
  box.y1 = component.y1;
  box.x2 = component.x2;
  box.y2 = component.y2;
  services.setMixedGrade(state.attrs.mixedRatio);
  if (services.setRecogCharKind(state.attrs.charKindMask, state.attrs.charKindMask2) < 1) return kNoMemory;
  if (services.setRecogCharZoom(2) < 1) return kNoMemory;
  (void)recognizeBoxByMode(image, &box);
  // The box is not reset between the passes, so this one receives it as the first left it. Only
  // this result decides the return value; the first is discarded.
  const std::int16_t second = readsAsEuropean(state.attrs) ? services.recognizeEnglishChar(image, &box, nullptr)
                                                           : recognizeBoxByMode(image, &box);
  return second < 1 ? kNoMemory : 1;
}
