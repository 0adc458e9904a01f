#pragma once
// The running mean and spread of a series of values taken one at a time
// (Welford's update), as the trial layouts measure their line sizes.

#include <cmath>

struct RunningSpread {
  int count = 0;
  double mean = 0;
  double squares = 0;  // sum of squared deviations from the running mean

  void add(double value) {
    ++count;
    const double delta = value - mean;
    mean += delta / count;
    squares += delta * (value - mean);
  }

  // The sample standard deviation; 0 below two values.
  double deviation() const { return count > 1 ? std::sqrt(squares / (count - 1)) : 0; }
};
