#pragma once
// Small numeric helpers of the text-line model: overlap of two ranges,
// least-squares cubic and straight-line fits, and stable insertion sorts.

#include <cstdint>

// Box of a character or a line blob: width and height fields are x2 - x1 and
// y2 - y1 (one less than the pixel extent).
struct LineBox {
  int width;
  int height;
  int x1, y1, x2, y2;
};

// Number of integers common to a1..a2 and b1..b2 (0 when disjoint).
int countCommonRows(int a1, int a2, int b1, int b2);

// out[i] = trunc of the least-squares polynomial of `degree` at xs[i].
// count <= degree (or degree < 1) copies ys. The fit works on x centred on
// its mean and scaled to [-1, 1] and solves with partial pivoting, so page
// coordinates do not make the system ill-conditioned; a system that is still
// singular (too few distinct x) copies ys as well.
void fitCubicCurve(const int* xs, const int* ys, int count, int degree, int* out);

// Fitted values trunc(mean(ys) + slope (xs[i] - mean(xs))) and the slope; null
// when count < 2, when every x is the same, or out of memory. delete[].
int* fitStraightLine(int count, const int* xs, const int* ys, double* slope);

// Least-squares slope of ys on xs; 0 for fewer than two points or equal xs.
double leastSquaresSlope(int count, const int* xs, const int* ys);

// Stable insertion sorts.
void sortPairsByKey(int* keys, int* values, int count);
void sortBoxesByX(LineBox* boxes, int count);
void sortBoxesByY(LineBox* boxes, int count);
