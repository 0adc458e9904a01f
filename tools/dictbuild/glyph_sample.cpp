/*
 * Turns one character, or two pushed into contact, into a training record. The glyphs are shaped,
 * placed on a small picture of their own, drawn with the requested degradation by renderPlaced and
 * cut to the ink they own. Both entry points end in finishSample, which judges the picture and
 * fills box and bitmap last, so a record whose outcome is not Ok may already carry code, size and
 * flags. The pair path first draws both glyphs separately at scan size to find the distance at
 * which they meet.
 */
#include "tools/dictbuild/glyph_sample.h"

#include <algorithm>
#include <cmath>

#include "platform/base/cp932.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild {

namespace {

// Paper around a sample: room for blur, rotation and ink that leaves the
// em cell.
int sampleMargin(int emPx) { return std::max(4, static_cast<int>(std::ceil(emPx * 0.25))); }

// Degradations may thin or thicken strokes, but a sample that lost most of
// its ink, or grew far beyond it, teaches nothing about its class.
bool inkPlausible(const RenderedText& r, double cleanInk) {
  // Black pixels with owner 0 belong to no character and are left out, so stray specks cannot make
  // up for lost strokes.
  std::size_t owned = 0;
  for (int y = 0; y < r.bits.height; ++y) {
    for (int x = 0; x < r.bits.width; ++x) owned += (r.bits.owner[r.bits.index(x, y)] != 0 && r.bits.black(x, y));
  }
  // With 200 pixels of clean ink, 70 to 604 owned pixels pass. The extra 4 matters for tiny marks:
  // 2 clean pixels may grow to 10 instead of 6.
  return owned >= 0.35 * cleanInk && owned <= 3.0 * cleanInk + 4;
}

// Joins the ink boxes of the first `owners` characters, skipping those without ink. The box is
// stored relative to the cell of the first character, so boxLeft and boxTop are negative when ink
// leaves that cell to the left or above.
SampleOutcome finishSample(const RenderedText& r, int owners, SampleRecord& out) {
  const double cleanInk = r.cleanInk;
  std::optional<Rect> box;
  for (int i = 0; i < owners && i < static_cast<int>(r.chars.size()); ++i) {
    const auto& ink = r.chars[i].ink;
    if (!ink) continue;
    if (!box) box = ink;
    else box = Rect{std::min(box->x1, ink->x1), std::min(box->y1, ink->y1), std::max(box->x2, ink->x2),
                    std::max(box->y2, ink->y2)};
  }
  // Clean ink without any ink box means the degradation erased the character; without clean ink
  // there was nothing to draw.
  if (!box) return cleanInk > 0 ? SampleOutcome::TooDamaged : SampleOutcome::NoInk;
  if (!inkPlausible(r, cleanInk)) return SampleOutcome::TooDamaged;
  const Rect& cell = r.chars[0].cell;
  out.boxLeft = static_cast<std::int16_t>(box->x1 - cell.x1);
  out.boxTop = static_cast<std::int16_t>(box->y1 - cell.y1);
  // Box corners are inclusive: columns 10 to 14 make a width of 5.
  out.width = static_cast<std::uint16_t>(box->x2 - box->x1 + 1);
  out.height = static_cast<std::uint16_t>(box->y2 - box->y1 + 1);
  out.bitmap = packBox(r.bits, *box);
  return SampleOutcome::Ok;
}

// One glyph's coverage reduced to ink or no ink. Without ink the column range stays 0 to -1, and
// renderTouchingPair reads the negative inkRight as blank.
struct InkMask {
  int left = 0, top = 0, width = 0, height = 0;  // of the coverage bitmap
  int inkLeft = 0, inkRight = -1;                 // picture columns holding ink
  std::vector<std::uint8_t> ink;                  // 1 where coverage >= 128
};

InkMask inkMask(const GlyphCoverage& g) {
  InkMask m{g.left, g.top, g.width, g.height, 0, -1, std::vector<std::uint8_t>(g.coverage.size())};
  int lo = g.width, hi = -1;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.coverage[static_cast<std::size_t>(y) * g.width + x] < 128) continue;
      m.ink[static_cast<std::size_t>(y) * g.width + x] = 1;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  if (hi >= 0) {
    m.inkLeft = g.left + lo;
    m.inkRight = g.left + hi;
  }
  return m;
}

bool inkAt(const InkMask& m, int x, int y) {
  x -= m.left;
  y -= m.top;
  return x >= 0 && y >= 0 && x < m.width && y < m.height && m.ink[static_cast<std::size_t>(y) * m.width + x];
}

// Whether ink of `b`, moved right by `shift`, touches ink of `a` (8-connected).
bool inkTouches(const InkMask& a, const InkMask& b, int shift) {
  // Each ink pixel of `b` looks for ink of `a` in the 3 x 3 pixels around it, so diagonal contact
  // counts.
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (!b.ink[static_cast<std::size_t>(y) * b.width + x]) continue;
      const int px = b.left + x + shift;
      const int py = b.top + y;
      // Columns further than one pixel outside the ink of `a` cannot touch it, which spares nine
      // lookups.
      if (px < a.inkLeft - 1 || px > a.inkRight + 1) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (inkAt(a, px + dx, py + dy)) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

SampleOutcome renderCharSample(FontFace& face, std::uint16_t code, bool vertical, int emPx, const Degradation& d,
                               SampleRecord& out) {
  const std::uint16_t codes[1] = {code};
  const std::vector<RunGlyph> run = shapeCodes(face, codes, vertical);
  if (run.empty() || run[0].glyph == 0) return SampleOutcome::NoGlyph;
  const int margin = sampleMargin(emPx);
  const double advance = std::max(run[0].advance * emPx, 1.0);
  // The picture is at least one em long: at 40 px a half-width character still gets 40 + 2 x 10 =
  // 60 pixels.
  const int along = static_cast<int>(std::ceil(std::max<double>(advance, emPx))) + 2 * margin;
  const int across = emPx + 2 * margin;
  const double ascent = face.ascender() * emPx;
  // Vertical text starts at the column's centre line and the top margin, horizontal text at the
  // left margin and the baseline. At 40 px with an ascender of 0.88 that baseline lies at 10 +
  // 35.2.
  const std::vector<PlacedChar> placed = vertical ? placeRun(face, run, emPx, true, margin + emPx / 2.0, margin, 0, 0)
                                                  : placeRun(face, run, emPx, false, margin, margin + ascent, 0, 0);
  const int width = vertical ? across : along;
  const int height = vertical ? along : across;

  const RenderedText r = renderPlaced(face, placed, emPx, width, height, d, false);
  out.code = code;
  out.flags = vertical ? kSampleVertical : 0;
  out.emPx = static_cast<std::uint16_t>(emPx);
  out.degradation = d;
  out.pairFirst = out.pairSecond = 0;
  return finishSample(r, 1, out);
}

SampleOutcome renderTouchingPair(FontFace& face, std::uint16_t first, std::uint16_t second, int emPx,
                                 int extraOverlapPx, const Degradation& d, SampleRecord& out) {
  const std::uint16_t codes[2] = {first, second};
  std::vector<RunGlyph> run = shapeCodes(face, codes, false);
  if (run.size() != 2 || run[0].glyph == 0 || run[1].glyph == 0) return SampleOutcome::NoGlyph;
  const double sx = scanScaleX(d), sy = scanScaleY(d);
  GlyphCoverage ga, gb;
  // The degradation holds thousandths of an em, renderGlyph takes ems: 20 becomes 0.02.
  const double widenX = d.emboldenX / 1000.0, widenY = d.emboldenY / 1000.0;
  if (!face.renderGlyph(run[0].glyph, emPx * sx, emPx * sy, 0, 0, ga, widenX, widenY) ||
      !face.renderGlyph(run[1].glyph, emPx * sx, emPx * sy, 0, 0, gb, widenX, widenY)) {
    return SampleOutcome::NoGlyph;
  }
  const InkMask a = inkMask(ga), b = inkMask(gb);
  if (a.inkRight < 0 || b.inkRight < 0) return SampleOutcome::NoInk;
  // Start one empty column apart and close in until the ink touches.
  int shift = a.inkRight - b.inkLeft + 2;
  // At this shift the last ink column of `b` has reached the first of `a`, so `b` has crossed it
  // entirely. The limit ends the search for glyphs that share no neighbouring rows, such as a high
  // and a low mark.
  const int limit = shift - (a.inkRight - a.inkLeft + 1) - (b.inkRight - b.inkLeft + 1);
  while (shift > limit && !inkTouches(a, b, shift)) --shift;
  // The overlap is given in pixels at emPx, the shift in scan pixels.
  shift -= static_cast<int>(std::lround(extraOverlapPx * sx));

  // Whole scan pixels for both origins, so the picture draws exactly the
  // contact found above.
  const int margin = static_cast<int>(std::ceil(sampleMargin(emPx) * std::max(sx, sy)));
  // Moves the origin right just enough for the leftmost bitmap to start at the margin: with
  // ga.left at -3 and gb.left + shift at 17 it adds 3.
  const int originX = margin + std::max({0, -ga.left, -(gb.left + shift)});
  const int originY = margin + std::max({0, -ga.top, -gb.top});
  const int right = originX + std::max(ga.left + ga.width, shift + gb.left + gb.width) + margin;
  const int bottom = originY + std::max(ga.top + ga.height, gb.top + gb.height) + margin;
  // Back from scan pixels to the emPx scale that placeRun and renderPlaced work in, rounded up so
  // no column is lost.
  const int width = static_cast<int>(std::ceil(right / sx));
  const int height = static_cast<int>(std::ceil(bottom / sy));
  std::vector<PlacedChar> placed = placeRun(face, run, emPx, false, originX / sx, originY / sy, 0, 0);
  // Replaces the position placeRun derived from the advance with the one found by contact.
  placed[1].originX = (originX + shift) / sx;

  const RenderedText r = renderPlaced(face, placed, emPx, width, height, d, false);
  out.code = kTouchingPairCode;
  out.flags = kSampleTouchingPair;
  out.emPx = static_cast<std::uint16_t>(emPx);
  out.degradation = d;
  out.pairFirst = first;
  out.pairSecond = second;
  return finishSample(r, 2, out);
}

}  // namespace quvel::dictbuild
