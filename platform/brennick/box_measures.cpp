// Size tests of character boxes against their line, and the fit of a box to
// its ink.

#include "platform/brennick/box_measures.h"

#include <cstdlib>

#include "records/records.h"
#include "platform/brennick/image_view.h"
#include "platform/brennick/size_rates.h"
#include "platform/brennick/statuses.h"

namespace {

using quvel::brennick::detail::codeRate;
using quvel::brennick::detail::fullSize;

std::uint16_t firstCode(const Recg* box) { return box->candidateCount > 0 ? box->codes[0] : 0; }

// Whether the full size a box implies along one axis lies within `percent`
// of the line's standard. A line without a standard judges nothing.
bool withinStandard(const Recg* box, bool width, bool vertical, std::int32_t standard, std::int16_t percent) {
  if (standard <= 0) return true;
  const std::int32_t measured = width ? box->x2 - box->x1 + 1 : box->y2 - box->y1 + 1;
  const std::int32_t full = fullSize(measured, codeRate(firstCode(box), width, vertical));
  return std::llabs(std::int64_t{full} - standard) * 100 <= std::int64_t{standard} * percent;
}

}  // namespace

std::int16_t chkCharHSize(const Recg* box, const TextLine* line, std::int16_t percent) {
  if (box == nullptr || line == nullptr) return 0;
  return withinStandard(box, true, false, line->stdWidth, percent) ? 1 : 0;
}

std::int16_t chkCharVSize(const Recg* box, const TextLine* line, std::int16_t percent) {
  if (box == nullptr || line == nullptr) return 0;
  return withinStandard(box, false, true, line->stdHeight, percent) ? 1 : 0;
}

std::int16_t chkCharSize(const Recg* box, const TextLine* line, std::int16_t percent) {
  if (box == nullptr || line == nullptr) return 0;
  return withinStandard(box, true, false, line->stdWidth, percent) &&
                 withinStandard(box, false, false, line->stdHeight, percent)
             ? 1
             : 0;
}

std::int16_t fitOutline(const CPICT_INFO* image, Recg* box) {
  if (image == nullptr || box == nullptr) return kBrennickFailed;
  const quvel::brennick::BitImageView view(*image);
  quvel::Rect r;
  if (!view.clip(quvel::Rect{box->x1, box->y1, box->x2, box->y2}, r)) return kBrennickOk;
  std::int32_t top = -1, bottom = -1, left = r.x2 + 1, right = r.x1 - 1;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    if (view.countRow(y, r.x1, r.x2) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    for (std::int32_t x = r.x1; x < left; ++x) {
      if (view.black(x, y)) {
        left = x;
        break;
      }
    }
    for (std::int32_t x = r.x2; x > right; --x) {
      if (view.black(x, y)) {
        right = x;
        break;
      }
    }
  }
  // A box without ink keeps its rectangle; recognising it then makes it a space.
  if (top < 0) return kBrennickOk;
  box->x1 = left;
  box->y1 = top;
  box->x2 = right;
  box->y2 = bottom;
  return kBrennickOk;
}
