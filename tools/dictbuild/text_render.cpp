/*
 * Turns character codes into a picture plus the true place of each character. Codes are shaped
 * into glyphs measured in ems, then placed at pixel positions along a line or column, and finally
 * drawn, degraded and measured. Lines and pages differ only in the placing; both end in the same
 * drawing step. Each drawn pixel remembers which character it came from, and that is how the ink
 * box of a character can still be found after the degradation.
 */
#include "tools/dictbuild/text_render.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/cp932.h"

namespace quvel::dictbuild {

namespace {

// Owners are stored as 16-bit numbers starting at 1, with 0 for none, so one picture can tell
// 65535 characters apart.
constexpr std::size_t kMaxOwners = std::numeric_limits<std::uint16_t>::max();

// Merges one glyph into the page and clips whatever falls outside it. Where glyphs overlap, the
// darker coverage wins the pixel and its ownership: over ink 100 of owner 1, a coverage of 180
// from owner 2 takes the pixel, but another 100 changes nothing.
void blitCoverage(GreyRaster& r, const GlyphCoverage& g, std::uint16_t owner) {
  for (int y = 0; y < g.height; ++y) {
    const int ty = g.top + y;
    if (ty < 0 || ty >= r.height) continue;
    for (int x = 0; x < g.width; ++x) {
      const int tx = g.left + x;
      if (tx < 0 || tx >= r.width) continue;
      const std::uint8_t c = g.coverage[static_cast<std::size_t>(y) * g.width + x];
      const std::size_t i = r.index(tx, ty);
      // Also skips zero coverage, so empty pixels of a glyph's box never get an owner.
      if (c <= r.ink[i]) continue;
      r.ink[i] = c;
      r.owner[i] = owner;
    }
  }
}

// The box of a clean-picture rectangle once rotated and enlarged.
Rect mapCell(const PlacedChar& c, const Degradation& d, double sx, double sy, int scanW, int scanH, int finalW,
             int finalH) {
  double minX = std::numeric_limits<double>::max(), minY = minX;
  // lowest() is the most negative double; min() would be the smallest positive one and spoil the
  // maximum for negative coordinates.
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  // Bit 0 of k picks left or right and bit 1 top or bottom. All four corners are needed because
  // after a rotation any of them can be the extreme one.
  for (int k = 0; k < 4; ++k) {
    const PointF p{((k & 1) ? c.cellRight : c.cellLeft) * sx, ((k >> 1) ? c.cellBottom : c.cellTop) * sy};
    const PointF q = mapScanPoint(d, scanW, scanH, finalW, finalH, p);
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
    maxX = std::max(maxX, q.x);
    maxY = std::max(maxY, q.y);
  }
  // Converts to inclusive pixels: a span from 10.0 to 50.0 becomes 10 to 49.
  Rect r{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
         static_cast<int>(std::ceil(maxX)) - 1, static_cast<int>(std::ceil(maxY)) - 1};
  // The near edges are clamped first because they are the lower limits for the far ones. The box
  // therefore keeps at least one pixel, even when the cell lies off the picture.
  r.x1 = std::clamp(r.x1, 0, finalW - 1);
  r.y1 = std::clamp(r.y1, 0, finalH - 1);
  r.x2 = std::clamp(r.x2, r.x1, finalW - 1);
  r.y2 = std::clamp(r.y2, r.y1, finalH - 1);
  return r;
}

}  // namespace

// Draws at scan resolution, then lets degrade() bring the picture to the final size. Characters
// past the owner limit are cut off, and a size of zero or less gives an empty result.
RenderedText renderPlaced(FontFace& face, std::span<const PlacedChar> chars, double emPx, int finalWidth,
                          int finalHeight, const Degradation& degradation, bool keepGrey) {
  RenderedText out;
  if (finalWidth <= 0 || finalHeight <= 0) return out;
  chars = chars.first(std::min(chars.size(), kMaxOwners));
  const double sx = scanScaleX(degradation);
  const double sy = scanScaleY(degradation);
  const int scanW = std::max(1, static_cast<int>(std::lround(finalWidth * sx)));
  const int scanH = std::max(1, static_cast<int>(std::lround(finalHeight * sy)));
  GreyRaster clean(scanW, scanH);
  GlyphCoverage coverage;
  std::vector<bool> drawn(chars.size(), false);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const PlacedChar& c = chars[i];
    if (c.glyph == 0) continue;
    // Size and origin are scaled by the same factors, so the layout keeps its proportions.
    // Emboldening is given in thousandths: 48 becomes 0.048.
    if (!face.renderGlyph(c.glyph, emPx * sx, emPx * sy, c.originX * sx, c.originY * sy, coverage,
                          degradation.emboldenX / 1000.0, degradation.emboldenY / 1000.0)) {
      continue;
    }
    // Index plus one, since 0 marks a pixel without an owner.
    blitCoverage(clean, coverage, static_cast<std::uint16_t>(i + 1));
    drawn[i] = true;
  }
  // Has to be summed before the clean raster is moved into degrade(). Dividing by sx * sy
  // expresses the ink in pixels of the final size: 100 full pixels at half scale both ways count
  // as 400.
  double inkSum = 0;
  for (std::uint8_t v : clean.ink) inkSum += v;
  out.cleanInk = inkSum / 255.0 / (sx * sy);
  DegradedImage degraded = degrade(std::move(clean), degradation, finalWidth, finalHeight, keepGrey);
  const auto boxes = ownerInkBoxes(degraded.bits, static_cast<int>(chars.size()));
  out.chars.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    CharTruth t;
    t.code = chars[i].code;
    t.line = chars[i].line;
    t.cell = mapCell(chars[i], degradation, sx, sy, scanW, scanH, finalWidth, finalHeight);
    t.ink = boxes[i];
    // Tells whether the glyph could be drawn, not whether ink is left: a character that the
    // degradation wiped out has no ink box but isn't missing.
    t.missing = chars[i].glyph == 0 || !drawn[i];
    out.chars.push_back(t);
  }
  out.bits = std::move(degraded.bits);
  out.grey = std::move(degraded.grey);
  out.placed = chars.size();
  return out;
}

std::vector<RunGlyph> shapeCodes(const FontFace& face, std::span<const std::uint16_t> codes, bool vertical) {
  std::u32string text;
  text.reserve(codes.size());
  for (std::uint16_t code : codes) {
    const char32_t ch = sjisCodeToUnicode(code);
    // Codes without a Unicode character are replaced, not dropped, so that text and codes keep the
    // same indices.
    text.push_back(ch != 0 ? ch : U'\uFFFD');
  }
  std::vector<RunGlyph> run(codes.size());
  std::vector<ShapedGlyph> shaped = face.shape(text, vertical);
  // Equal counts alone aren't enough, since a ligature and a decomposition in one run could cancel
  // out; each cluster must also match its own index.
  bool oneToOne = shaped.size() == codes.size();
  for (std::size_t i = 0; oneToOne && i < shaped.size(); ++i) oneToOne = shaped[i].cluster == i;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // A ligature or decomposition would blur which ink is whose: shape such
    // runs character by character instead.
    const ShapedGlyph g = oneToOne ? shaped[i] : face.shape(std::u32string_view(&text[i], 1), vertical).at(0);
    RunGlyph& r = run[i];
    r.code = codes[i];
    // If the font lacks the character, the glyph is set to 0, whatever shaping returned, and
    // renderPlaced() then reports it as missing.
    r.glyph = face.glyphIndex(text[i]) != 0 ? g.glyph : 0;
    r.advance = vertical ? g.yAdvance : g.xAdvance;
    r.xOffset = g.xOffset;
    r.yOffset = g.yOffset;
  }
  return run;
}

// The start is the centre of the column and its top for vertical text, and the left end of the
// baseline for horizontal text. Tracking moves the pen but doesn't widen the cell: with an em of
// 40 and tracking of 2, cells span 0 to 40 and 42 to 82.
std::vector<PlacedChar> placeRun(const FontFace& face, std::span<const RunGlyph> run, double emPx, bool vertical,
                                 double startX, double startY, double trackingPx, int line) {
  std::vector<PlacedChar> out;
  out.reserve(run.size());
  double pen = 0;
  for (const RunGlyph& g : run) {
    PlacedChar c;
    c.code = g.code;
    c.glyph = g.glyph;
    c.line = line;
    const double advance = g.advance * emPx;
    if (vertical) {
      c.originX = startX + g.xOffset * emPx;
      c.originY = startY + pen + g.yOffset * emPx;
      c.cellLeft = startX - emPx / 2;
      c.cellRight = startX + emPx / 2;
      c.cellTop = startY + pen;
      c.cellBottom = startY + pen + advance;
    } else {
      c.originX = startX + pen + g.xOffset * emPx;
      c.originY = startY + g.yOffset * emPx;
      c.cellLeft = startX + pen;
      c.cellRight = startX + pen + advance;
      c.cellTop = startY - face.ascender() * emPx;
      c.cellBottom = startY - face.descender() * emPx;
    }
    out.push_back(c);
    pen += advance + trackingPx;
  }
  return out;
}

RenderedText renderLine(FontFace& face, std::span<const std::uint16_t> codes, const LineStyle& style, int marginPx,
                        const Degradation& degradation, bool keepGrey) {
  const std::vector<RunGlyph> run = shapeCodes(face, codes, style.vertical);
  const double tracking = style.trackingEm * style.emPx;
  double length = 0;
  for (const RunGlyph& g : run) length += g.advance * style.emPx + tracking;
  // The minimum of 1 keeps the picture size positive for an empty run. Two full-width characters
  // at 24 pixels with a margin of 4 give 48 + 8 = 56 along and 24 + 8 = 32 across.
  const int along = static_cast<int>(std::ceil(std::max(length, 1.0))) + 2 * marginPx;
  const int across = static_cast<int>(std::ceil(style.emPx)) + 2 * marginPx;
  std::vector<PlacedChar> placed =
      style.vertical
          ? placeRun(face, run, style.emPx, true, marginPx + style.emPx / 2, marginPx, tracking, 0)
          : placeRun(face, run, style.emPx, false, marginPx, marginPx + face.ascender() * style.emPx, tracking, 0);
  return renderPlaced(face, placed, style.emPx, style.vertical ? across : along, style.vertical ? along : across,
                      degradation, keepGrey);
}

RenderedText renderPage(FontFace& face, std::span<const std::uint16_t> text, const PageSpec& pageSetup,
                        const Degradation& degradation, bool keepGrey) {
  // A point is 1/72 inch.
  const double em = pageSetup.pointSize * pageSetup.dpi / 72.0;
  const int width = static_cast<int>(std::lround(pageSetup.widthInch * pageSetup.dpi));
  const int height = static_cast<int>(std::lround(pageSetup.heightInch * pageSetup.dpi));
  const double margin = pageSetup.marginInch * pageSetup.dpi;
  const double pitch = pageSetup.linePitchEm * em;
  const double tracking = pageSetup.trackingEm * em;
  const double lineLength = (pageSetup.vertical ? height : width) - 2 * margin;
  std::vector<PlacedChar> placed;
  std::size_t consumed = 0;
  int line = 0;
  bool full = false;
  std::size_t start = 0;
  // Using <= lets an empty text, or the empty paragraph after a final newline, have its turn. The
  // loop still ends, since start then becomes text.size() + 1.
  while (start <= text.size() && !full) {
    std::size_t end = start;
    while (end < text.size() && text[end] != kNewlineCode) ++end;
    const std::vector<RunGlyph> run = shapeCodes(face, text.subspan(start, end - start), pageSetup.vertical);
    std::size_t i = 0;
    // The body runs at least once, so an empty paragraph still takes up a line.
    do {
      // Where this line sits; stop when it would pass the margin.
      const double cross = pageSetup.vertical ? width - margin - em / 2 - line * pitch
                                         : margin + face.ascender() * em + line * pitch;
      // Tests the far edge of the new line: the left side of a column, or the bottom of the cells
      // in a horizontal line.
      if (pageSetup.vertical ? cross - em / 2 < margin : cross - face.descender() * em > height - margin) {
        full = true;
        break;
      }
      std::size_t j = i;
      double length = 0;
      // The first character is taken even if it is wider than the line, otherwise the loop would
      // never advance. Tracking after the last character isn't held against the line length.
      while (j < run.size() && (j == i || length + run[j].advance * em <= lineLength)) {
        length += run[j].advance * em + tracking;
        ++j;
      }
      auto chars = pageSetup.vertical ? placeRun(face, std::span(run).subspan(i, j - i), em, true, cross, margin, tracking, line)
                                 : placeRun(face, std::span(run).subspan(i, j - i), em, false, margin, cross, tracking, line);
      placed.insert(placed.end(), chars.begin(), chars.end());
      consumed += j - i;
      i = j;
      ++line;
    } while (i < run.size());
    // The newline counts only when its paragraph was placed completely, and a last paragraph that
    // ends with the text has none.
    if (!full) consumed += end < text.size() ? 1 : 0;  // the newline
    start = end + 1;
  }
  RenderedText out = renderPlaced(face, placed, em, width, height, degradation, keepGrey);
  // Replaces the count from renderPlaced(), which knows only drawn characters, with the number of
  // input codes used up, newlines included. A caller can continue the text from there.
  out.placed = std::min(consumed, text.size());
  return out;
}

}  // namespace quvel::dictbuild
