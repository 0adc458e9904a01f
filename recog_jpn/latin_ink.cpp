// Ink rows of Latin letters and the line's Latin heights.

#include "recog_jpn/latin_ink.h"

#include <algorithm>
#include <vector>

#include "recog_jpn/code_classes.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {

using sj::capital;
using sj::small;

namespace {

// Latin boxes on either side whose bottoms give a letter's base line.
constexpr int kBaseNeighbours = 2;

// Small letters without ascender or descender whose shape no capital shares.
bool isXHeightReference(std::uint16_t c) {
  return codeOneOf(c, {small('a'), small('e'), small('m'), small('n'), small('r')});
}

// Letters as tall as the capitals that end on the base line: capitals
// (the size-only ones, J and Q aside), digits and the ascending small
// letters.
bool isCapitalReference(std::uint16_t c) {
  // P is left out too: it may stand for a p, whose ink runs from the small-letter height down past
  // the base line and so does not measure a capital.
  if (isCapitalCode(c)) return !isSizeOnlyCaseLetter(c) && c != capital('J') && c != capital('Q') && c != capital('P');
  if (isDigitCode(c)) return c != 0x824F;  // ０ reads for Ｏ and ｏ too
  return codeOneOf(c, {small('b'), small('d'), small('h'), small('k'), small('l')});
}

// Reorders `v`. An even count gives the upper of the two middle values, so {20, 22} gives 22; no
// values give 0, which LatinHeights takes as no such letter.
int median(std::vector<int>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

InkRows inkRowsIn(const BitPicture& page, int x1, int x2, int y1, int y2) {
  InkRows rows;
  // Callers may pass a band reaching past the picture, such as one column left of a stroke, so the
  // range is cut before any pixel is read.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, page.width - 1);
  y2 = std::min(y2, page.height - 1);
  if (page.empty() || x1 > x2 || y1 > y2) return rows;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (!page.black(x, y)) continue;
      // `rows` is empty only until the first inked row, so top is set once while bottom follows
      // each later one; blank rows in between stay inside the span.
      if (rows.empty()) rows.top = y;
      rows.bottom = y;
      break;
    }
  }
  return rows;
}

InkRows letterRowsIn(const BitPicture& page, int x1, int x2, int y1, int y2) {
  InkRows best, run;
  for (int y = std::max(y1, 0); y <= std::min(y2, page.height - 1); ++y) {
    if (inkRowsIn(page, x1, x2, y, y).empty()) {
      run = InkRows{};
      continue;
    }
    if (run.empty()) run.top = y;
    run.bottom = y;
    // Only a strictly taller run replaces the best, so the upper of two equal runs stays. Ink in
    // rows 3..4 and 7..15 gives 7..15.
    if (run.height() > best.height()) best = run;
  }
  return best;
}

InkRows letterInk(const BitPicture& page, const TextLine* line, const Recg* box) {
  const InkRows band =
      letterRowsIn(page, box->x1, box->x2, std::min(box->y1, line->y1), std::max(box->y2, line->y2));
  if (band.empty()) return band;
  // The columns a neighbour's box shares are its letter's as much as this one's.
  int x1 = box->x1, x2 = box->x2;
  // A neighbour trims only when it both starts and ends further out, so a box lying inside another
  // is not cut away. With the previous box ending at column 24, a box 22..30 is measured from 25.
  if (const Recg* p = box->prev; p != nullptr && p->x1 < box->x1 && p->x2 < box->x2) x1 = std::max(x1, p->x2 + 1);
  if (const Recg* n = box->next; n != nullptr && n->x2 > box->x2 && n->x1 > box->x1) x2 = std::min(x2, n->x1 - 1);
  // Neighbours meeting over a narrow box can leave no column of its own; the whole box is then
  // measured.
  if (x1 > x2) x1 = box->x1, x2 = box->x2;
  // Can still be empty when all the band's ink lies in the trimmed columns, so callers check for
  // it.
  return inkRowsIn(page, x1, x2, band.top, band.bottom);
}

bool isSizeOnlyCaseLetter(std::uint16_t c) {
  static constexpr char kLetters[] = "cosuvwxz";
  for (const char* l = kLetters; *l != 0; ++l)
    if (c == small(*l) || c == capital(static_cast<char>(*l - 'a' + 'A'))) return true;
  return false;
}

bool mayDescend(std::uint16_t c) {
  return codeOneOf(c, {small('g'), small('j'), small('p'), small('q'), small('y'), capital('J'), capital('Q'),
                       capital('P'), capital('Y')});
}

std::uint16_t otherCase(std::uint16_t c) {
  if (isCapitalCode(c)) return static_cast<std::uint16_t>(c + (small('a') - capital('A')));
  if (isSmallLetterCode(c)) return static_cast<std::uint16_t>(c - (small('a') - capital('A')));
  return c;
}

LatinHeights latinHeights(const BitPicture& page, const TextLine* line, const Recg* head) {
  std::vector<int> xs, caps;
  for (const Recg* b = head->next; b != head; b = b->next) {
    const std::uint16_t c = b->codes[0];
    const bool x = isXHeightReference(c), cap = isCapitalReference(c);
    if (!x && !cap) continue;
    const InkRows ink = letterInk(page, line, b);
    if (ink.empty()) continue;
    (x ? xs : caps).push_back(ink.height());
  }
  return {median(xs), median(caps)};
}

int baseLineAt(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* box) {
  std::vector<int> bottoms;
  for (Recg* Recg::*step : {&Recg::prev, &Recg::next}) {
    int seen = 0;
    // Stops at the first code that is neither Latin nor a digit. Letters that may descend still
    // count towards the two, so a side showing only g and p adds no bottom.
    for (const Recg* b = box->*step; b != head && seen < kBaseNeighbours && isLatinOrDigit(b->codes[0]);
         b = b->*step, ++seen) {
      if (mayDescend(b->codes[0])) continue;
      if (const InkRows ink = letterInk(page, line, b); !ink.empty()) bottoms.push_back(ink.bottom);
    }
  }
  // Row 0 is a valid base line, hence a negative value for none.
  if (bottoms.empty()) return -1;
  std::nth_element(bottoms.begin(), bottoms.begin() + static_cast<std::ptrdiff_t>(bottoms.size() / 2), bottoms.end());
  return bottoms[bottoms.size() / 2];
}

}  // namespace quvel::kestrun
