// extractOutlineList: 8-connected components of a rectangle as Outlines.

#include <array>

#include "engine/core/component_scan.h"
#include "engine/core/components.h"
#include "engine/core/bit_rows.h"

namespace {

using dorvane::scan::OpenComponent;
using dorvane::scan::RunEntry;

// Size classes of kept components (w + h in image pixels, 5 sizes a class)
// that the crowd filter looks at.
constexpr int kSizeClassWidth = 5;
constexpr int kSizeClasses = 10;
constexpr int kCrowdedClasses = 3;
constexpr int kCrowdLimit = 5000;

class OutlinePolicy {
 public:
  OutlinePolicy(Outline** list, CPICT_INFO* image, std::int32_t step, std::int32_t minimumSize, std::int32_t limit,
                bool keepImage)
      : list_(list), image_(image), step_(step), minimumSize_(minimumSize), limit_(limit), keepImage_(keepImage) {}

  int start(OpenComponent*, RunEntry&, std::int32_t) { return kComponentOk; }
  int attach(OpenComponent*, RunEntry&, std::int32_t) { return kComponentOk; }
  void absorb(OpenComponent*, OpenComponent*) {}
  void discard(OpenComponent*) {}

  int close(OpenComponent* c, bool last) {
    const std::int32_t size = (c->x2 - c->x1 + 1) + (c->y2 - c->y1 + 1);
    if (size < minimumSize_) {
      if (!keepImage_) {
        const quvel::Rect box{c->x1, c->y1, c->x2, c->y2};
        eraseImageRect(image_, &box);
      }
      return kComponentOk;
    }
    ++kept_;
    if (size / kSizeClassWidth < kSizeClasses) ++sizeClasses_[size / kSizeClassWidth];
    Outline* node = createOutline(list_);
    if (node == nullptr) return kComponentNoMemory;
    node->x1 = c->x1 * step_;
    node->y1 = c->y1 * step_;
    node->x2 = c->x2 * step_;
    node->y2 = c->y2 * step_;
    node->pixelCount = c->pixelCount;
    // In the final closing the limit is tested at every kept component.
    return last ? limitTest() : kComponentOk;
  }

  int afterRow() { return limitTest(); }

  // Deletes the nodes of the smallest size classes when one of them holds
  // more than kCrowdLimit components (dense speckle, halftone).
  void filterCrowds() {
    for (int k = 0; k < kCrowdedClasses; ++k) {
      if (sizeClasses_[k] <= kCrowdLimit || *list_ == nullptr) continue;
      const std::int32_t largest = kSizeClassWidth * k + 4;
      Outline* sentinel = *list_;
      for (Outline* node = sentinel->next; node != sentinel; node = node->next) {
        if ((node->x2 - node->x1 + 1) + (node->y2 - node->y1 + 1) > largest) continue;
        if (!keepImage_) {
          // The node's box is in caller coordinates; the image is reduced by the step.
          const quvel::Rect box{node->x1 / step_, node->y1 / step_, node->x2 / step_, node->y2 / step_};
          eraseImageRect(image_, &box);
        }
        node = freeOutlineBp(node);
      }
    }
  }

 private:
  int limitTest() const { return kept_ >= limit_ ? kComponentLimitReached : kComponentOk; }

  Outline** list_;
  CPICT_INFO* image_;
  std::int32_t step_;
  std::int32_t minimumSize_;
  std::int32_t limit_;
  bool keepImage_;
  std::int32_t kept_ = 0;
  std::array<std::int32_t, kSizeClasses> sizeClasses_{};
};

}  // namespace

int extractOutlineList(Outline** list, CPICT_INFO* image, const quvel::Rect& rect, std::int16_t step,
                       std::int32_t minimumSize, std::int32_t limit, std::int32_t keepImage) {
  if (list == nullptr || image == nullptr || step < 1) return kComponentBadArgument;
  if (image->pixels == nullptr) return kComponentOk;
  quvel::Rect r{rect.x1 / step, rect.y1 / step, rect.x2 / step, rect.y2 / step};
  if (!clipRectToBitImage(*image, bitRowPixels(*image), r)) return kComponentOk;

  OutlinePolicy policy(list, image, step, minimumSize / step, limit, keepImage != 0);
  int result;
  {
    dorvane::scan::RunScanner<OutlinePolicy> scanner(*image, r, policy);
    if (!scanner.prepare()) return kComponentNoMemory;  // nothing has changed yet
    result = scanner.run();
  }
  if (result != kComponentOk) {
    freeOutlineList(list);
    return result;
  }
  policy.filterCrowds();
  return kComponentOk;
}
