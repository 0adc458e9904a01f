/*
 * Gathers into one value what matching a box needs to know beyond its features. The kind map and
 * attribute table are held as plain pointers, so both must stay valid as long as the context is
 * used.
 */
#include "recog_jpn/box_context.h"

#include "records/records.h"
#include "platform/brennick/brennick.h"

namespace quvel::kestrun {

std::uint8_t directionExclusionMask(std::int32_t directionMask) {
  std::uint8_t m = 0;
  // Each direction excludes the other's forms: a mask of 1 sets only the vertical mark, 3 sets
  // both.
  if ((directionMask & kDirectionMaskHorizontal) != 0) m |= kShapeVerticalOnly;
  if ((directionMask & kDirectionMaskVertical) != 0) m |= kShapeHorizontalOnly;
  return m;
}

bool isSmallBox(const TextLine* line, std::int32_t width, std::int32_t height) {
  if (line == nullptr) return true;
  // Doubling in 64 bits avoids overflow and the rounding of a halved standard size: against a
  // standard width of 41, a width of 20 passes (40) and 21 does not (42).
  return 2 * std::int64_t{width} <= line->stdWidth && 2 * std::int64_t{height} <= line->stdHeight;
}

BoxContext makeBoxContext(const TextLine* line, std::int32_t width, std::int32_t height, std::int32_t directionMask,
                          const std::uint8_t* kindMap, std::uint32_t engineMode, ByteDistanceFn byteDistance,
                          FloatDistanceFn floatDistance) {
  BoxContext ctx;
  ctx.shapeMask = shapeCalc(line, width, height);
  ctx.exclusionMask = directionExclusionMask(directionMask);
  ctx.smallBox = isSmallBox(line, width, height);
  ctx.kindMap = kindMap;
  ctx.attributeFlags = getCharAttrFlagTable();
  ctx.engineMode = engineMode;
  ctx.byteDistance = byteDistance;
  ctx.floatDistance = floatDistance;
  return ctx;
}

}  // namespace quvel::kestrun
