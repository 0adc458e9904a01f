#pragma once
// The layout calls of the main program: GetLayout, ImmediateLayout,
// ReorderLayout and ReLayout (exports, engine/frame/dorvane.h). They put the
// caller's areas into curLayout, have the layout main (the page context's)
// lay them out, take an undo snapshot and hand the caller a
// new area list describing the result. The exports run the functions below
// with the engine's own steps (engine/frame/layout_entry_steps.h).
//
// Both layout calls give the page images back as they found them: the
// binary and closed images are kept before the layout runs and put back
// after it, whatever it did to them.

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "records/records.h"

class LayoutEntrySteps;

// Copies of the page's binary and closed images, put back by restore() (and
// otherwise released with the keeper).
class KeptPageImages {
 public:
  KeptPageImages() = default;
  KeptPageImages(const KeptPageImages&) = delete;
  KeptPageImages& operator=(const KeptPageImages&) = delete;
  ~KeptPageImages();

  // Copies layoutImage and, when it has pixels, closedImage. False when out
  // of memory (nothing kept).
  bool keep();
  // Puts the kept images back in place of what the page holds now.
  void restore();

 private:
  CPICT_INFO layout_{};
  CPICT_INFO closed_{};
  bool kept_ = false;
};

// Gives the page an empty recognition work image with the binary page's
// geometry when it has none. 1 or -111.
int ensureRcgImage();

namespace dorvane {

short GetLayout(const LayoutEntrySteps& steps, void* window, AreaAttributes* defaults, Fld** areaList,
                const char* templateFolder, int templateNumber, int languageNumber);
short ImmediateLayout(const LayoutEntrySteps& steps, void* window, AreaAttributes* attr, Fld** areaList,
                      const std::int32_t* rect, int option, int historyFlag, int rebinarize, int reclose);
short ReorderLayout(const LayoutEntrySteps& steps, int mode, Fld** areaList);

}  // namespace dorvane
