/*
 * Checks how the bytes of a fine dictionary become a FineDictionary and two tables of size rates
 * indexed by character code. Each test alters an in-memory image of the fixture where it needs to,
 * serialises it and parses the result into the same members. Successful parses are compared part
 * by part, including values derived on loading such as norms, power tables and the index from code
 * to classes. Failed parses must return the right code, leave no classes or work space behind and
 * not touch the rate tables, which are filled with a marker beforehand.
 */
#include "recog_jpn/fine_dictionary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/fixture_set.h"

namespace quvel::kestrun {
namespace {


class FineDictionaryRead : public ::testing::Test {
 protected:
  FineDictionaryRead() {
    // 7 is the marker that ratesUntouched() looks for: a parse that writes a table, even just with
    // default rates, would replace it.
    widths_.fill(7);
    heights_.fill(7);
  }
  std::int16_t parse(const std::vector<std::uint8_t>& bytes) { return parseFineDictionary(bytes, fine_, rates()); }
  SizeRateTables rates() { return {widths_, heights_}; }
  bool ratesUntouched() const {
    return std::all_of(widths_.begin(), widths_.end(), [](auto v) { return v == 7; }) &&
           std::all_of(heights_.begin(), heights_.end(), [](auto v) { return v == 7; });
  }

  // Tests edit this image before serialising it, so a change has no effect until the next parse.
  FineDictionaryImage fixture_ = testing::smallFixtureSet().fine;
  FineDictionary fine_;
  std::array<std::uint8_t, 65536> widths_{};
  std::array<std::uint8_t, 65536> heights_{};
};

TEST_F(FineDictionaryRead, LoadsEveryPartInFileOrder) {
  ASSERT_EQ(parse(fineDictionaryBytes(fixture_)), kRcgOk);
  EXPECT_EQ(fine_.n, 2);
  EXPECT_EQ(fine_.m, 0);
  EXPECT_EQ(fine_.d, 3);
  // Three rows of two values, d * n = 6.
  ASSERT_EQ(fine_.projection.size(), 6u);
  EXPECT_EQ(fine_.projection[4], 1.0f);
  ASSERT_EQ(fine_.classCount(), 4u);
  EXPECT_EQ(fine_.classes[2].code, 0x82A2);
  EXPECT_EQ(fine_.classes[2].x, 5u);
  EXPECT_EQ(fine_.classes[2].y, 6u);
  // Means are addressed by class and then by value, so this is the second value of class 1.
  EXPECT_EQ(fine_.mean(1)[1], 2.0f);
  EXPECT_FLOAT_EQ(fine_.classes[0].norm, 5.0f);  // stored 0.0: sqrt(3^2 + 4^2)
  EXPECT_FLOAT_EQ(fine_.classes[1].norm, 2.0f);  // stored and kept
  EXPECT_FLOAT_EQ(fine_.e1, 100.0f);
  EXPECT_FLOAT_EQ(fine_.e2, 10.0f);
  // D1 and D2 are scaled by 0.9 on loading: the stored 2 and 3 become 1.8 and 2.7.
  EXPECT_FLOAT_EQ(fine_.d1, 2.0f * 0.9f);
  EXPECT_FLOAT_EQ(fine_.d2, 3.0f * 0.9f);
  EXPECT_EQ(fine_.sizeModel[7], 8.0f);
  EXPECT_EQ(fine_.reachedClasses.size(), 4u);
  EXPECT_EQ(fine_.work0.size(), kFineWorkLength);
  EXPECT_EQ(fine_.work1.size(), kFineWorkLength);
}

TEST_F(FineDictionaryRead, PowerTables) {
  // Unequal divisors, together with the unequal exponents 0.9 and 0.7, would expose swapped
  // tables. Entry 16 of the second table is 16^0.7 / 4, about 1.74.
  fixture_.divisorA = 2.0f;
  fixture_.divisorB = 4.0f;
  ASSERT_EQ(parse(fineDictionaryBytes(fixture_)), kRcgOk);
  EXPECT_EQ(fine_.powerTable0[0], 0.0f);
  EXPECT_FLOAT_EQ(fine_.powerTable0[255], static_cast<float>(std::pow(255.0, 0.9) / 2.0));
  EXPECT_FLOAT_EQ(fine_.powerTable1[16], static_cast<float>(std::pow(16.0, 0.7) / 4.0));
}

TEST_F(FineDictionaryRead, ClassCodeIndexReachesTheFirstRunOfEachCode) {
  ASSERT_EQ(parse(fineDictionaryBytes(fixture_)), kRcgOk);
  // あ あ い あ: the last あ is a second run and cannot be reached.
  EXPECT_EQ(fine_.classCodeIndex[0x82A0].first, 0u);
  EXPECT_EQ(fine_.classCodeIndex[0x82A0].count, 2u);
  EXPECT_EQ(fine_.classCodeIndex[0x82A2].first, 2u);
  EXPECT_EQ(fine_.classCodeIndex[0x82A2].count, 1u);
  // A code without classes has a count of 0, so its run is empty.
  EXPECT_EQ(fine_.classCodeIndex[0x82A4].count, 0u);
}

TEST_F(FineDictionaryRead, SizeRates) {
  ASSERT_EQ(parse(fineDictionaryBytes(fixture_)), kRcgOk);
  EXPECT_EQ(widths_[0x8281], 0x32);  // stored 0x0132: the low byte
  EXPECT_EQ(heights_[0x8281], 0x46);
  EXPECT_EQ(widths_[0x82A0], 90);
  EXPECT_EQ(heights_[0x82A0], 95);
  // Codes that the file does not list get the default, single-byte ones such as 0x0041 included.
  EXPECT_EQ(widths_[0x889F], kDefaultSizeRate);
  EXPECT_EQ(heights_[0x0041], kDefaultSizeRate);
  // Small kana, and っ, whatever the file says.
  fixture_.sizeRates = {{0x829F, 100, 100}, {0x82C1, 100, 100}};
  ASSERT_EQ(parse(fineDictionaryBytes(fixture_)), kRcgOk);
  // Of these codes only 0x829F is listed in the file, with 100, and it still comes out as 50 like
  // the unlisted ones.
  for (std::uint16_t code : {0x829F, 0x82EC, 0x8340, 0x838E, 0x8396}) {
    EXPECT_EQ(widths_[code], 50) << std::hex << code;
    EXPECT_EQ(heights_[code], 50) << std::hex << code;
  }
  // っ is the exception among the small kana, with a height of 40 instead of 50.
  EXPECT_EQ(widths_[0x82C1], 50);
  EXPECT_EQ(heights_[0x82C1], 40);
}

TEST_F(FineDictionaryRead, BadDictionariesFailWithTheirCodeAndChangeNoRate) {
  struct Case {
    const char* what;
    std::function<void(FineDictionaryImage&)> change;
    std::int16_t status;
  };
  // A dimension out of range gives kRcgFineCorrupt and the other faults kRcgBadFile. In the m + d
  // case 300 and 200 would each fit alone, but their sum of 500 does not. The stored counts can be
  // set apart from the real number of entries, to claim more or fewer than the file holds.
  const Case cases[] = {
      {"n = 457", [](FineDictionaryImage& f) { f.n = 457; }, kRcgFineCorrupt},
      {"n negative", [](FineDictionaryImage& f) { f.n = -1; }, kRcgFineCorrupt},
      {"m = 457", [](FineDictionaryImage& f) { f.m = 457; }, kRcgFineCorrupt},
      {"d = 457", [](FineDictionaryImage& f) { f.d = 457; }, kRcgFineCorrupt},
      {"m + d past the feature", [](FineDictionaryImage& f) { f.m = 300, f.d = 200; }, kRcgFineCorrupt},
      {"size-rate code 0x8100",
       [](FineDictionaryImage& f) {
         // The bad entry comes last, so the sound ones before it must not have reached the tables
         // either.
         f.sizeRates.push_back({0x8100, 50, 50});
       },
       kRcgBadFile},
      {"divisor 0", [](FineDictionaryImage& f) { f.divisorA = 0.0f; }, kRcgBadFile},
      {"divisor not a number", [](FineDictionaryImage& f) { f.divisorB = std::nanf(""); }, kRcgBadFile},
      {"class count past the file", [](FineDictionaryImage& f) { f.storedClassCount = 0xFFFFFFFF; }, kRcgBadFile},
      {"one class too many", [](FineDictionaryImage& f) { f.storedClassCount = 5; }, kRcgBadFile},
      {"rate count past the file", [](FineDictionaryImage& f) { f.storedRateCount = 3; }, kRcgBadFile},
      {"a byte after the size rates", [](FineDictionaryImage& f) { f.storedRateCount = 1; }, kRcgBadFile},
      {"projection NaN", [](FineDictionaryImage& f) { f.projection[4] = std::nanf(""); }, kRcgBadFile},
      {"E1 infinite", [](FineDictionaryImage& f) { f.e1 = HUGE_VALF; }, kRcgBadFile},
      {"E2 0", [](FineDictionaryImage& f) { f.e2 = 0.0f; }, kRcgBadFile},
      {"D1 NaN", [](FineDictionaryImage& f) { f.d1 = std::nanf(""); }, kRcgBadFile},
      {"D2 infinite", [](FineDictionaryImage& f) { f.d2 = -HUGE_VALF; }, kRcgBadFile},
      {"size model NaN", [](FineDictionaryImage& f) { f.sizeModel[5] = std::nanf(""); }, kRcgBadFile},
      {"class mean infinite", [](FineDictionaryImage& f) { f.classes[2].mean[1] = HUGE_VALF; }, kRcgBadFile},
      {"class norm NaN", [](FineDictionaryImage& f) { f.classes[1].norm = std::nanf(""); }, kRcgBadFile},
      {"class norm negative", [](FineDictionaryImage& f) { f.classes[1].norm = -1.0f; }, kRcgBadFile},
  };
  for (const auto& c : cases) {
    FineDictionaryImage f = fixture_;
    c.change(f);
    EXPECT_EQ(parse(fineDictionaryBytes(f)), c.status) << c.what;
    EXPECT_TRUE(fine_.classes.empty() && fine_.work0.empty()) << c.what;
    // Holds for faults found late in the file too, so the rates may be written only once the whole
    // dictionary has passed.
    EXPECT_TRUE(ratesUntouched()) << c.what;
  }
}

TEST_F(FineDictionaryRead, EveryCutFileIsShort) {
  const auto bytes = fineDictionaryBytes(fixture_);
  // Every length from 0 to one byte short, which includes cuts that fall exactly between two
  // parts.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
    ASSERT_EQ(parse(cut), kRcgBadFile) << size;
  }
  EXPECT_TRUE(ratesUntouched());
}

TEST_F(FineDictionaryRead, EmptyDictionaryLoads) {
  fixture_.n = 0;
  fixture_.d = 0;
  // With n and d at 0 the projection has no values, so the image must not carry any.
  fixture_.projection.clear();
  fixture_.classes.clear();
  fixture_.sizeRates.clear();
  ASSERT_EQ(parse(fineDictionaryBytes(fixture_)), kRcgOk);
  EXPECT_EQ(fine_.classCount(), 0u);
  // The fixture's own rate for this code was removed with the others, so the default takes its
  // place.
  EXPECT_EQ(widths_[0x8281], kDefaultSizeRate);
}

}  // namespace
}  // namespace quvel::kestrun
