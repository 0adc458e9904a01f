#pragma once
// Pages and line lists for the ruled-line tests: an engine image record
// owning a white 1-bit page, lines built from and read back as plain
// tuples, and an owner that frees a pair of lists.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/layout/rules/keisen_outlines.h"
#include "engine/layout/rules/keisen_params.h"
#include "records/keisen.h"
#include "records/tests/record_test_util.h"
#include "platform/imageio/imageio.h"

namespace keisentest {

// x1, y1, x2, y2 of a line or box.
using Line = std::array<std::int32_t, 4>;

// Five picture records; the first a white page of width x height at dpi.
class TestPage {
 public:
  TestPage(std::int32_t width, std::int32_t height, std::int16_t dpi) {
    for (CPICT_INFO& p : record_) InitCPictInfo(&p);
    CPICT_INFO& page = record_[0];
    page.width = width;
    page.height = height;
    page.bitsPerPixel = 1;
    page.xResolution = page.yResolution = page.workResolution = dpi;
    EXPECT_EQ(CreateNewImageToCPictInfo(&page), kImgOk);
  }
  ~TestPage() {
    for (CPICT_INFO& p : record_) ClearCPictInfo(&p);
  }
  TestPage(const TestPage&) = delete;
  TestPage& operator=(const TestPage&) = delete;

  CPICT_INFO* record() { return record_; }
  CPICT_INFO& image() { return record_[0]; }

  void fill(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const quvel::Rect r{x1, y1, x2, y2};
    fillImageRect(&record_[0], &r);
  }
  void setByte(std::int32_t y, std::int32_t byteIndex, std::uint8_t value) {
    bitRow(record_[0], y)[byteIndex] = value;
  }

 private:
  CPICT_INFO record_[kKeisenImageRecords];
};

// A list with one line per tuple, flag 1, in the given order; null without
// lines.
inline Keisen* makeKeisen(const std::vector<Line>& lines, std::uint16_t attribute = 0) {
  return dorvane::test::makeRectList(createKeisen, lines, [&](Keisen* k, int) {
    k->attribute = attribute;
    k->flag = 1;
  });
}

inline std::vector<Line> linesOf(const Keisen* list) {
  return dorvane::test::listValues(list, [](const Keisen* k) { return Line{k->x1, k->y1, k->x2, k->y2}; });
}

inline std::vector<int> flagsOf(const Keisen* list) {
  return dorvane::test::listValues(list, [](const Keisen* k) { return int{k->flag}; });
}

// Frees both lists when it goes.
struct OwnedLists {
  KeisenLists lists{};
  OwnedLists() = default;
  OwnedLists(Keisen* h, Keisen* v) : lists{h, v} {}
  ~OwnedLists() {
    freeKeisenList(&lists.horizontal);
    freeKeisenList(&lists.vertical);
  }
  OwnedLists(const OwnedLists&) = delete;
  OwnedLists& operator=(const OwnedLists&) = delete;
};

// The parameters scaled as extractKeisen scales them.
inline void scaleKeisenParams(std::int16_t dpi) {
  keisenParamInit();
  normalizeKeisenParam(dpi);
}

}  // namespace keisentest
