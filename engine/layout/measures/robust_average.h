#pragma once
// The robust average of gap and size statistics: a mean that leaves out
// values far from the bulk.

#include <cstdint>

// Robust mean of `count` integer values (count >= 1; 0 is returned for
// fewer). `fraction` receives the share of the values that made the mean.
//  - One value: the value; `fraction` is not changed.
//  - Up to 100 values (trimmed mean): m = the integer mean, s = the integer
//    standard deviation; the integer mean of the values within m +- s (m
//    when there is none).
//  - More (histogram): the fullest of 20 bins of width 20 over 0..399 (the
//    later bin on ties) gives a window [20b - 10 (at least 0), that + 50];
//    m = the integer mean of the values in it (the first value when none),
//    s = their standard deviation; the integer mean of the window's values
//    within m +- s (m when none).
int robustAverage(const std::int32_t* values, int count, double& fraction);
