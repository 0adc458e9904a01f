#pragma once
// Per-font coverage of the character classes: which classes a face maps,
// which have vertical forms, which draw nothing, how many samples were
// made, and the codes it lacks.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

struct FontCoverage {
  std::array<int, kCharGroupCount> classes{};  // classes asked for, per group
  std::array<int, kCharGroupCount> mapped{};   // of those, with a glyph
  int verticalCodes = 0;     // vertical-form classes mapped
  int verticalForms = 0;     // of those, with a glyph of their own in vertical text
  int blanks = 0;            // mapped, but the glyph has no ink
  std::uint64_t samples = 0;
  std::uint64_t redrawn = 0;  // degradations drawn again because the first ruined the sample
  std::uint64_t dropped = 0;  // samples that lost their ink even undegraded (hairlines at small sizes)
  std::vector<std::uint16_t> missing;  // class codes without a glyph, in class order
};

// Plain-text report: one table line per font, then the missing codes of
// each font as ranges of consecutive classes.
std::string coverageReport(std::span<const StoreFont> fonts, std::span<const FontCoverage> coverage,
                           std::span<const CharClass> classes);

}  // namespace quvel::dictbuild
