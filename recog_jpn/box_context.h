#pragma once
// What the coarse search and the fine classification of one box read
// besides its features: the box's shape classes and writing direction, its
// size against its line, the character-kind map, the engine mode and the
// distance kernels.

#include <cstdint>

#include "platform/brennick/brennick.h"
#include "recog_jpn/dictionary_records.h"
#include "recog_jpn/distance_kernels.h"

struct TextLine;

namespace quvel::kestrun {

// The distance kernels (distance_kernels.h) compare the box's features.
using ByteDistanceFn = ByteDistanceKernel;
using FloatDistanceFn = FloatDistanceKernel;

// Direction mask bits of the callers.
inline constexpr std::int32_t kDirectionMaskHorizontal = 1;
inline constexpr std::int32_t kDirectionMaskVertical = 2;

struct BoxContext {
  std::uint8_t shapeMask = 0;       // the box's shape classes
  std::uint8_t exclusionMask = 0;   // direction marks (kShape*Only) a template must not carry all of
  bool smallBox = true;             // no line, or at most half its standard size each way
  // Codes marked kAttrSmallMark only match small boxes.
  const std::uint8_t* kindMap = nullptr;         // 65536 bytes, non-zero = allowed
  const std::uint32_t* attributeFlags = nullptr; // 65536 words, or none
  std::uint32_t engineMode = 0;
  ByteDistanceFn byteDistance = nullptr;
  FloatDistanceFn floatDistance = nullptr;

  bool allows(std::uint16_t code) const { return kindMap[code] != 0; }
  // Whether a template or class of this shape mask and code may match the
  // box: it shares a shape class with the box, it is not a form of the
  // excluded writing direction(s), and a code only found in small boxes
  // meets a small box.
  bool shapeFits(std::uint8_t mask, std::uint16_t code) const {
    if ((shapeMask & mask) == 0 || (mask & exclusionMask) == exclusionMask) return false;
    return smallBox || attributeFlags == nullptr || (attributeFlags[code] & kAttrSmallMark) == 0;
  }
  // Whether shapeFits refuses a template or class for its writing
  // direction alone: it would fit under an exclusion mask of 0.
  bool refusesForDirectionOnly(std::uint8_t mask, std::uint16_t code) const {
    if ((shapeMask & mask) == 0 || (mask & exclusionMask) != exclusionMask) return false;
    return smallBox || attributeFlags == nullptr || (attributeFlags[code] & kAttrSmallMark) == 0;
  }
};

// The exclusion mask of a direction mask: the vertical-form mark for
// horizontal text, the horizontal-form mark for vertical text, both for
// either. A direction mask of 0 gives 0, which no template passes.
std::uint8_t directionExclusionMask(std::int32_t directionMask);

// Whether a width x height box counts as small in `line`: always without a
// line; otherwise when twice its width and twice its height are at most the
// line's standard width and height.
bool isSmallBox(const TextLine* line, std::int32_t width, std::int32_t height);

// The context of a width x height box of `line` (or none) in text of the
// given direction mask: its shape classes (the common library's shapeCalc),
// exclusion mask and size, the common library's character attribute table,
// and the given map, engine mode and kernels.
BoxContext makeBoxContext(const TextLine* line, std::int32_t width, std::int32_t height, std::int32_t directionMask,
                          const std::uint8_t* kindMap, std::uint32_t engineMode, ByteDistanceFn byteDistance,
                          FloatDistanceFn floatDistance);

}  // namespace quvel::kestrun
