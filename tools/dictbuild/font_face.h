#pragma once
// One font face opened for rendering: FreeType rasterises outlines,
// HarfBuzz maps characters to glyphs and lays them out, with the vertical
// forms of the 'vert' feature in vertical text.
//
// A face is used by one thread at a time: each holds its own FreeType
// library. Lengths are in ems unless named px.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dictbuild/font_catalog.h"

namespace quvel::dictbuild {

// Anti-aliased coverage of one glyph: 0 = no ink, 255 = full ink. Pixel
// (0, 0) of the bitmap lies at (left, top) of the target picture.
struct GlyphCoverage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, rows top first
};

struct ShapedGlyph {
  std::uint32_t glyph = 0;
  std::uint32_t cluster = 0;  // index of the character in the shaped text
  double xAdvance = 0;        // ems, x to the right
  double yAdvance = 0;        // ems, y downwards
  double xOffset = 0;         // ems from the pen to the glyph origin
  double yOffset = 0;         // ems, y downwards
};

class FontFace {
 public:
  // Opens the face; null with a message in `error` when it cannot be read
  // or is reserved for evaluation.
  static std::unique_ptr<FontFace> open(const FontFile& file, std::string* error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontFile& file() const { return file_; }

  // Glyph of a character in horizontal text; 0 when the face lacks it.
  std::uint32_t glyphIndex(char32_t ch) const;
  // Glyph of a character in vertical text (the 'vert' substitution); equal
  // to glyphIndex when the face has no vertical form of it.
  std::uint32_t verticalGlyphIndex(char32_t ch) const;

  // Shapes a run of characters, horizontally left to right or vertically
  // top to bottom. One glyph per character for the text we render.
  std::vector<ShapedGlyph> shape(std::u32string_view text, bool vertical) const;

  // Width and height of a glyph's outline box, in ems; false for a glyph
  // without outline.
  bool inkSize(std::uint32_t glyph, double& width, double& height) const;

  // Ascender and descender (negative) of horizontal text, in ems.
  double ascender() const { return ascender_; }
  double descender() const { return descender_; }

  // Renders one glyph with its origin at (originX, originY) px (y down),
  // scaled to emX by emY px. `widenX` and `widenY` (ems) widen the outline
  // first (FreeType's emboldening): vertical stems grow wider by widenX and
  // horizontal strokes taller by widenY, the glyph growing to the right and
  // upwards from its left and bottom edges. Returns false when FreeType
  // fails.
  bool renderGlyph(std::uint32_t glyph, double emX, double emY, double originX, double originY,
                   GlyphCoverage& out, double widenX = 0, double widenY = 0);

 private:
  struct Handles;
  explicit FontFace(FontFile file);
  FontFile file_;
  std::unique_ptr<Handles> h_;
  double ascender_ = 0.88;
  double descender_ = -0.12;
  long sizeX_ = -1;  // 26.6 px of the current FreeType size
  long sizeY_ = -1;
};

}  // namespace quvel::dictbuild
