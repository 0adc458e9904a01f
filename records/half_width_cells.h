#pragma once
// Recognition with half-width output gives Latin letters, digits and the
// listed signs as single bytes; the text corrector reads full-width forms,
// as the recogniser does. These two calls put a page's cells into the
// corrector's width and back, so it can mend a Latin letter or a sign too
// and what it leaves comes back as recognition wrote it.

#include <cstdint>
#include <span>
#include <vector>

namespace quvel {

// What recognition was asked for: half-width output on or off, and the
// full-width signs it turns into single bytes.
struct HalfWidthOutput {
  bool on = false;
  std::vector<std::uint16_t> symbols;
};

// With half-width output on: the single-byte characters of `count` cells
// (bytes of 20-byte cells) that have a rectangle of a Japanese field (a
// positive index) become their full-width forms. Returns every cell's code
// before (0 for cells that are not characters).
std::vector<std::uint16_t> widenForCorrection(std::span<std::uint8_t> cells, int count,
                                              const HalfWidthOutput& halfWidth);

// After the corrector: a widened cell it left alone gets its single byte
// back; a cell whose code it changed is converted as recognition converts
// its output.
void narrowAfterCorrection(std::span<std::uint8_t> cells, std::span<const std::uint16_t> before,
                           const HalfWidthOutput& halfWidth);

}  // namespace quvel
