#pragma once
// The full-width horizontal bar ― between words. The recogniser's bar
// classes share one directional feature, so a ― reads as ー, 一 or －; a
// bar about as long as the line's standard size, thin, and set apart from
// the kana, kanji or Latin letter before it by a space (a space box, or a
// step from its centre well over the line's pitch) is read ―. After
// katakana or a long vowel a bar stays as read.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

inline constexpr std::uint16_t kCodeHorizontalBar = 0x815C;  // ―

// The figures of one bar box and its place, in the line's direction:
// `length` along the line, `thickness` across it, `standard` the line's
// standard size, `pitchBefore` from the centre of the character before to
// its own, `linePitch` the line's step from letter to letter (0 unknown), `spaceBefore` whether a space box lies between them,
// `previousCode` the code before it (0 at the line's start).
struct BarPlace {
  std::uint16_t code;
  float length, thickness, standard;
  float pitchBefore, linePitch;
  bool spaceBefore;
  std::uint16_t previousCode;
};

// Whether the bar reads ―.
bool readsHorizontalBar(const BarPlace& p);

// Turns the bars of the chosen list from `first` that read ― by their
// place. Always 1.
std::int16_t horizontalBarPass(CPICT_INFO* image, TextLine* line, Recg* head, Recg* first);

}  // namespace quvel::kestrun
