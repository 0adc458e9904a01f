#pragma once
// Text or picture by recognition: an area whose character-size components
// read as characters with small distances is text (kind 100), otherwise a
// picture (kind 101). Recognition goes through the page context's
// recogniser (box_recognition.h).
//
// A component is character-size here when it is at least a third of the
// area's character height high and a third of its character width wide
// (integer divisions) and lies wholly inside the judged rectangle.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

inline constexpr std::int16_t kJudgedText = 100;
inline constexpr std::int16_t kJudgedPicture = 101;

// The distance threshold of judgeTextAreaByRecog for a picture probability
// x: trunc((0.5 - x) x 1000 + 0.5) + 1500.
std::int32_t textAreaThreshold(double x);

// Judges the leaves of state.outlines inside `rect`: a character-size
// component without children is a leaf; one with children gives its
// character-size children, each a leaf itself when it has no children or
// giving its character-size children otherwise. More than 100 leaves: text
// without recognition. Otherwise the first 31 leaves are recognised with
// addRecogDistance; none: picture; else picture when the summed distance /
// the number recognised (integer division) exceeds textAreaThreshold(x).
// *kind is 101 until decided. Returns 1, or kNoMemory from the recognition.
int judgeTextAreaByRecog(std::int16_t* kind, const LayoutState& state, const CPICT_INFO* image,
                         const quvel::Rect& rect, double x);

// Judges the character-size children of the nodes of state.outlines (the
// nodes themselves do not count): none: picture; more than 100: text.
// Otherwise they are recognised in order and the distances of at least 300
// are summed, up to the 31st such distance: picture when their mean
// (integer division) exceeds 1400, else text. When components were read and
// none reached 300, every one read well: text.
// *kind is 101 until decided. Returns 1, or kNoMemory from the recognition.
int judgeRectByRecog(std::int16_t* kind, const LayoutState& state, const CPICT_INFO* image, const quvel::Rect& rect);

// Recognises one component and adds its first distance to *sum when it is
// at least the threshold: 150 when the first code is a full-width digit, or
// the width lies strictly between one and two character widths, or the
// height strictly between one and two character heights; otherwise 300.
// Returns 1, or kNoMemory from the recognition.
int addRecogDistance(std::int32_t* sum, const LayoutState& state, const CPICT_INFO* image, const Outline& component);
