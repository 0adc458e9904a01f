// Where a two-page spread divides, from one trial layout of it.

#include <algorithm>

#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/skew_estimate.h"
#include "records/fld_list.h"
#include "records/keisen.h"
#include "platform/imageio/imageio.h"

using dorvane::imageprep::kNoMemory;

namespace {

// The trial layout's lists, ruled lines and the extra pictures it makes in
// the image slot (record 0 shares the caller's pixels and stays).
struct TrialLayout {
  LayoutFlds flds{};
  KeisenLists keisen{};
  CPICT_INFO slot[kPageImageSlotSize]{};
  // Runs on every return of splitPageHalves, so the early exits need no cleanup of their own.
  ~TrialLayout() {
    freeLayoutFlds(&flds);
    freeKeisenList(&keisen.horizontal);
    freeKeisenList(&keisen.vertical);
    for (int i = 1; i < kPageImageSlotSize; ++i) ClearCPictInfo(&slot[i]);
  }
};

void setSpreadAttributes(AreaAttributes& a) {
  // Clearing everything first makes the trial independent of the attributes a new field starts
  // with.
  a = AreaAttributes{};
  a.code = 1;
  a.language = 0;
  a.direction = 3;
  a.table = 1;
  a.findRows = 1;
  a.findColumns = 1;
  a.oneField = 0;
  a.hDottedSeparators = 1;
  a.vDottedSeparators = 1;
}

}  // namespace

// Lays out the rectangle once as a single area and divides it in the middle of what was found.
// Returns 1, kNoMemory or 0 when the trial gives no fields; `left` and `right` are written only
// for 1.
int splitPageHalves(const LayoutMeasures& layout, const quvel::Rect& rect, quvel::Rect* left, quvel::Rect* right,
                    CPICT_INFO* image) {
  TrialLayout trial;
  trial.slot[0] = *image;
  Fld* area = createFld(&trial.flds.list[kLayoutAreas]);
  if (area == nullptr) return kNoMemory;
  area->x1 = rect.x1, area->y1 = rect.y1, area->x2 = rect.x2, area->y2 = rect.y2;
  setSpreadAttributes(area->attr);
  const int r = layout.layOutTrial(&trial.flds, trial.slot, trial.slot, &trial.keisen, 1);
  // Without this the destructor would free the area a second time.
  trial.flds.list[kLayoutAreas] = nullptr;  // consumed by the layout
  if (r == kNoMemory) return kNoMemory;
  const Fld* fields = trial.flds.list[kLayoutFields];
  // The list is a ring with a head node, so a head that points to itself means no fields.
  if (r != 1 || fields == nullptr || fields->next == fields) return 0;
  const std::int32_t minSide = skewMillimetres(3, image->workResolution);
  std::int32_t lo = INT32_MAX, hi = INT32_MIN;
  for (const Fld* f = fields->next; f != fields; f = f->next) {
    // Pictures and fields narrower or lower than minSide do not count, as a speck or a photo near
    // the edge would pull the middle aside.
    if (f->attr.kind == kFldKindPicture || f->x2 - f->x1 < minSide || f->y2 - f->y1 < minSide) continue;
    lo = std::min(lo, f->x1);
    hi = std::max(hi, f->x2);
  }
  // Fields from x = 200 to 1800 split at 1000. If every field was skipped, lo stays above hi and
  // the middle of the rectangle is used. The split column belongs to both halves.
  const std::int32_t split = lo <= hi ? (lo + hi) / 2 : (rect.x1 + rect.x2) / 2;
  *left = {rect.x1, rect.y1, split, rect.y2};
  *right = {split, rect.y1, rect.x2, rect.y2};
  return 1;
}
