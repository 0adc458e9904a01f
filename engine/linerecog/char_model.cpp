// Estimation of a field's character model and its scaling to the lines.

#include "engine/linerecog/char_model.h"

#include <algorithm>
#include <limits>

#include "engine/layout/measures/char_model_statistics.h"

namespace {

// The model's aspect bound of the size statistics: heights 70 % to 130 %
// of the width.
constexpr int kModelAspectPercent = 70;

int estimate(Fld* field, bool vertical) {
  if (field == nullptr) return 1;
  std::int16_t width = 0, height = 0, gap = 0, ref = 0;
  // All three run, so that every box ends with kind -1 whatever fails.
  const int sizeOk = charSizeStatistics(&width, &height, field, kModelAspectPercent);
  const int gapOk = vertical ? vCharGapStatistics(field, &gap) : charGapStatistics(field, &gap);
  const int refOk = vertical ? vCharHeightStatistics(&ref, field) : charHeightStatistics(&ref, field);
  if (sizeOk == 1 && gapOk == 1 && refOk == 1) {
    field->charWidth = width;
    field->charHeight = height;
    field->charGap = gap;
    field->refHeight = ref;
  }
  return 1;
}

// value * lineSize / refHeight, truncated, 0 made 1; unscaled for a
// refHeight below 1 (the line's own size is the reference then).
std::int16_t scaled(int value, int lineSize, int refHeight) {
  const double v = refHeight < 1 ? value : static_cast<double>(value) * lineSize / refHeight;
  const double held = std::clamp(v, double{std::numeric_limits<std::int16_t>::min()},
                                 double{std::numeric_limits<std::int16_t>::max()});
  const auto s = static_cast<std::int16_t>(held);
  return s == 0 ? std::int16_t{1} : s;
}

int scale(Fld* field, bool vertical) {
  if (field == nullptr || field->lines == nullptr) return 1;
  const int ref = field->refHeight;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    const int size = vertical ? line->x2 - line->x1 + 1 : line->y2 - line->y1 + 1;
    line->stdWidth = scaled(field->charWidth, size, ref);
    line->stdHeight = scaled(field->charHeight, size, ref);
    line->stdGap = scaled(field->charGap, size, ref);
    const int alongPlusGap = (vertical ? field->charHeight : field->charWidth) + field->charGap;
    line->stdPitch = scaled(alongPlusGap, size, ref);
  }
  return 1;
}

}  // namespace

int estimateCharModel(Fld* field) { return estimate(field, false); }
int vEstimateCharModel(Fld* field) { return estimate(field, true); }

int scaleModelToLines(Fld* field) { return scale(field, false); }
int vScaleModelToLines(Fld* field) { return scale(field, true); }
