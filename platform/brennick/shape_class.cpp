// Shape classes of character boxes (shapeCalc).
//
// Two measures of a box decide its classes:
//  - size: s = the larger of width / stdWidth and height / stdHeight of its
//    line, in percent. s <= 80 is small; s >= 75 is full size; in between
//    the box is both. Against a line of kanji, small kana measure about
//    60-80 % and full-size kana about 80-100 %, so the band between them is
//    narrow: a small kana and its full-size form rarely share a class.
//  - aspect, for a box of full size: square when neither side exceeds twice
//    the other; wide when the width is at least 1.4 times the height; tall
//    when the height is at least 1.4 times the width. Boxes between 1.4 and
//    2 times are square and wide (or tall).
// The overlaps make the classes tolerant: a glyph that lies near a boundary
// in one font and just across it in another still meets its templates,
// whose masks are the union of the classes of their samples.
// Integer arithmetic only.

#include "platform/brennick/shape_class.h"

#include "records/records.h"

namespace {

constexpr std::int64_t kSmallMax = 80;       // percent of the standard size
constexpr std::int64_t kFullMin = 75;
constexpr std::int64_t kSquareMax = 200;     // percent: longer side / shorter side
constexpr std::int64_t kElongatedMin = 140;

std::uint8_t aspectClasses(std::int64_t width, std::int64_t height) {
  std::uint8_t mask = 0;
  if (width * 100 <= height * kSquareMax && height * 100 <= width * kSquareMax) mask |= kShapeSquare;
  if (width * 100 >= height * kElongatedMin) mask |= kShapeWide;
  if (height * 100 >= width * kElongatedMin) mask |= kShapeTall;
  return mask;
}

}  // namespace

std::uint8_t shapeCalc(const TextLine* line, std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) return 0;
  const std::uint8_t aspect = aspectClasses(width, height);
  if (line == nullptr || line->stdWidth < 1 || line->stdHeight < 1) return aspect | kShapeSmall;
  const std::int64_t w = std::int64_t{width} * 100, h = std::int64_t{height} * 100;
  std::uint8_t mask = 0;
  if (w <= kSmallMax * line->stdWidth && h <= kSmallMax * line->stdHeight) mask |= kShapeSmall;
  if (w >= kFullMin * line->stdWidth || h >= kFullMin * line->stdHeight) mask |= aspect;
  return mask;
}
