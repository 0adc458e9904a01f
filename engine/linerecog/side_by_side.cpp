// Two half-width characters side by side in a vertical line.

#include "engine/linerecog/side_by_side.h"

#include <algorithm>
#include <utility>

#include "engine/imageprep/bit_blocks.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/piece_makers.h"
#include "engine/linerecog/piece_splice.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "platform/alloc/alloc_array.h"
#include "platform/brennick/box_measures.h"
#include "platform/brennick/candidates.h"

namespace {

constexpr int kTallTenths = 12;            // boxes shorter than 1.2 x stdHeight
constexpr int kSizePercent = 30;           // size test of the box
constexpr int kDigitSearch = 3;            // candidates looked at for a digit
constexpr std::uint16_t kLatinI = 0x8268;  // Ｉ
constexpr std::uint16_t kLatinL = 0x828C;  // ｌ
constexpr std::uint16_t kDigitOne = 0x8250;

bool readsAsDigit(std::uint16_t c) { return isFullWidthDigitCode(c) || c == kLatinI || c == kLatinL; }

bool isCandidate(const Recg& g, const TextLine& line) {
  const int h = boxHeight(g), s = line.stdHeight;
  if (h * 10 >= s * kTallTenths || h <= s / 2) return false;
  return firstDistance(g) >= line.goodDistance || chkCharHSize(&g, &line, kSizePercent) == 0;
}

// The columns of the box's halves: left x1..leftEnd, right rightStart..x2.
struct Halves {
  int leftEnd = 0;
  int rightStart = 0;
};

// Finds the white run inside the box. False when there is none, when a
// black column lies inside it, or when a half holds no ink.
int findHalves(const Recg& g, const CPICT_INFO* image, Halves* h, bool* found) {
  *found = false;
  const int n = boxWidth(g);
  if (n < 3) return 1;
  quvel::alloc::AllocArray<std::int32_t> counts;
  if (!counts.allocate(n)) return kBitCountNoMemory;
  const quvel::Rect r{g.x1, g.y1, g.x2, g.y2};
  countBlackByColumn(counts.data(), image, &r);
  int first = -1, last = -1;
  for (int j = 1; j < n && first < 0; ++j) {
    if (counts[j] == 0) first = j;
  }
  for (int j = n - 2; j >= 0 && last < 0; --j) {
    if (counts[j] == 0) last = j;
  }
  if (first < 0 || last < first) return 1;
  for (int j = first; j <= last; ++j) {
    if (counts[j] != 0) return 1;
  }
  // Halves without ink would read as blank boxes: such a box is not a pair.
  bool leftInk = false, rightInk = false;
  for (int j = 0; j < first; ++j) leftInk = leftInk || counts[j] != 0;
  for (int j = last + 1; j < n; ++j) rightInk = rightInk || counts[j] != 0;
  if (!leftInk || !rightInk) return 1;
  h->leftEnd = g.x1 + first - 1;
  h->rightStart = g.x1 + last + 1;
  *found = true;
  return 1;
}

// The place among the first three candidates of a digit, Ｉ or ｌ; -1 when none.
int digitCandidate(const Recg& part) {
  const int count = std::min<int>(part.candidateCount, kDigitSearch);
  for (int i = 0; i < count; ++i) {
    if (readsAsDigit(part.codes[i])) return i;
  }
  return -1;
}

// Moves candidate i to the first place (code, distance and flag byte
// change places with the first), then reads Ｉ and ｌ as １.
void makeDigitFirst(Recg* part, int i) {
  std::swap(part->codes[0], part->codes[i]);
  std::swap(part->distances[0], part->distances[i]);
  std::swap(part->flags[0], part->flags[i]);
  if (part->codes[0] == kLatinI || part->codes[0] == kLatinL) (void)setcode2cand(part, kDigitOne);
}

// Tries one box; *resume is the box after which the walk goes on.
int splitOneBox(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, Recg* g, Recg** resume) {
  *resume = g;
  Halves h;
  bool found = false;
  if (const int r = findHalves(*g, image, &h, &found); r < 1 || !found) return r;
  Recg left{}, right{};
  int r = recognizeTrimmedBox(recognition, image, line, {g->x1, g->y1, h.leftEnd, g->y2}, PieceTrim::kRows,
                              kRecgDirectionVerticalHalf, true, &left);
  if (r < 1) return r;
  r = recognizeTrimmedBox(recognition, image, line, {h.rightStart, g->y1, g->x2, g->y2}, PieceTrim::kRows,
                          kRecgDirectionVerticalHalf, true, &right);
  if (r < 1) return r;
  const int li = digitCandidate(left), ri = digitCandidate(right);
  if (li < 0 || ri < 0) return 1;
  makeDigitFirst(&left, li);
  makeDigitFirst(&right, ri);
  OwnedPieces pieces;
  if ((r = appendPieceCopy(left, &pieces.list, kSegSideHalf)) < 1 ||
      (r = appendPieceCopy(right, &pieces.list, kSegSideHalf)) < 1)
    return r;
  *resume = replaceRecgByCandidateV(g, &pieces.list, line->recg);
  return 1;
}

}  // namespace

int splitSideBySide(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  if (line == nullptr || line->recg == nullptr || image == nullptr || image->pixels == nullptr) return 1;
  Recg* head = line->recg;
  resetHighKinds(head);
  return splitWantedBoxes(
      head, [&](const Recg& b) { return isPlainBox(b) && isCandidate(b, *line); },
      [&](Recg* b, Recg** resume) { return splitOneBox(recognition, line, image, b, resume); });
}
