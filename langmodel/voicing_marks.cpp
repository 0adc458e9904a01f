#include "langmodel/voicing_marks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "langmodel/voicing_offers.h"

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
// Strokes wider than this share of the box's longer side (heavy or swollen
// print) join the marks to the body, so a corner without ink apart shows
// nothing.
constexpr float kThinStrokeShare = 0.13f;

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

}  // namespace

CornerMark cornerMarkOf(const PageBits& page, const CellRect& rect) {
  if (page.pixels == nullptr || rect.x1 < 0 || rect.y1 < 0 || rect.x2 >= page.width || rect.y2 >= page.height ||
      rect.x2 - rect.x1 + 1 < kSmallestBox || rect.y2 - rect.y1 + 1 < kSmallestBox)
    return CornerMark::Other;
  const BoxRuns box = boxRunsOf(page, rect);
  if (box.components.empty()) return CornerMark::Other;
  const float longest = static_cast<float>(std::max(box.w, box.h));
  int rings = 0, strokes = 0;
  for (std::size_t i = 0; i < box.components.size(); ++i) {
    const BoxComponent& c = box.components[i];
    const float cx = 0.5f * static_cast<float>(c.x1 + c.x2), cy = 0.5f * static_cast<float>(c.y1 + c.y2);
    if (cx < kCornerLeft * static_cast<float>(box.w - 1) || cy > kCornerBottom * static_cast<float>(box.h - 1))
      continue;
    if (static_cast<float>(std::max(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1)) > kMarkShare * longest) continue;
    if (componentEnclosesWhite(box, static_cast<int>(i))) ++rings;
    else ++strokes;
  }
  if (rings == 0 && strokes == 0) {
    // The widest stroke still thin: the largest whole width within the share.
    const int thinnest = static_cast<int>(std::floor(kThinStrokeShare * longest));
    return strokeWidthAtMost(box, thinnest) ? CornerMark::None : CornerMark::Other;
  }
  if (rings == 1 && strokes == 0) return CornerMark::Ring;
  if (rings == 0 && strokes == 2) return CornerMark::Ticks;
  return CornerMark::Other;
}

bool voicingMarkRefuses(std::uint16_t engineCode, std::uint16_t candidate, CornerMark mark) {
  if (mark == CornerMark::None) {
    // Only a plain reading speaks for a bare corner: an engine that read
    // a voiced form saw some mark there, which may be a ring it misread.
    if (!isPlainKana(engineCode)) return false;
    const std::array<std::uint16_t, 2> forms = voicingForms(engineCode);
    return candidate != 0 && (candidate == forms[0] || candidate == forms[1]);
  }
  if (mark == CornerMark::Ticks) {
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
  if (mark == CornerMark::Ring) {
    const std::uint16_t half = halfVoicedOf(engineCode);
    return half != 0 && engineCode == half && candidate != half && halfVoicedOf(candidate) == half;
  }
  return false;
}

}  // namespace quvel::langmodel
