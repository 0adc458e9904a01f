#pragma once
// The shape of a voicing mark standing apart from a kana's body, shared by
// the recogniser and the text corrector so both read the same ink alike:
//   - markStandsClear: the marked kana whose mark stands clear of the body.
//   - markIsFilledLens: a ring that heavy print filled to a solid lens.

#include <cstdint>

namespace quvel::kestrun {

// Whether `code` (CP932) is バ, パ, ベ or ペ: katakana whose body falls away
// from the upper right corner, so a solid piece there is the mark alone.
// The marks of ビ ピ, ブ プ and ボ ポ lie against the ends of strokes, and
// swollen or faxed print runs ゛ into a lens beside them.
constexpr bool markStandsClear(std::uint16_t code) {
  return code == 0x836F || code == 0x8370 || code == 0x8378 || code == 0x8379;
}

// A ゜ filled by heavy print stands apart from the body as one solid piece,
// rounder or flattened to a lens up to kLensAspectTenths / 10 times as
// wide as high, covering at least kLensFillPercent of its bounds (an
// ellipse covers 78 %). The two strokes of ゛ run together into one piece
// slant across their bounds and leave its corners and the notch between
// them white: they cover about 60 % to 66 %. A mark spans at least the
// box's longer side over kLensSizeDivisor, in a box of at least
// kLensBoxMin pixels (in smaller ones, a fax at 200 dpi, the ring and the
// ticks both blot to a few pixels).
inline constexpr int kLensAspectTenths = 23;
inline constexpr int kLensFillPercent = 72;
inline constexpr int kLensSizeDivisor = 6;
inline constexpr int kLensBoxMin = 32;

// Whether a mark of `parts` pieces spanning `width` by `height` pixels with
// `pixels` black ones, in a box whose longer side is `boxSize`, is a
// filled ring. Ask it of the kana markStandsClear names only: ぱ..ぽ are
// rare in text, and the ticks of ば..ぼ leave such a piece more often.
constexpr bool markIsFilledLens(int parts, int width, int height, int pixels, int boxSize) {
  const int side = width > height ? width : height, across = width > height ? height : width;
  return parts == 1 && boxSize >= kLensBoxMin && kLensSizeDivisor * side >= boxSize &&
         10 * side <= kLensAspectTenths * across &&
         100 * pixels >= kLensFillPercent * width * height;
}

}  // namespace quvel::kestrun
