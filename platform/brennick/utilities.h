#pragma once
// Utilities of the common recogniser library (utilities.cpp): sizing a file
// of fixed-size records (GetFileSizeAndRecordNum), a stable sort of records
// (qSort) and the inner product of two byte vectors (innerproductC).

#include <cstdint>

#include "platform/base/export.h"

// Size of a file of fixed-size records. Returns 1; -121 the file cannot be
// opened or sized; -123 its size is not a whole number of records or does not
// fit 32 bits; 0 bad arguments (the outputs are then 0).
QUVEL_C_EXPORT std::int16_t GetFileSizeAndRecordNum(const char* path, std::int32_t recordSize, std::int32_t* bytes,
                                                   std::int32_t* count);
// Stable sort of `count` records of `size` bytes. `compare` answers 1 when the
// first record is greater, -1 otherwise (it need not answer 0).
QUVEL_C_EXPORT void qSort(void* base, std::int32_t count, std::int32_t size,
                          int (*compare)(const void*, const void*));
// Sum of the products of n byte pairs (saturates at INT32_MAX).
QUVEL_C_EXPORT std::int32_t innerproductC(std::int32_t n, const std::uint8_t* a, const std::uint8_t* b);
