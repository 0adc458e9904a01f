/*
 * Opens one font face in two libraries at once: HarfBuzz picks and places glyphs, FreeType draws
 * them. Both read the same file and face index, so a glyph number from shape or glyphIndex can be
 * passed to renderGlyph. Measures leave here as fractions of an em, with y growing downwards for
 * advances and offsets, and the caller gives the em in pixels when rendering. renderGlyph changes
 * the FreeType face's size and glyph slot, so one FontFace must not render on two threads at the
 * same time.
 */
#include "tools/dictbuild/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <cstring>

namespace quvel::dictbuild {

// Keeps the library handles together so that a face which fails halfway through open is released
// as well; handles not yet made are null and skipped.
struct FontFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;
  double unitsPerEm = 1000;

  // The FreeType face goes before its library, because FT_Done_FreeType also destroys the faces
  // still attached to it.
  ~Handles() {
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// Characters of both scripts share one run; the script only picks the
// OpenType lookups, and Japanese text uses the same ones for kana and kanji.
void setJapaneseProperties(hb_buffer_t* buffer, bool vertical) {
  hb_buffer_set_direction(buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
  hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
}

}  // namespace

FontFace::FontFace(FontFile file) : file_(std::move(file)), h_(std::make_unique<Handles>()) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::open(const FontFile& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<FontFace> {
    if (error) *error = file.path.string() + ": " + why;
    return nullptr;
  };
  // Checked before any file is touched, so a caller that builds a FontFile itself is refused too.
  if (isReservedFont(file.family, file.path)) return fail("reserved for evaluation");
  std::unique_ptr<FontFace> f(new FontFace(file));
  Handles& h = *f->h_;
  if (FT_Init_FreeType(&h.library) != 0) return fail("FreeType cannot start");
  if (FT_New_Face(h.library, file.path.c_str(), file.faceIndex, &h.face) != 0) return fail("cannot open the face");
  if (!FT_IS_SCALABLE(h.face)) return fail("not an outline font");
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.path.c_str());
  if (!blob) return fail("cannot read the file");
  h.hbFace = hb_face_create(blob, static_cast<unsigned>(file.faceIndex));
  // The HarfBuzz face holds its own reference to the data, so ours can go at once.
  hb_blob_destroy(blob);
  h.hbFont = hb_font_create(h.hbFace);
  h.unitsPerEm = hb_face_get_upem(h.hbFace);
  if (h.unitsPerEm <= 0) return fail("no units per em");
  // Positions stay in font units; we scale them ourselves.
  hb_font_set_scale(h.hbFont, static_cast<int>(h.unitsPerEm), static_cast<int>(h.unitsPerEm));
  hb_font_extents_t extents{};
  // An ascender of 1160 and a descender of -288 span 1448 units and become about 0.80 and -0.20.
  // If the font has no usable extents, the members keep their initial values.
  if (hb_font_get_h_extents(h.hbFont, &extents) && extents.ascender > extents.descender) {
    // Normalised to one em so that an ideographic cell is one em tall.
    const double span = extents.ascender - extents.descender;
    f->ascender_ = extents.ascender / span;
    f->descender_ = extents.descender / span;
  }
  return f;
}

// Gives 0, the missing glyph, when the font doesn't map the character.
std::uint32_t FontFace::glyphIndex(char32_t ch) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(h_->hbFont, ch, &glyph) ? glyph : 0;
}

// Shapes the character alone as vertical text, so the font's "vert" substitution applies. If
// shaping doesn't give exactly one glyph, the upright one is used; a character without a vertical
// form comes back as its ordinary glyph.
std::uint32_t FontFace::verticalGlyphIndex(char32_t ch) const {
  const std::vector<ShapedGlyph> shaped = shape(std::u32string_view(&ch, 1), true);
  return shaped.size() == 1 ? shaped[0].glyph : glyphIndex(ch);
}

// Gives the ink box in ems. False means no ink, as for a space, and leaves width and height
// untouched.
bool FontFace::inkSize(std::uint32_t glyph, double& width, double& height) const {
  hb_glyph_extents_t e{};
  if (!hb_font_get_glyph_extents(h_->hbFont, glyph, &e) || e.width == 0 || e.height == 0) return false;
  // HarfBuzz measures y upwards: the height of a box is negative.
  width = std::abs(e.width) / static_cast<double>(h_->unitsPerEm);
  height = std::abs(e.height) / static_cast<double>(h_->unitsPerEm);
  return true;
}

std::vector<ShapedGlyph> FontFace::shape(std::u32string_view text, bool vertical) const {
  std::vector<ShapedGlyph> out;
  if (text.empty()) return out;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  setJapaneseProperties(buffer, vertical);
  hb_feature_t vert{};
  // Parsed without a range, the feature covers the whole run. It is passed to hb_shape for
  // vertical text only.
  hb_feature_from_string("vert", -1, &vert);
  hb_shape(h_->hbFont, buffer, vertical ? &vert : nullptr, vertical ? 1 : 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  out.reserve(count);
  // The font scale was set to the units per em, so this division turns positions into ems. In
  // vertical text HarfBuzz advances downwards with negative values: -1000 of 1000 units becomes
  // +1.
  const double em = h_->unitsPerEm;
  for (unsigned i = 0; i < count; ++i) {
    // HarfBuzz measures y upwards; pictures grow downwards.
    out.push_back(ShapedGlyph{info[i].codepoint, info[i].cluster, pos[i].x_advance / em, -pos[i].y_advance / em,
                              pos[i].x_offset / em, -pos[i].y_offset / em});
  }
  hb_buffer_destroy(buffer);
  return out;
}

bool FontFace::renderGlyph(std::uint32_t glyph, double emX, double emY, double originX, double originY,
                           GlyphCoverage& out, double widenX, double widenY) {
  out = GlyphCoverage{};
  FT_Face face = h_->face;
  // FreeType sizes are in 1/64 point, and at 72 dpi a point is a pixel: 10.5 pixels give 672.
  // Anything under 64, less than one pixel per em, is refused.
  const long sx = std::lround(emX * 64);
  const long sy = std::lround(emY * 64);
  if (sx < 64 || sy < 64) return false;
  // The size stays set on the face between calls, so it is set again only when it changes. It is
  // remembered after success only, so a failed attempt is tried anew.
  if (sx != sizeX_ || sy != sizeY_) {
    if (FT_Set_Char_Size(face, sx, sy, 72, 72) != 0) return false;
    sizeX_ = sx;
    sizeY_ = sy;
  }
  // Hinting would bend the outline to the pixel grid, and embedded bitmaps have no outline to
  // widen or shift. Loading also refills the glyph slot, so the changes made below don't add up
  // from call to call.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (widenX > 0 || widenY > 0) {
    // Strengths in 26.6 pixels: the outline grows by them to the right and
    // upwards, its left and bottom edges staying.
    const long strengthX = std::lround(widenX * emX * 64);
    // Strengths are fractions of the em: 0.02 at 50 pixels is one pixel, or 64 units.
    const long strengthY = std::lround(widenY * emY * 64);
    if (FT_Outline_EmboldenXY(&face->glyph->outline, strengthX, strengthY) != 0) return false;
  }
  // floor rather than truncation keeps the fraction between 0 and 1 for negative origins too:
  // -0.25 splits into -1 and 0.75. An origin of 12.25 becomes pixel 12 plus a shift of 16 units.
  const double ix = std::floor(originX);
  const double iy = std::floor(originY);
  // The fraction of the origin moves the outline, so sub-pixel positions
  // render as they would on paper.
  FT_Outline_Translate(&face->glyph->outline, std::lround((originX - ix) * 64), -std::lround((originY - iy) * 64));
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  // bitmap_top counts upwards from the baseline, hence the subtraction: a baseline at row 30 and a
  // bitmap_top of 20 put the first row at 10.
  out.left = static_cast<int>(ix) + face->glyph->bitmap_left;
  out.top = static_cast<int>(iy) - face->glyph->bitmap_top;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Rows in the bitmap are `pitch` bytes apart, which may be more than the width, while the
    // coverage is packed tightly. That is why the copy goes row by row.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::memcpy(out.coverage.data() + static_cast<std::size_t>(y) * out.width, row, out.width);
  }
  return true;
}

}  // namespace quvel::dictbuild
