#pragma once
// Lines and pages of Japanese text with exact ground truth.
//
// Characters are Shift-JIS codes; 0x000A ends a paragraph on a page. Text
// is shaped with HarfBuzz (vertical forms in vertical text), drawn at the
// scan resolution of the degradation, degraded, and enlarged to the final
// picture. For every character the truth names its code, its line, its em
// cell and the box of its own ink in the final 1-bit picture.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/rect.h"
#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/raster.h"

namespace quvel::dictbuild {

inline constexpr std::uint16_t kNewlineCode = 0x000A;

struct CharTruth {
  std::uint16_t code = 0;
  int line = 0;               // line (horizontal) or column (vertical), from 0
  Rect cell{};                // em cell in the final picture, inclusive
  std::optional<Rect> ink;    // own ink, inclusive; empty for blanks
  bool missing = false;       // the face has no glyph for the code
};

struct RenderedText {
  BitImage bits;              // final 1-bit picture
  GreyRaster grey;            // final coverage picture (when asked for)
  std::vector<CharTruth> chars;
  std::size_t placed = 0;     // characters of the text that fitted
  double cleanInk = 0;        // ink of the undegraded drawing, in final pixels
};

// One character placed on the picture, in final pixels.
struct PlacedChar {
  std::uint16_t code = 0;
  std::uint32_t glyph = 0;    // 0 = none drawn
  double originX = 0;         // glyph origin
  double originY = 0;
  double cellLeft = 0;        // em cell
  double cellTop = 0;
  double cellRight = 0;
  double cellBottom = 0;
  int line = 0;
};

// Renders placed characters on a finalWidth x finalHeight picture at em
// size emPx, through the degradation. At most 65,535 characters.
RenderedText renderPlaced(FontFace& face, std::span<const PlacedChar> chars, double emPx, int finalWidth,
                          int finalHeight, const Degradation& degradation, bool keepGrey);

// One shaped character, lengths in ems.
struct RunGlyph {
  std::uint16_t code = 0;
  std::uint32_t glyph = 0;    // 0 when the face lacks the character
  double advance = 0;         // along the line
  double xOffset = 0;
  double yOffset = 0;         // downwards
};

// Shapes a run of codes, one glyph per code.
std::vector<RunGlyph> shapeCodes(const FontFace& face, std::span<const std::uint16_t> codes, bool vertical);

// Places a shaped run along a line starting at `start`: for horizontal text
// the left end of the baseline, for vertical text the top of the column's
// centre line. `trackingPx` is added after each character.
std::vector<PlacedChar> placeRun(const FontFace& face, std::span<const RunGlyph> run, double emPx, bool vertical,
                                 double startX, double startY, double trackingPx, int line);

struct LineStyle {
  double emPx = 32;
  bool vertical = false;
  double trackingEm = 0;      // extra space after each character
};

// A single line with `marginPx` of paper around it.
RenderedText renderLine(FontFace& face, std::span<const std::uint16_t> codes, const LineStyle& style, int marginPx,
                        const Degradation& degradation, bool keepGrey);

struct PageSpec {
  int dpi = 300;
  double widthInch = 8.27;    // A4
  double heightInch = 11.69;
  double marginInch = 0.75;
  double pointSize = 10.5;
  bool vertical = false;      // columns right to left
  double linePitchEm = 1.7;   // baseline (or column) distance
  double trackingEm = 0;
};

// A page of lines, broken where the next character would pass the margin.
// Text that does not fit is left out (see RenderedText::placed).
RenderedText renderPage(FontFace& face, std::span<const std::uint16_t> text, const PageSpec& pageSetup,
                        const Degradation& degradation, bool keepGrey);

}  // namespace quvel::dictbuild
