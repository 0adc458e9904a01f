/*
 * Turns the classifier's best distances for one character into a confidence level. The first code
 * of list 3 picks a class, the class picks a row of constants, and the class number decides
 * whether list 2 or list 3 feeds the score. The score is then compared with the row's cut-offs. No
 * state is kept between calls.
 */
#include "tools/dictbuild/classifier/confidence_model.h"

namespace quvel::dictbuild {

namespace {

struct ClassModel {
  double m, s, a, b;
  // Replaces the distance gap when there is no second candidate. Classes 1 to 4 use it after
  // division by 100, so 8 there stands for a gap of 800; classes 5 to 10 use it as a plain
  // distance.
  int gap;
  int thresholds[10];
  double c[5];  // quadratic weights of classes 1..4
};

constexpr ClassModel kModels[10] = {
    {-0.745531, 0.01253, 0, 0, 8, {0, 295, 420, 472, 514, 545, 562, 583, 593, 607}, {-1.357956, 0.216911, 0.125275, 0.001418, -0.054868}},
    {0.481085, 0.008181, 0, 0, 2, {0, 1, 344, 405, 420, 449, 476, 504, 525, 552}, {-1.476796, 1.613706, 0.105514, -0.13731, 0.01849}},
    {-9.59027, 0.029234, 0, 0, 2, {0, 337, 436, 482, 512, 540, 555, 574, 584, 598}, {-19.760723, 1.683513, 5.985341, -0.368214, 1.8533}},
    {-1.205368, 0.024277, 0, 0, 2, {0, 345, 460, 495, 517, 535, 546, 564, 574, 589}, {-6.082267, 4.057465, 1.063549, -0.430724, 0.0232}},
    {0.651878, 0.005946, -0.00246, 0.006633, 234, {0, 315, 361, 374, 383, 393, 402, 420, 438, 466}, {}},
    {0.340999, 0.005857, -0.00291, 0.005012, 266, {0, 358, 382, 412, 463, 445, 454, 477, 489, 511}, {}},
    {1.144745, 0.012227, -0.004355, 0.008309, 351, {0, 350, 391, 408, 426, 451, 469, 495, 507, 524}, {}},
    {0.46714, 0.006644, -0.004437, 0.006475, 242, {0, 322, 381, 402, 416, 434, 449, 475, 487, 507}, {}},
    {0.460764, 0.006104, -0.002918, 0.003999, 345, {0, 303, 384, 408, 423, 440, 454, 478, 489, 506}, {}},
    {0.393691, 0.025419, -0.008957, 0.016245, 282, {0, 393, 463, 491, 510, 527, 539, 554, 562, 574}, {}},
};

}  // namespace

// The single codes must be tested before the ranges: 0x82C4 and 0x82A9 also lie in the class 7
// range and 0x88EA in the class 10 range.
int confidenceClassOfCode(std::uint16_t code) {
  if (code == 0x8141) return 1;
  if (code == 0x88EA) return 2;
  if (code == 0x82C4) return 3;
  if (code == 0x82A9) return 4;
  if (code >= 0x8260 && code <= 0x829A) return 5;
  if (code >= 0x824F && code <= 0x8258) return 6;
  if (code >= 0x829F && code <= 0x82F1) return 7;
  if (code >= 0x8340 && code <= 0x8396) return 8;
  if (code >= 0x889F && code <= 0xEAA4) return 10;
  return 9;
}

int confidenceLevel(std::int32_t list2First, std::int32_t list2Second, std::uint16_t list3Code,
                    std::int32_t list3First, std::int32_t list3Second, bool single) {
  const int k = confidenceClassOfCode(list3Code);
  const ClassModel& model = kModels[k - 1];
  long double score;
  if (k >= 5) {
    const long double x = list3First;
    const long double g = single ? model.gap : list3Second - list3First;
    // A near first candidate and a wide gap raise the score, since a is negative and b positive.
    // In class 7, distances 100 and 300 give (-0.4355 + 1.6618 - 1.144745) / 0.012227 + 500 =
    // 506.67, cut to 506, which misses 507 for level 8 and gets level 7.
    score = (model.a * x + model.b * g - model.m) / model.s + 500;
  } else {
    const long double x = list2First / 100.0L;
    const long double y = single ? model.gap : (list2Second - list2First) / 100.0L;
    const long double sum = model.c[0] * x + model.c[1] * y + model.c[2] * x * x + model.c[3] * y * y + model.c[4] * x * y;
    score = (sum - model.m) / model.s + 500;
  }
  long long truncated = static_cast<long long>(score);
  if (truncated < 0) truncated = 0;
  for (int level = 9; level > 0; --level)
    if (model.thresholds[level] <= truncated) return level;
  return 0;
}

}  // namespace quvel::dictbuild
