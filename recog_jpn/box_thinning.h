#pragma once
// Strokes of one character box: how thick they are for the box's size, and
// a copy of the box with its strokes thinned by one pixel on each side, for
// reading a box whose strokes have swollen (print thresholded too dark,
// counters closing) a second time.
// - BoxStrokes, measureBoxStrokes: the mean stroke thickness in a box
// - thinnedReadingWanted, thinnedReadingBar: when a box is read again
//   thinned, and when that reading replaces the first
// - thinnedBoxPicture: the box's pixels on a white margin, strokes thinned
// - thinBitPictureStrokes: the thinning itself, on a whole 1-bit picture
//
// Pictures are 1-bit: rows of bytesPerRow bytes, bit 7 the leftmost pixel,
// a set bit black; a width left unset counts as bytesPerRow x 8.

#include <cstdint>
#include <vector>

#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// Shortest black run whose ends the thinning takes off. Shorter runs are
// strokes of printed width (three to four pixels at 300 dpi), hairlines and
// dots, which stay as they are; a thinned run keeps at least three pixels.
inline constexpr std::int32_t kThinnedRunMin = 5;

// Stroke thickness in a box: `pixels` is the mean over the box's black
// pixels of the shorter of the black run across the pixel in its row and
// in its column (both within the box); `share` is `pixels` over the box's
// longer side. Printed text has a share of about 0.08 at any size; strokes
// swollen shut reach 0.15 and more. Both 0 for an empty box or one that
// does not lie inside the picture.
struct BoxStrokes {
  double pixels = 0;
  double share = 0;
};
BoxStrokes measureBoxStrokes(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height);

// A box whose best distance is above kPoorReadingDistance reads poorly
// (nine in ten boxes read right stay below it, in regular and bold print
// alike); one whose strokes are
// thicker than kThickStrokeShare of its longer side and kThickStrokePixels
// pixels is thick. Only a box both poor and thick is read again thinned:
// bold print that reads well is never touched.
inline constexpr std::int32_t kPoorReadingDistance = 600;
inline constexpr double kThickStrokeShare = 0.12;
inline constexpr double kThickStrokePixels = 4.5;
bool thinnedReadingWanted(std::int32_t bestDistance, const BoxStrokes& strokes);

// The reading of the thinned box replaces the first when its best distance
// is smaller by more than kThinnedReadingGain: distances of the same pixels
// thinned or not are comparable, and a close call keeps the box as printed.
// thinnedReadingBar gives what the thinned reading's best distance must lie
// below, for the first reading's `bestDistance`.
inline constexpr std::int32_t kThinnedReadingGain = 100;
std::int32_t thinnedReadingBar(std::int32_t bestDistance);

// Thins the strokes of a 1-bit picture in place: first along each row, then
// along each column, the two end pixels of every black run of at least
// kThinnedRunMin pixels are cleared, each only when clearing it changes no
// connection (its black neighbours form one 8-connected piece), so no
// stroke is cut, no piece disappears and no counter opens into another. A
// run loses at most one pixel at each end in each pass. Returns the count of
// pixels cleared.
std::int32_t thinBitPictureStrokes(const CPICT_INFO& picture);

// A box's pixels copied onto a white margin of kThinnedBoxMargin pixels and
// thinned (thinBitPictureStrokes). The picture borrows `pixels`; the box
// lies at (kThinnedBoxMargin, kThinnedBoxMargin) with the source box's size.
inline constexpr std::int32_t kThinnedBoxMargin = 2;
struct ThinnedBox {
  std::vector<std::uint8_t> pixels;
  CPICT_INFO picture{};
  std::int32_t cleared = 0;  // pixels the thinning took off

  ThinnedBox() = default;
  // A copy would point its picture at the pixels of the original; a move
  // keeps the buffer.
  ThinnedBox(const ThinnedBox&) = delete;
  ThinnedBox& operator=(const ThinnedBox&) = delete;
  ThinnedBox(ThinnedBox&&) = default;
  ThinnedBox& operator=(ThinnedBox&&) = default;
};
// False, leaving `out` empty, when the box does not lie inside the picture.
// boxPictureOnMargin makes the copy alone, leaving the pixels as they are.
bool boxPictureOnMargin(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, ThinnedBox& out);
bool thinnedBoxPicture(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, ThinnedBox& out);

}  // namespace quvel::kestrun
