#include "langmodel/voicing_marks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "langmodel/voicing_offers.h"
#include "recog_jpn/mark_shape.h"

namespace quvel::langmodel {

namespace {

// The corner: the right part of the box from this share of its width, the
// upper part to this share of its height (where a component's centre must
// lie).
constexpr float kCornerLeft = 0.55f, kCornerBottom = 0.4f;
// A mark's longer side is at most this share of the box's longer side.
constexpr float kMarkShare = 0.4f;
// Boxes smaller than this (pixels either way) are not judged.
constexpr int kSmallestBox = 8;
// A broken ring's pieces together span a box at most this many times as
// long as it is wide (either way), and at least this many pixels each way.
constexpr float kRingAspect = 1.7f;
constexpr int kSmallestRing = 4;
// A broken ring's ink lies between these distances from the middle of its
// bounds, in halves of the bounds' width and height.
constexpr float kRingInner = 0.5f, kRingOuter = 1.1f;
// Of the eight directions from the middle a broken ring's ink covers at
// least this many, and it reaches within this share of a turn of the
// diagonal from upper left to lower right.
constexpr int kRingSectors = 4;
constexpr float kDiagonalReach = 0.04f;

// Strokes wider than this share of the box's longer side (heavy or swollen
// print) join the marks to the body, so a corner without ink apart shows
// nothing.
constexpr float kThinStrokeShare = 0.13f;

constexpr std::uint16_t kFirstKatakana = 0x8340;  // ァ

// Components of fewer black pixels than the box's longer side squared over
// kSpeckAreaDivisor, or than kSpeckPixelsMin, may be specks of the paper
// as well as bits of a mark: a corner holding only such beside heavy
// strokes is looked at for a ring's hollow (a noisy scan scatters specks
// around heavy strokes).
constexpr int kSpeckAreaDivisor = 300;
constexpr int kSpeckPixelsMin = 3;

// A ring's hollow, one pocket of white, covers at least its span squared
// over this. Where the two strokes of ゛ touch they close single pixels
// of white between them, strung along the slant, which make no ring.
constexpr int kHollowShareDivisor = 50;

// Whether component `k` of `box` is a ring around a hollow.
bool componentIsRing(const BoxRuns& box, int k) {
  const BoxComponent& c = box.components[static_cast<std::size_t>(k)];
  const int side = std::max(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1);
  const int hollow = componentHollowPixels(box, k);
  return hollow > 0 && kHollowShareDivisor * hollow >= side * side;
}

// The half-voiced form of a kana of the は row in any of its three forms
// (plain, voiced and half-voiced codes follow one another), or 0.
std::uint16_t halfVoicedOf(std::uint16_t code) {
  if (voicingForms(code)[1] != 0) return voicingForms(code)[1];
  const auto plainBefore = [](std::uint16_t c, std::uint16_t back) {
    return c > back && voicingForms(static_cast<std::uint16_t>(c - back))[1] == c - back + 2;
  };
  if (plainBefore(code, 1)) return static_cast<std::uint16_t>(code + 1);
  if (plainBefore(code, 2)) return code;
  return 0;
}

// Whether `code` is the plain form of a kana with voiced forms (not
// itself a voiced form: a voiced kana follows its plain form).
bool isPlainKana(std::uint16_t code) {
  return voicingForms(code)[0] != 0 && (code == 0 || voicingForms(static_cast<std::uint16_t>(code - 1))[0] != code);
}

// The black pixels of component `k` of `box`.
int componentPixels(const BoxRuns& box, int k) {
  int pixels = 0;
  for (std::size_t i = 0; i < box.runs.size(); ++i)
    if (box.componentOfRun[i] == k) pixels += box.runs[i].to - box.runs[i].from + 1;
  return pixels;
}

// A ring that heavy print joined to the body still shows its hollow: a
// pocket of white the box's border cannot reach (4-connected), whose
// middle lies right of kHollowLeft of the box's width and whose lowest row
// lies within kHollowBottom of its height (゜ stands at the top of the
// right edge; the pocket between ゛ and a stem lies further in, those
// between a letter's strokes lower down), of at least the box's longer side squared
// over kHollowAreaDivisor pixels, at most that side over kHollowSideDivisor
// either way, no more than kHollowAspect times as long as wide and filling
// at least kHollowFillTenths of its bounds. The slit that ゛'s two strokes
// leave where they meet each other and the body is thin and slanted; the
// pocket that ゛ joined to ホ's bar and stem closes is wider and tapers.
constexpr float kHollowLeft = 0.7f, kHollowBottom = 0.3f;
constexpr int kHollowAreaDivisor = 200;
constexpr int kHollowSideDivisor = 7;
constexpr int kHollowAspect = 2;
constexpr int kHollowFillTenths = 6;

bool boxPixelBlack(const BoxRuns& box, int x, int y) {
  const std::uint64_t word = box.rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.words) +
                                      static_cast<std::size_t>(x / 64)];
  return ((word >> (63 - x % 64)) & 1u) != 0;
}

// Whether the box's white pixels hold a ring's hollow in the corner.
bool cornerHoldsHollow(const BoxRuns& box) {
  const int w = box.w, h = box.h, longest = std::max(w, h);
  // 0 white not yet reached, 1 black, 2 reached from the border, 3 a pocket already measured.
  std::vector<char> cell(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (boxPixelBlack(box, x, y)) cell[at(x, y)] = 1;
  // Floods the white reachable from (x, y) with `mark`; the pocket's bounds and size.
  const auto flood = [&](int x, int y, char mark, BoxComponent& bounds) {
    std::vector<std::pair<int, int>> stack{{x, y}};
    cell[at(x, y)] = mark;
    bounds = {x, y, x, y};
    int count = 0;
    while (!stack.empty()) {
      const auto [px, py] = stack.back();
      stack.pop_back();
      ++count;
      bounds.x1 = std::min(bounds.x1, px), bounds.y1 = std::min(bounds.y1, py);
      bounds.x2 = std::max(bounds.x2, px), bounds.y2 = std::max(bounds.y2, py);
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& s : steps) {
        const int nx = px + s[0], ny = py + s[1];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || cell[at(nx, ny)] != 0) continue;
        cell[at(nx, ny)] = mark;
        stack.push_back({nx, ny});
      }
    }
    return count;
  };
  BoxComponent bounds;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && cell[at(x, y)] == 0) flood(x, y, 2, bounds);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (cell[at(x, y)] != 0) continue;
      const int count = flood(x, y, 3, bounds);
      const int bw = bounds.x2 - bounds.x1 + 1, bh = bounds.y2 - bounds.y1 + 1;
      const float cx = 0.5f * static_cast<float>(bounds.x1 + bounds.x2);
      if (cx < kHollowLeft * static_cast<float>(w - 1)) continue;
      if (static_cast<float>(bounds.y2) > kHollowBottom * static_cast<float>(h - 1)) continue;
      if (kHollowAreaDivisor * count < longest * longest) continue;
      if (kHollowSideDivisor * std::max(bw, bh) > longest) continue;
      if (std::max(bw, bh) > kHollowAspect * std::min(bw, bh) || 10 * count < kHollowFillTenths * bw * bh) continue;
      return true;
    }
  return false;
}

// The bounds of the pieces `pieces` of `box` together.
BoxComponent unionOf(const BoxRuns& box, const std::vector<int>& pieces) {
  BoxComponent u = box.components[static_cast<std::size_t>(pieces.front())];
  for (const int k : pieces) {
    const BoxComponent& c = box.components[static_cast<std::size_t>(k)];
    u.x1 = std::min(u.x1, c.x1), u.y1 = std::min(u.y1, c.y1);
    u.x2 = std::max(u.x2, c.x2), u.y2 = std::max(u.y2, c.y2);
  }
  return u;
}

// Whether the pieces `pieces` of `box` are the arcs of a ring broken by
// light print: together no larger than one mark and about as wide as tall,
// their ink on the ellipse their bounds enclose (none in its middle, none
// in the bounds' corners), around half of it or more, and some of it on
// the diagonal from upper left to lower right. The two strokes of ゛ also
// lie on such an ellipse, above right and below left of its middle, but
// both slant along that diagonal, so neither reaches it; a lone speck
// covers one side only.
bool piecesRingAround(const BoxRuns& box, const std::vector<int>& pieces) {
  if (pieces.empty()) return false;
  const BoxComponent u = unionOf(box, pieces);
  const int w = u.x2 - u.x1 + 1, h = u.y2 - u.y1 + 1;
  if (w < kSmallestRing || h < kSmallestRing) return false;
  if (static_cast<float>(std::max(w, h)) > kMarkShare * static_cast<float>(std::max(box.w, box.h))) return false;
  if (static_cast<float>(std::max(w, h)) > kRingAspect * static_cast<float>(std::min(w, h))) return false;
  const float cx = 0.5f * static_cast<float>(u.x1 + u.x2), cy = 0.5f * static_cast<float>(u.y1 + u.y2);
  const float rx = 0.5f * static_cast<float>(w), ry = 0.5f * static_cast<float>(h);
  unsigned sectors = 0;
  bool onDiagonal = false;
  for (int i = box.rowStart[static_cast<std::size_t>(u.y1)]; i < box.rowStart[static_cast<std::size_t>(u.y2) + 1]; ++i) {
    const BoxRun& run = box.runs[static_cast<std::size_t>(i)];
    if (run.to < u.x1 || run.from > u.x2) continue;
    const int piece = box.componentOfRun[static_cast<std::size_t>(i)];
    const bool own = std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
    const float dy = (static_cast<float>(run.y) - cy) / ry;
    for (int x = std::max(run.from, u.x1); x <= std::min(run.to, u.x2); ++x) {
      const float dx = (static_cast<float>(x) - cx) / rx;
      const float d2 = dx * dx + dy * dy;
      if (d2 < kRingInner * kRingInner) return false;
      if (!own) continue;
      if (d2 > kRingOuter * kRingOuter) return false;
      // Angle from the middle, 0 to the right, growing downwards.
      const float turns = std::atan2(dy, dx) / (2.0f * std::numbers::pi_v<float>);
      const float a = turns < 0 ? turns + 1.0f : turns;
      sectors |= 1u << (static_cast<int>(std::lround(a * 8.0f)) % 8);
      const float fromDiagonal = std::min(std::abs(a - 0.125f), std::abs(a - 0.625f));
      onDiagonal |= fromDiagonal <= kDiagonalReach;
    }
  }
  return onDiagonal && std::popcount(sectors) >= kRingSectors;
}

}  // namespace

CornerMark cornerMarkOf(const PageBits& page, const CellRect& rect) {
  if (page.pixels == nullptr || rect.x1 < 0 || rect.y1 < 0 || rect.x2 >= page.width || rect.y2 >= page.height ||
      rect.x2 - rect.x1 + 1 < kSmallestBox || rect.y2 - rect.y1 + 1 < kSmallestBox)
    return CornerMark::Other;
  const BoxRuns box = boxRunsOf(page, rect);
  if (box.components.empty()) return CornerMark::Other;
  const float longest = static_cast<float>(std::max(box.w, box.h));
  const int longestSide = std::max(box.w, box.h);
  const int speckPixels = std::max(kSpeckPixelsMin, longestSide * longestSide / kSpeckAreaDivisor);
  int rings = 0, strokes = 0, specks = 0;
  std::vector<int> pieces;
  for (std::size_t i = 0; i < box.components.size(); ++i) {
    const BoxComponent& c = box.components[i];
    const float cx = 0.5f * static_cast<float>(c.x1 + c.x2), cy = 0.5f * static_cast<float>(c.y1 + c.y2);
    if (cx < kCornerLeft * static_cast<float>(box.w - 1) || cy > kCornerBottom * static_cast<float>(box.h - 1))
      continue;
    if (static_cast<float>(std::max(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1)) > kMarkShare * longest) continue;
    if (componentIsRing(box, static_cast<int>(i))) ++rings;
    else ++strokes;
    if (componentPixels(box, static_cast<int>(i)) < speckPixels) ++specks;
    pieces.push_back(static_cast<int>(i));
  }
  if (specks == rings + strokes) {
    // The widest stroke still thin: the largest whole width within the share.
    const bool thin = strokeWidthAtMost(box, static_cast<int>(std::floor(kThinStrokeShare * longest)));
    // Only specks or nothing apart from heavy strokes: a ring joined to
    // the body still shows its hollow.
    if (!thin && cornerHoldsHollow(box)) return CornerMark::Ring;
    if (rings == 0 && strokes == 0) return thin ? CornerMark::None : CornerMark::Swallowed;
  }
  if (rings == 1 && strokes == 0) return CornerMark::Ring;
  if (rings == 0 && strokes == 1 && specks == 0) {
    // One solid piece: a ring that the print filled (mark_shape.h).
    const BoxComponent& c = box.components[static_cast<std::size_t>(pieces.front())];
    const int pixels = componentPixels(box, pieces.front());
    if (kestrun::markIsFilledLens(1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1, pixels, longestSide))
      return CornerMark::FilledRing;
  }
  if (rings == 0 && piecesRingAround(box, pieces)) return CornerMark::BrokenRing;
  if (rings == 0 && strokes == 2) return CornerMark::Ticks;
  return CornerMark::Other;
}

bool voicingMarkRefuses(std::uint16_t engineCode, std::uint16_t candidate, CornerMark mark) {
  if (mark == CornerMark::None) {
    // A katakana ゜ reading over a bare corner keeps it against the plain
    // form: light print breaks the thin ring off, so the bare corner says
    // nothing against it, and the box's nearness to the plain form is
    // only the ring it lost. (The voiced form stays open: heavy print
    // joins ゛ to the body, and the engine reads that as ゜ too. Hiragana
    // ぱ..ぽ are rare beside は and へ, common particles, so there a ゜
    // reading over a bare corner is as likely a misread plain kana.)
    if (const std::uint16_t half = halfVoicedOf(engineCode); half != 0 && half == engineCode)
      return engineCode >= kFirstKatakana && candidate != half && isPlainKana(candidate) &&
             halfVoicedOf(candidate) == half;
    // Otherwise only a plain reading speaks for a bare corner: an engine
    // that read a voiced form saw some mark there, which may be a ring it
    // misread.
    if (!isPlainKana(engineCode)) return false;
    const std::array<std::uint16_t, 2> forms = voicingForms(engineCode);
    return candidate != 0 && (candidate == forms[0] || candidate == forms[1]);
  }
  if (mark == CornerMark::Ticks) {
    // A half-voiced reading whose ring broke into two arcs: the corner
    // holds a mark either way, so the plain form is ruled out.
    if (const std::uint16_t half = halfVoicedOf(engineCode); half != 0 && half == engineCode)
      return candidate != half && isPlainKana(candidate) && halfVoicedOf(candidate) == half;
    // The engine's voiced reading keeps its ticks against the plain and
    // half-voiced forms.
    // (A voiced kana follows its plain form; パ follows バ, which is no
    // plain form.)
    if (engineCode < 2) return false;
    const auto plain = static_cast<std::uint16_t>(engineCode - 1);
    const std::array<std::uint16_t, 2> plainForms = voicingForms(plain);
    if (plainForms[0] != engineCode || voicingForms(static_cast<std::uint16_t>(plain - 1))[0] == plain) return false;
    return candidate == engineCode - 1 || (plainForms[1] != 0 && candidate == plainForms[1]);
  }
  if (mark == CornerMark::FilledRing) {
    // Beside a reading of パ or ペ the solid piece is the filled ring and
    // ゛ is ruled out; beside other readings it may be ゛ run together.
    const std::uint16_t half = halfVoicedOf(engineCode);
    return kestrun::markStandsClear(engineCode) && engineCode == half && candidate == half - 1;
  }
  if (mark == CornerMark::Ring || mark == CornerMark::BrokenRing) {
    // A ring, whole or broken, speaks against the plain and voiced forms
    // of the は row: against both where the engine read the ring's form,
    // against the one the engine did not read where it read the other
    // (ringFormOf offers the ring's form there).
    const std::uint16_t half = halfVoicedOf(engineCode);
    if (half == 0 || candidate == half || candidate == engineCode) return false;
    return halfVoicedOf(candidate) == half;
  }
  return false;
}

std::uint16_t ringFormOf(std::uint16_t engineCode, CornerMark mark) {
  const std::uint16_t half = halfVoicedOf(engineCode);
  if (mark == CornerMark::FilledRing) return kestrun::markStandsClear(engineCode) && half != engineCode ? half : 0;
  if (mark != CornerMark::Ring && mark != CornerMark::BrokenRing) return 0;
  return half == engineCode ? 0 : half;
}

std::uint16_t swallowedMarkTwin(std::uint16_t engineCode) {
  const std::uint16_t half = halfVoicedOf(engineCode);
  if (engineCode < kFirstKatakana || half == 0 || isPlainKana(engineCode)) return 0;
  // The voiced form comes right before the half-voiced one.
  return half == engineCode ? static_cast<std::uint16_t>(half - 1) : half;
}

}  // namespace quvel::langmodel
