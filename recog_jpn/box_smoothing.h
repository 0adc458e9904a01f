#pragma once
// Ragged edges of one character box: a copy of the box with its outline
// smoothed, for reading a second time a box that reads poorly because noise
// has frayed its edges and dotted it with specks (a degraded, speckled or
// photocopied page, where heavy print suffers most).
// - smoothBitPictureEdges: a 3 x 3 majority over a whole 1-bit picture
// - smoothedBoxPicture: the box's pixels on a white margin, smoothed
// - smoothedReadingWanted, smoothedReadingBar: when a box is read again
//   smoothed, and when that reading replaces the first
//
// Pictures are 1-bit: rows of bytesPerRow bytes, bit 7 the leftmost pixel,
// a set bit black.

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "recog_jpn/box_thinning.h"

namespace quvel::kestrun {

// Sets every pixel of the picture to the majority of its 3 x 3
// neighbourhood (itself and its eight neighbours, outside the picture
// white): a pixel becomes black with five or more black, white with four or
// fewer. Single-pixel bumps, notches, pinholes and specks go; strokes of two
// pixels and more keep their width. Returns the count of pixels changed.
std::int32_t smoothBitPictureEdges(const CPICT_INFO& picture);

// A box's pixels copied onto a white margin of kThinnedBoxMargin pixels
// (as for the thinned box) and smoothed; `cleared` holds the pixels
// changed. False, leaving `out` empty, when the box does not lie inside the
// picture.
bool smoothedBoxPicture(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, ThinnedBox& out);

// A box read poorly (best distance above kPoorReadingDistance) whose
// strokes are at least kSmoothedStrokePixels thick is read again smoothed:
// thinner strokes (light print, regular print at 200 dpi) lose their
// hairlines and corners to the majority and read worse.
inline constexpr double kSmoothedStrokePixels = 3.5;
bool smoothedReadingWanted(std::int32_t bestDistance, const BoxStrokes& strokes);

// The smoothed reading replaces the first when its best distance is smaller
// by more than kSmoothedReadingGain. The smoothing takes small parts off
// whole characters too (a voicing mark's ends, a corner), which may then
// match a simpler character a little better, so the gain asked is twice the
// thinned reading's. smoothedReadingBar gives what the smoothed reading's
// best distance must lie below, for the first reading's `bestDistance`.
inline constexpr std::int32_t kSmoothedReadingGain = 200;
std::int32_t smoothedReadingBar(std::int32_t bestDistance);

}  // namespace quvel::kestrun
