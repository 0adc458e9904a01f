// Line size statistics and the centre-line fit.

#include "recog_jpn/line_size_statistics.h"

#include <algorithm>
#include <cmath>

#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/code_classes.h"

namespace quvel::kestrun {
namespace {

// Kana whose small and full-size forms share a shape.
bool isUnsureKana(std::uint16_t c) {
  return codeIn(c, 0x829F, 0x82A8) || c == 0x82C1 || c == 0x82C2 || codeIn(c, 0x82E1, 0x82E6) ||
         codeIn(c, 0x8340, 0x8349) || c == 0x8362 || c == 0x8363 || codeIn(c, 0x8383, 0x8388);
}

// Voiced and half-voiced kana: their marks make them taller in horizontal lines.
bool isVoicedKana(std::uint16_t c) {
  return codeOneOf(c, {0x82AA, 0x82AC, 0x82AE, 0x82B0, 0x82B2, 0x82B4, 0x82B6, 0x82B8, 0x82BA, 0x82BC, 0x82BE,
                       0x82C0, 0x82C3, 0x82C5, 0x82C7, 0x82CE, 0x82D1, 0x82D4, 0x82D7, 0x82DA, 0x82CF, 0x82D2,
                       0x82D5, 0x82D8, 0x82DB, 0x834B, 0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359,
                       0x835B, 0x835D, 0x835F, 0x8361, 0x8364, 0x8366, 0x8368, 0x836F, 0x8372, 0x8375, 0x8378,
                       0x837B, 0x8370, 0x8373, 0x8376, 0x8379, 0x837C});
}

// Kana narrower than the column in vertical lines: く ぐ こ ご し じ ま も ら り る を ト ド ミ リ ヲ.
bool isNarrowKana(std::uint16_t c) {
  return codeOneOf(c, {0x82AD, 0x82AE, 0x82B1, 0x82B2, 0x82B5, 0x82B6, 0x82DC, 0x82E0, 0x82E7, 0x82E8, 0x82E9,
                       0x82F0, 0x8367, 0x8368, 0x837E, 0x838A, 0x8392});
}

// Ａ Ｂ Ｄ Ｅ Ｆ Ｇ Ｈ Ｊ Ｋ Ｌ Ｍ Ｎ Ｑ Ｒ Ｔ Ｙ ｂ ｄ ｆ ｈ ｋ
bool isFullHeightLatin(std::uint16_t c) {
  return codeOneOf(c, {0x8260, 0x8261, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8269, 0x826A, 0x826B, 0x826C,
                       0x826D, 0x8270, 0x8271, 0x8273, 0x8278, 0x8282, 0x8284, 0x8286, 0x8288, 0x828B});
}

// Ｃ ｃ Ｏ ｏ Ｐ ｐ Ｓ ｓ Ｖ ｖ Ｗ ｗ Ｘ ｘ Ｚ ｚ: one shape for both cases.
bool isCaseAlikeLatin(std::uint16_t c) {
  return codeOneOf(c, {0x8262, 0x8283, 0x826E, 0x828F, 0x826F, 0x8290, 0x8272, 0x8293, 0x8275, 0x8296, 0x8276,
                       0x8297, 0x8277, 0x8298, 0x8279, 0x829A});
}

bool isFullSize(std::uint16_t c, bool vertical) {
  if (isKanjiCode(c)) return true;
  if (isKanaCode(c)) return !isUnsureKana(c) && !(vertical ? isNarrowKana(c) : isVoicedKana(c));
  if (vertical) return false;
  return isFullHeightLatin(c) || codeIn(c, 0x824F, 0x8257);  // ０ to ８
}

// The height a small letter without ascender tells: ａ ｅ ｍ ｎ ｒ their
// height, ｂ ｄ ｆ ｈ ｉ ｊ ｋ ｑ ｔ ｙ 0.9 of it, others nothing (-1).
double smallLetterHeightOf(std::uint16_t c, int h) {
  if (codeOneOf(c, {0x8281, 0x8285, 0x828D, 0x828E, 0x8292})) return h;
  if (codeOneOf(c, {0x8282, 0x8284, 0x8286, 0x8288, 0x8289, 0x828A, 0x828B, 0x8291, 0x8294, 0x8299})) return 0.9 * h;
  return -1;
}

int widthOf(const Recg& b) { return b.x2 - b.x1 + 1; }
int heightOf(const Recg& b) { return b.y2 - b.y1 + 1; }

bool isReliable(const Recg& b) {
  return static_cast<std::int16_t>(b.distances[0]) < kReliableDistance && b.segKind != kSegMergeAlternative &&
         b.segKind != 5;
}

bool isStandardSize(const Recg& b) {
  const double w = widthOf(b), h = heightOf(b), sw = rcg__.stdWidth, sh = rcg__.stdHeight;
  return (w > 0.8 * sw && w < 1.3 * sw) || (h > 0.8 * sh && h < 1.3 * sh);
}

// Calls visit on the reliable boxes from `box` to the end of the list, the
// last one first.
template <class Visit>
void walkReliableBoxes(const Recg* boxList, const Recg* box, Visit visit) {
  if (boxList == nullptr || box == nullptr || box == boxList) return;
  for (const Recg* b = boxList->prev; b != nullptr && b != boxList; b = b->prev) {
    if (isReliable(*b)) visit(*b);
    if (b == box) break;
  }
}

void raise(std::int16_t& value, double to) { value = std::max<std::int16_t>(value, static_cast<std::int16_t>(to)); }

void countOneBox(const Recg& b, bool vertical, LineSizeClasses& count) {
  const std::uint16_t k = b.codes[0];
  const int w = widthOf(b), h = heightOf(b);
  if (isLatinOrDigit(k)) ++count.latinCount;
  if (isJapaneseCode(k)) ++count.japaneseCount;
  const bool fullSize = isFullSize(k, vertical);
  const bool classified =
      fullSize || isCaseAlikeLatin(k) || (vertical && (isFullHeightLatin(k) || isDigitCode(k)));
  if (fullSize && isStandardSize(b)) ++count.fitCount;
  if (classified) {
    if (isLatinOrDigit(k)) raise(count.capitalHeight, h);
    if (isKanaCode(k)) {
      ++count.kanaCount;
      raise(count.kanaHeight, h);
      raise(count.kanaWidth, w);
    }
  } else if (isLatinCode(k)) {
    const double small = smallLetterHeightOf(k, h);
    if (small >= 0)
      count.smallLetterHeight = std::min<std::int16_t>(count.smallLetterHeight, static_cast<std::int16_t>(small));
  }
}

// A capital height that the few Latin boxes of the line cannot
// tell becomes the standard height; small letters as tall as capitals are
// not believed.
void repairCapitalHeight(LineSizeClasses& c) {
  const double stdH = rcg__.stdHeight;
  if (c.latinCount < 3 && c.capitalHeight > 0 && c.capitalHeight < 0.7 * stdH)
    c.capitalHeight = static_cast<std::int16_t>(stdH);
  if (0.8 * c.capitalHeight < c.smallLetterHeight) {
    if (c.smallLetterHeight <= 0.8 * stdH)
      c.capitalHeight = static_cast<std::int16_t>(1.2 * c.capitalHeight);
    else
      c.smallLetterHeight = 0;
  }
}

// A kana height that fewer than three kana of a line without a centre
// line tell is not believed below the standard height: in a short table
// cell a single の can stand for the whole line and make every small kana
// look full-size.
void repairKanaHeight(LineSizeClasses& c) {
  const double stdH = rcg__.stdHeight;
  if (c.fitCount < 3 && c.kanaCount < 3 && c.kanaHeight > 0 && c.kanaHeight < stdH)
    c.kanaHeight = static_cast<std::int16_t>(stdH);
}

// The mean box size over every box of the list, without the
// narrowest and widest (lowest and tallest) box when there are more than 5.
// The sums are 16-bit, as the statistics have always been kept.
void setMeanBoxSize(const Recg* boxList) {
  int n = 0;
  std::int16_t sumW = 0, sumH = 0;
  int minW = 0, maxW = 0, minH = 0, maxH = 0;
  if (boxList != nullptr) {
    for (const Recg* b = boxList->next; b != nullptr && b != boxList; b = b->next) {
      const int w = widthOf(*b), h = heightOf(*b);
      if (n == 0) minW = maxW = w, minH = maxH = h;
      minW = std::min(minW, w), maxW = std::max(maxW, w), minH = std::min(minH, h), maxH = std::max(maxH, h);
      sumW = static_cast<std::int16_t>(sumW + w);
      sumH = static_cast<std::int16_t>(sumH + h);
      ++n;
    }
  }
  if (n == 0) {
    rcg__.meanWidth = rcg__.stdWidth;
    rcg__.meanHeight = rcg__.stdHeight;
    return;
  }
  if (n > 5) {
    sumW = static_cast<std::int16_t>(sumW - minW - maxW);
    sumH = static_cast<std::int16_t>(sumH - minH - maxH);
    n -= 2;
  }
  rcg__.meanWidth = static_cast<float>(sumW / n);
  rcg__.meanHeight = static_cast<float>(sumH / n);
}

// The centre line through the full-size boxes of standard size.
void fitCentreLine(const Recg* boxList, const Recg* firstBox, int points) {
  const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(points);
  auto* xs = static_cast<float*>(MALLOC(bytes));
  auto* ys = static_cast<float*>(MALLOC(bytes));
  if (xs != nullptr && ys != nullptr) {
    int n = 0;
    collectBaselinePoints(boxList, firstBox, n, xs, ys);
    const bool vertical = rcg__.direction == 1;
    const LineFit fit = vertical ? fitStraightLine(ys, xs, n) : fitStraightLine(xs, ys, n);
    rcg__.centreOffset = static_cast<float>(fit.intercept);
    rcg__.centreSlope = static_cast<float>(fit.slope);
    rcg__.fitResidual = static_cast<float>(fit.residual);
  }
  FREE(xs, bytes);
  FREE(ys, bytes);
}

}  // namespace

void countLineSizeClasses(const Recg* boxList, const Recg* box, LineSizeClasses& count) {
  const bool vertical = rcg__.direction == 1;
  walkReliableBoxes(boxList, box, [&](const Recg& b) { countOneBox(b, vertical, count); });
}

void collectBaselinePoints(const Recg* boxList, const Recg* box, int& count, float* xs, float* ys) {
  const bool vertical = rcg__.direction == 1;
  walkReliableBoxes(boxList, box, [&](const Recg& b) {
    if (!isFullSize(b.codes[0], vertical) || !isStandardSize(b)) return;
    xs[count] = static_cast<float>(b.x2 - widthOf(b) / 2.0);
    ys[count] = static_cast<float>(b.y2 - heightOf(b) / 2.0);
    ++count;
  });
}

LineFit fitStraightLine(const float* x, const float* y, int n) {
  LineFit fit;
  if (n < 1) return fit;
  double sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) sx += x[i], sy += y[i];
  const double meanX = sx / n;
  double st2 = 0, sty = 0;
  for (int i = 0; i < n; ++i) {
    const double t = x[i] - meanX;
    st2 += t * t;
    sty += t * y[i];
  }
  // Points in one column have no slope: the line through their mean.
  fit.slope = st2 > 0 ? sty / st2 : 0.0;
  fit.intercept = (sy - sx * fit.slope) / n;
  for (int i = 0; i < n; ++i) {
    const double r = y[i] - fit.intercept - fit.slope * x[i];
    fit.residual += r * r;
  }
  if (st2 > 0) {
    fit.interceptError = std::sqrt((1.0 + sx * sx / (n * st2)) / n);
    fit.slopeError = std::sqrt(1.0 / st2);
  }
  if (n > 2) {
    const double scale = std::sqrt(fit.residual / (n - 2));
    fit.interceptError *= scale;
    fit.slopeError *= scale;
  }
  return fit;
}

void setLineSizeStatistics(const Recg* boxList, const Recg* firstBox) {
  rcg__.centreSlope = rcg__.centreOffset = rcg__.fitResidual = 0.0f;
  LineSizeClasses c;
  countLineSizeClasses(boxList, firstBox, c);
  rcg__.fitCount = static_cast<std::int16_t>(c.fitCount >= 3 ? c.fitCount : -1);
  repairCapitalHeight(c);
  repairKanaHeight(c);
  rcg__.latinCount = c.latinCount;
  rcg__.japaneseCount = c.japaneseCount;
  rcg__.capitalHeight = c.capitalHeight;
  rcg__.smallLetterHeight = c.smallLetterHeight;
  rcg__.kanaHeight = c.kanaHeight;
  rcg__.kanaWidth = c.kanaWidth;
  setMeanBoxSize(boxList);
  if (c.fitCount > 2) fitCentreLine(boxList, firstBox, c.fitCount);
}

}  // namespace quvel::kestrun
