/*
 * Judges a horizontal area by reading its roughly square, character-sized components and taking
 * the share of digits and Latin letters among the readings that count. readPass filters the list
 * with a size window and hands each reading to countReading, which sorts it into ScriptCounts.
 * judgeEuropeanByRecog runs a strict pass first and a wider one only when a long list gave few
 * readings.
 */
#include "engine/layout/regions/european_judgement.h"

#include <algorithm>

#include "engine/layout/regions/box_recognition.h"

namespace {

constexpr std::uint16_t kMaxCountedDistance = 1300;
constexpr std::uint16_t kLatinSecondDistance = 800;
constexpr std::int32_t kFewReadings = 30;
constexpr std::int32_t kManyComponents = 200;
constexpr std::int32_t kLeastReadings = 5;
constexpr double kEuropeanShare = 0.8;

bool isSymbol(std::uint16_t c) { return c >= 0x8140 && c <= 0x81FF; }
// Full-width 0, O and o: read alike in every script.
bool isAmbiguousRound(std::uint16_t c) { return c == 0x824F || c == 0x826E || c == 0x828F; }
bool isKanaKanji(std::uint16_t c) {
  return (c >= 0x889F && c <= 0x9872) || (c >= 0x989F && c <= 0xEA9E) || (c >= 0x829F && c <= 0x82F1) ||
         (c >= 0x8340 && c <= 0x8394);
}

// The component sizes a pass reads, in percent of the character size and
// of the height.
struct PassWindow {
  std::int32_t minPercent;      // of cw and ch, exclusive
  std::int32_t widthPercent;    // w x 100 >= h x widthPercent
  std::int32_t heightPercent;   // h x heightPercent >= w x 100
};
constexpr PassWindow kPass1{90, 90, 120};
constexpr PassWindow kPass2{80, 80, 125};

bool isRead(const Outline& o, const LayoutState& state, const PassWindow& window) {
  const std::int64_t w = o.x2 - o.x1 + 1, h = o.y2 - o.y1 + 1;
  const std::int64_t cw = state.charWidth, ch = state.charHeight;
  const std::int64_t areaW = state.areaRect.x2 - state.areaRect.x1 + 1;
  const std::int64_t areaH = state.areaRect.y2 - state.areaRect.y1 + 1;
  // With a character size of 40 x 40, a large area and a height of 40, pass 1 reads widths 37 to
  // 48: the size test needs more than 36, and the shape test ends at 120 % of the height.
  return cw * window.minPercent / 100 < w && w < std::min(cw * 250 / 100, areaW) &&
         ch * window.minPercent / 100 < h && h < std::min(ch * 250 / 100, areaH) && w * 100 >= h * window.widthPercent &&
         h * window.heightPercent >= w * 100;
}

// Reads the components of one pass; false on a recogniser failure.
bool readPass(const LayoutState& state, const PassWindow& window, ScriptCounts& counts) {
  const RecognitionPort& recognition = recognitionOf(state);
  for (const Outline* o = state.outlines->next; o != state.outlines; o = o->next) {
    if (!isRead(*o, state, window)) continue;
    Recg box{};
    initRecg(&box);
    box.x1 = o->x1, box.y1 = o->y1, box.x2 = o->x2, box.y2 = o->y2;
    recognition.setMixedGrade(2);
    if (recognition.setCharKind(0, 0) < 1 || recognition.setCharZoom(2) < 1) return false;
    // One failed reading ends the whole judgement with 0, whatever was counted before.
    if (recognizeBoxByMode(recognition, state.image, &box) < 1) return false;
    countReading(box, counts);
  }
  return true;
}

}  // namespace

void countReading(const Recg& box, ScriptCounts& counts) {
  if (box.candidateCount < 1 || box.distances[0] > kMaxCountedDistance || box.flags[0] == 1) return;
  const std::uint16_t c1 = box.codes[0];
  const bool hasSecond = box.candidateCount >= 2;
  // Must come before the Latin and digit tests, since these round codes lie in the full-width
  // Latin and digit ranges and would be counted there.
  if (isSymbol(c1) || isAmbiguousRound(c1)) return;
  // A close Latin second choice outweighs a digit or kanji in first place: at distance 799 the
  // reading counts as Latin, at 800 the first code decides.
  if (isFullWidthLatin(c1) || (hasSecond && isFullWidthLatin(box.codes[1]) && box.distances[1] < kLatinSecondDistance)) {
    ++counts.latin;
  } else if (isFullWidthDigit(c1)) {
    ++counts.digit;
  } else if (isKanaKanji(c1)) {
    ++counts.kanaKanji;
  }
}

int judgeEuropeanByRecog(LayoutState& state) {
  if (numberOfOutline(state.outlines) < 2) return 0;
  ScriptCounts counts;
  if (!readPass(state, kPass1, counts)) return 0;
  if (counts.total() < kFewReadings && numberOfOutline(state.outlines) > kManyComponents) {
    // The wider window admits everything pass 1 read, so keeping the old counts would count those
    // components twice.
    counts = ScriptCounts{};
    if (!readPass(state, kPass2, counts)) return 0;
  }
  const std::int32_t total = counts.total();
  // The minimum is tested first and so also prevents a division by zero. Four digits or letters
  // out of 5 readings give exactly 0.8 and pass; 7 of 9 do not.
  return total >= kLeastReadings && static_cast<double>(counts.digit + counts.latin) / total >= kEuropeanShare ? 1 : 0;
}
