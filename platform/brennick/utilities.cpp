// File sizing, sorting and byte inner products.

#include "platform/brennick/utilities.h"

#include <sys/stat.h>
#include <climits>
#include <cstring>

#include "platform/alloc/alloc.h"
#include "platform/brennick/statuses.h"

std::int16_t GetFileSizeAndRecordNum(const char* path, std::int32_t recordSize, std::int32_t* bytes,
                                     std::int32_t* count) {
  if (bytes != nullptr) *bytes = 0;
  if (count != nullptr) *count = 0;
  if (path == nullptr || bytes == nullptr || count == nullptr || recordSize < 1) return kBrennickFailed;
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return kBrennickCannotOpen;
  if (st.st_size > INT32_MAX || st.st_size % recordSize != 0) return kBrennickMalformed;
  *bytes = static_cast<std::int32_t>(st.st_size);
  *count = static_cast<std::int32_t>(st.st_size / recordSize);
  return kBrennickOk;
}

namespace {

using Compare = int (*)(const void*, const void*);

// Records sorted by insertion before the merges.
constexpr std::size_t kRun = 12;
// Largest record the stack holds while it is moved.
constexpr std::size_t kStackHold = 256;

// Stable insertion sort; used alone for short runs and when no merge buffer
// can be had.
void insertionSort(std::uint8_t* base, std::size_t count, std::size_t size, Compare compare, std::uint8_t* hold) {
  for (std::size_t i = 1; i < count; ++i) {
    std::size_t j = i;
    while (j > 0 && compare(base + (j - 1) * size, base + i * size) > 0) --j;
    if (j == i) continue;
    std::memcpy(hold, base + i * size, size);
    std::memmove(base + (j + 1) * size, base + j * size, (i - j) * size);
    std::memcpy(base + j * size, hold, size);
  }
}

// Stable merge sort. Only "first is greater" answers decide, so a comparison
// that never answers 0 keeps equal records in their order.
void mergeSort(std::uint8_t* base, std::size_t count, std::size_t size, Compare compare, std::uint8_t* buffer) {
  for (std::size_t start = 0; start < count; start += kRun) {
    const std::size_t n = count - start < kRun ? count - start : kRun;
    insertionSort(base + start * size, n, size, compare, buffer);
  }
  for (std::size_t width = kRun; width < count; width *= 2) {
    for (std::size_t left = 0; left + width < count; left += 2 * width) {
      const std::size_t mid = left + width;
      const std::size_t right = (mid + width < count) ? mid + width : count;
      std::size_t i = left, j = mid, out = 0;
      while (i < mid && j < right) {
        const bool takeRight = compare(base + i * size, base + j * size) > 0;
        const std::size_t from = takeRight ? j++ : i++;
        std::memcpy(buffer + out++ * size, base + from * size, size);
      }
      while (i < mid) std::memcpy(buffer + out++ * size, base + i++ * size, size);
      while (j < right) std::memcpy(buffer + out++ * size, base + j++ * size, size);
      std::memcpy(base + left * size, buffer, out * size);
    }
  }
}

}  // namespace

void qSort(void* base, std::int32_t count, std::int32_t size, int (*compare)(const void*, const void*)) {
  if (base == nullptr || compare == nullptr || count < 2 || size < 1) return;
  auto* bytes = static_cast<std::uint8_t*>(base);
  const auto n = static_cast<std::size_t>(count);
  const auto s = static_cast<std::size_t>(size);
  std::uint8_t stackHold[kStackHold];
  if (n <= kRun && s <= kStackHold) {
    // One run: the merge sort would sort it by insertion alone, with no
    // more of its buffer than one record.
    insertionSort(bytes, n, s, compare, stackHold);
  } else if (auto* buffer = static_cast<std::uint8_t*>(MALLOC(n * s))) {
    mergeSort(bytes, n, s, compare, buffer);
    FREE(buffer, n * s);
  } else if (s <= kStackHold) {
    insertionSort(bytes, n, s, compare, stackHold);
  } else if (auto* hold = static_cast<std::uint8_t*>(MALLOC(s))) {
    insertionSort(bytes, n, s, compare, hold);
    FREE(hold, s);
  }
  // Without any buffer for a record of more than 256 bytes the records stay
  // unsorted: qSort has no way to report it.
}

std::int32_t innerproductC(std::int32_t n, const std::uint8_t* a, const std::uint8_t* b) {
  if (n < 1 || a == nullptr || b == nullptr) return 0;
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) sum += std::int32_t{a[i]} * b[i];
  return sum > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(sum);
}
