// Measures the ink boxes of every recognisable Shift-JIS character in the
// installed Japanese fonts and prints the size table of the common
// recogniser library (glyph_size_data.inc).
//
// Rule of the table:
//   - For each font, the reference size is the median ink width and the
//     median ink height of the level-1 kanji (0x889F..0x9872). A full-size
//     kanji therefore has rates near 100.
//   - A code's width rate (height rate) is 100 x its ink width (height) /
//     the reference, averaged over the fonts, rounded, kept within 1..255.
//     A glyph without ink (the ideographic space) gets 100 / 100.
//   - Vertical rates are measured on the glyph the font substitutes in
//     vertical writing (OpenType 'vert'), averaged over the fonts that
//     substitute one; they are printed for the codes that at least two
//     fonts substitute and whose vertical form differs from the horizontal
//     one by more than 5 points in either rate.
//   - The small kana take the rates the recogniser's fine-dictionary loader
//     gives them (50 / 50, and 50 / 40 for っ), so that the table and the
//     loaded dictionary agree.
//   - A code is stable (its box size tells the line's character size) when
//     it is a kanji, kana, full-width Latin letter or digit, Greek or
//     Cyrillic letter, both rates are at least 50 in every font, and the
//     fonts agree within 15 points on each rate. Small kana, the long-vowel
//     mark and the voicing marks are never stable.
//
// Build and run (not part of the normal build):
//   cmake --build <build> --target brennick_measure_glyphs
//   <build>/bin/brennick_measure_glyphs > platform/brennick/glyph_size_data.inc

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <hb-ft.h>
#include <hb.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/median.h"

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
    "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf",
};

struct Box {
  bool ink = false;
  double w = 0;
  double h = 0;
};

struct CodeInfo {
  std::uint16_t code;
  char32_t ch;
};

char32_t decodeCp932(iconv_t cd, std::uint16_t code) {
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char out[8];
  char* ip = in;
  char* op = out;
  std::size_t il = 2, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || ol != 4) return 0;
  std::uint32_t u;
  std::memcpy(&u, out, 4);
  return u;
}

// Every code of JIS X 0208 (rows 1-8 and the two kanji levels) and of the
// NEC row 13 that CP932 decodes.
std::vector<CodeInfo> recognisableCodes() {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  std::vector<CodeInfo> codes;
  for (unsigned lead = 0x81; lead <= 0xEA; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    if (lead >= 0x85 && lead <= 0x86) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      if (lead == 0x87 && code > 0x879C) continue;
      if (code > 0xEAA4) continue;
      const char32_t ch = decodeCp932(cd, code);
      if (ch != 0) codes.push_back({code, ch});
    }
  }
  iconv_close(cd);
  return codes;
}

Box glyphBox(FT_Face face, unsigned glyph) {
  Box b;
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return b;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) return b;
  FT_BBox bbox;
  FT_Outline_Get_BBox(&face->glyph->outline, &bbox);
  b.ink = true;
  b.w = double(bbox.xMax - bbox.xMin);
  b.h = double(bbox.yMax - bbox.yMin);
  return b;
}

unsigned verticalGlyph(hb_font_t* font, char32_t ch) {
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(&ch), 1, 0, 1);
  hb_buffer_set_direction(buf, HB_DIRECTION_TTB);
  hb_buffer_set_script(buf, HB_SCRIPT_HAN);
  hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
  hb_feature_t vert;
  hb_feature_from_string("vert", -1, &vert);
  hb_shape(font, buf, &vert, 1);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const unsigned g = n == 1 ? info[0].codepoint : 0;
  hb_buffer_destroy(buf);
  return g;
}

// The upper median of the sizes, or 1 when a font drew none.
double medianSize(std::vector<double>& sizes) { return sizes.empty() ? 1.0 : quvel::upperMedian(sizes); }

bool inRange(std::uint16_t c, std::uint16_t a, std::uint16_t b) { return c >= a && c <= b; }

bool isSmallKana(std::uint16_t c) {
  static const std::uint16_t small[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3,
                                        0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362,
                                        0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
  return std::find(std::begin(small), std::end(small), c) != std::end(small);
}

bool stableClass(std::uint16_t c) {
  if (isSmallKana(c)) return false;
  return inRange(c, 0x889F, 0x9872) || inRange(c, 0x989F, 0xEAA4) ||  // kanji
         inRange(c, 0x829F, 0x82F1) || inRange(c, 0x8340, 0x8396) ||  // kana
         inRange(c, 0x824F, 0x8258) || inRange(c, 0x8260, 0x829A) ||  // digits, Latin
         inRange(c, 0x839F, 0x83D6) || inRange(c, 0x8440, 0x8491);    // Greek, Cyrillic
}

int clampRate(double r) { return std::clamp(static_cast<int>(std::lround(r)), 1, 255); }

}  // namespace

int main() {
  const std::vector<CodeInfo> codes = recognisableCodes();
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return 1;
  const std::size_t nf = std::size(kFonts);
  std::vector<std::vector<Box>> hbox(nf), vbox(nf);
  std::vector<std::vector<bool>> vsub(nf);
  std::vector<double> refW(nf), refH(nf);
  for (std::size_t f = 0; f < nf; ++f) {
    FT_Face face;
    if (FT_New_Face(lib, kFonts[f], 0, &face) != 0) {
      std::fprintf(stderr, "cannot open %s\n", kFonts[f]);
      return 1;
    }
    hb_font_t* hb = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(hb, FT_LOAD_NO_SCALE);
    std::vector<double> kw, kh;
    for (const CodeInfo& ci : codes) {
      const unsigned g = FT_Get_Char_Index(face, ci.ch);
      Box b = glyphBox(face, g);
      const unsigned vg = verticalGlyph(hb, ci.ch);
      Box vb = (vg != 0 && vg != g) ? glyphBox(face, vg) : b;
      hbox[f].push_back(b);
      vbox[f].push_back(vb);
      vsub[f].push_back(vg != 0 && vg != g);
      if (inRange(ci.code, 0x889F, 0x9872) && b.ink) {
        kw.push_back(b.w);
        kh.push_back(b.h);
      }
    }
    refW[f] = medianSize(kw);
    refH[f] = medianSize(kh);
    hb_font_destroy(hb);
  }

  std::printf("// Generated by tools/measure_glyph_sizes.cpp: see the rule there.\n");
  std::printf("// code, width rate, height rate, stable; then the vertical forms.\n");
  std::printf("// Fonts: IPAGothic, IPAMincho, IPAexGothic, IPAexMincho.\n");
  std::printf("// %zu codes.\n", codes.size());
  std::printf("constexpr GlyphSizeEntry kGlyphSizes[] = {\n");
  std::string vertical;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::uint16_t c = codes[i].code;
    double sw = 0, sh = 0, svw = 0, svh = 0;
    int substituted = 0;
    double minW = 1e9, maxW = -1e9, minH = 1e9, maxH = -1e9;
    int inked = 0;
    bool verticalDiffers = false;
    for (std::size_t f = 0; f < nf; ++f) {
      const Box& b = hbox[f][i];
      const Box& v = vbox[f][i];
      if (!b.ink) continue;
      ++inked;
      const double w = 100.0 * b.w / refW[f], h = 100.0 * b.h / refH[f];
      const double vw = 100.0 * v.w / refW[f], vh = 100.0 * v.h / refH[f];
      sw += w;
      sh += h;
      if (vbox[f][i].ink && vsub[f][i]) {
        ++substituted;
        svw += vw;
        svh += vh;
      }
      minW = std::min(minW, w);
      maxW = std::max(maxW, w);
      minH = std::min(minH, h);
      maxH = std::max(maxH, h);
    }
    int w = 100, h = 100, vw = 100, vh = 100;
    bool stable = false;
    if (inked > 0) {
      w = clampRate(sw / inked);
      h = clampRate(sh / inked);
      if (substituted >= 2) {
        vw = clampRate(svw / substituted);
        vh = clampRate(svh / substituted);
        verticalDiffers = std::abs(vw - w) > 5 || std::abs(vh - h) > 5;
      }
      if (isSmallKana(c)) {
        w = 50;
        h = c == 0x82C1 ? 40 : 50;
        verticalDiffers = false;
      }
      stable = stableClass(c) && c != 0x815B && minW >= 50 && minH >= 50 && maxW - minW <= 15 && maxH - minH <= 15;
    }
    std::printf("    {0x%04X, %d, %d, %d},%s", c, w, h, stable ? 1 : 0, (i % 4 == 3) ? "\n" : "");
    if (verticalDiffers) {
      char line[64];
      std::snprintf(line, sizeof line, "    {0x%04X, %d, %d},\n", c, vw, vh);
      vertical += line;
    }
  }
  std::printf("\n};\n\n");
  std::printf("// Rates of the vertical forms that differ from the horizontal ones.\n");
  std::printf("constexpr VerticalSizeEntry kVerticalSizes[] = {\n%s};\n", vertical.c_str());
  FT_Done_FreeType(lib);
  return 0;
}
