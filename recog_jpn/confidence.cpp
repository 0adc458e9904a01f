#include "recog_jpn/confidence.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "records/records.h"

namespace quvel::kestrun {

namespace {

constexpr int kClassCount = 10;
constexpr int kLevels = 10;

// The fixed model of a character class: the score is centred by offset M
// and scaled by S; classes 5..10 weigh the best distance x and the gap g
// with A and B, and use gap G when the box has a single candidate.
struct ConfidenceModel {
  double offset;  // M
  double scale;   // S
  double weightBest;  // A
  double weightGap;   // B
  std::int16_t singleGap;  // G
  std::array<std::int32_t, kLevels> thresholds;
};

// Classes 1..10 in order. Class 6's thresholds are not ascending (463
// before 445): scanned from the top, its level 4 is never reached.
constexpr std::array<ConfidenceModel, kClassCount> kModels = {{
    {-0.745531, 0.01253, 0, 0, 8, {0, 295, 420, 472, 514, 545, 562, 583, 593, 607}},
    {0.481085, 0.008181, 0, 0, 2, {0, 1, 344, 405, 420, 449, 476, 504, 525, 552}},
    {-9.59027, 0.029234, 0, 0, 2, {0, 337, 436, 482, 512, 540, 555, 574, 584, 598}},
    {-1.205368, 0.024277, 0, 0, 2, {0, 345, 460, 495, 517, 535, 546, 564, 574, 589}},
    {0.651878, 0.005946, -0.00246, 0.006633, 234, {0, 315, 361, 374, 383, 393, 402, 420, 438, 466}},
    {0.340999, 0.005857, -0.00291, 0.005012, 266, {0, 358, 382, 412, 463, 445, 454, 477, 489, 511}},
    {1.144745, 0.012227, -0.004355, 0.008309, 351, {0, 350, 391, 408, 426, 451, 469, 495, 507, 524}},
    {0.46714, 0.006644, -0.004437, 0.006475, 242, {0, 322, 381, 402, 416, 434, 449, 475, 487, 507}},
    {0.460764, 0.006104, -0.002918, 0.003999, 345, {0, 303, 384, 408, 423, 440, 454, 478, 489, 506}},
    {0.393691, 0.025419, -0.008957, 0.016245, 282, {0, 393, 463, 491, 510, 527, 539, 554, 562, 574}},
}};

// Quadratic weights c0..c4 of classes 1..4 over x, y, x^2, y^2 and x y.
constexpr std::array<std::array<double, 5>, 4> kQuadratic = {{
    {-1.357956, 0.216911, 0.125275, 0.001418, -0.054868},
    {-1.476796, 1.613706, 0.105514, -0.13731, 0.01849},
    {-19.760723, 1.683513, 5.985341, -0.368214, 1.8533},
    {-6.082267, 4.057465, 1.063549, -0.430724, 0.0232},
}};

constexpr std::uint16_t kSmallKana[] = {
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,          // ぁぃぅぇぉっゃゅょゎ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395,  // ァィゥェォッャュョヮヵ
    0x8396,                                                                                  // ヶ
};

bool inRange(std::uint16_t code, std::uint16_t first, std::uint16_t last) { return code >= first && code <= last; }

}  // namespace

std::int16_t charClassOfCode(std::uint16_t code) {
  if (code == 0x8141) return 1;  // 、
  if (code == 0x88EA) return 2;  // 一
  if (code == 0x82C4) return 3;  // て
  if (code == 0x82A9) return 4;  // か
  if (inRange(code, 0x8260, 0x829A)) return 5;
  if (inRange(code, 0x824F, 0x8258)) return 6;
  if (inRange(code, 0x829F, 0x82F1)) return 7;
  if (inRange(code, 0x8340, 0x8396)) return 8;
  if (inRange(code, 0x889F, 0xEAA4)) return 10;
  return 9;
}

std::int16_t isLargeKana(std::uint16_t code) {
  if (!inRange(code, 0x829F, 0x82F1) && !inRange(code, 0x8340, 0x8396)) return 0;
  return std::find(std::begin(kSmallKana), std::end(kSmallKana), code) == std::end(kSmallKana) ? 1 : 0;
}

std::uint8_t confidenceLevelOfScore(std::int16_t cls, std::int64_t score) {
  const auto& t = kModels[static_cast<std::size_t>(std::clamp<int>(cls, 1, kClassCount) - 1)].thresholds;
  for (int k = kLevels - 1; k > 0; --k)
    if (t[static_cast<std::size_t>(k)] <= score) return static_cast<std::uint8_t>(k);
  return 0;
}

std::uint8_t confidenceOfLists(int candidateCount, const ClassifierLists& lists) {
  if (candidateCount == 0) return 0;
  const std::int16_t cls = charClassOfCode(lists.thirdCodes[0]);
  const ConfidenceModel& model = kModels[static_cast<std::size_t>(cls - 1)];
  const bool single = candidateCount == 1;
  long double score;
  if (cls >= 5) {
    const long double x = lists.thirdDistances[0];
    const long double g = single ? model.singleGap : static_cast<long double>(lists.thirdDistances[1]) - x;
    score = (model.weightBest * x + model.weightGap * g - model.offset) / model.scale + 500;
  } else {
    const auto& c = kQuadratic[static_cast<std::size_t>(cls - 1)];
    const long double x = lists.secondDistances[0] / 100.0L;
    const long double y = single ? static_cast<long double>(model.singleGap)
                                 : (static_cast<long double>(lists.secondDistances[1]) - lists.secondDistances[0]) / 100.0L;
    score = (c[0] * x + c[1] * y + c[2] * x * x + c[3] * y * y + c[4] * x * y - model.offset) / model.scale + 500;
  }
  score = std::trunc(score);
  // Far beyond every threshold either way: clamp before the conversion.
  const std::int64_t whole = score < 0 ? 0 : score > 1e9L ? 1000000000 : static_cast<std::int64_t>(score);
  return confidenceLevelOfScore(cls, whole);
}

std::uint8_t computeConfidence(const Recg& box, const ClassifierLists& lists) {
  return confidenceOfLists(box.candidateCount, lists);
}

}  // namespace quvel::kestrun
