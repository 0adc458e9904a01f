#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "recog_jpn/kestrun.h"

namespace {

constexpr std::uint16_t kSmallO = 0x828F, kCapitalO = 0x826E, kSmallA = 0x8281, kCapitalA = 0x8260;
constexpr std::uint16_t kMaru = 0x8142, kSmallTsu = 0x82C1, kTsu = 0x82C2, kHe = 0x8377, kKan = 0x8ABF;

Recg reading(std::uint16_t code) {
  Recg box{};
  box.codes[0] = code;
  box.candidateCount = 1;
  return box;
}

class SubstitutionCheck : public ::testing::Test {
 protected:
  ~SubstitutionCheck() override {
    // Back to checking off with no pairs for the next test.
    SetPostProcMode(0xA000, 0, nullptr, nullptr);
    SetPostProcMode(0, 0, nullptr, nullptr);
  }
  static int check(std::uint16_t from, std::uint16_t to) {
    const Recg box = reading(from);
    return CheckValidCode(&box, to);
  }
};

TEST_F(SubstitutionCheck, FixedTablesByModeBit) {
  struct Case {
    std::uint32_t mode;
    std::uint16_t from, to;
    int allowed;
  };
  const Case cases[] = {
      {0, kSmallA, kKan, 1},            // checking off: anything goes
      {0x0007, kSmallA, kKan, 1},       // table bits without checking on
      {0x8001, kSmallO, kCapitalO, 1},  // case pair, both orders
      {0x8001, kCapitalO, kSmallO, 1},
      {0x8001, kSmallA, kCapitalA, 0},  // ａ/Ａ differ in shape: not a pair
      {0x8002, kSmallO, kCapitalO, 0},  // case pair needs its own bit
      {0x8002, kTsu, kSmallTsu, 1},
      {0x8001, kTsu, kSmallTsu, 0},
      {0x8004, kKan, kMaru, 1},         // any reading to a punctuation target
      {0x8004, kMaru, kKan, 0},
      {0x8000, kSmallO, kCapitalO, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetPostProcMode(c.mode, 0, nullptr, nullptr), 0);
    EXPECT_EQ(check(c.from, c.to), c.allowed) << std::hex << c.mode << " " << c.from << "->" << c.to;
  }
}

TEST_F(SubstitutionCheck, UserPairs) {
  const std::array<std::uint16_t, 2> from = {0, kKan};
  const std::array<std::uint16_t, 2> to = {kHe, kMaru};
  ASSERT_EQ(SetPostProcMode(0xA000, 2, from.data(), to.data()), 0);
  EXPECT_EQ(check(kSmallA, kHe), 1);  // from 0 matches any reading
  EXPECT_EQ(check(kKan, kMaru), 1);
  EXPECT_EQ(check(kSmallA, kMaru), 0);
  EXPECT_EQ(check(kHe, kKan), 0);  // pairs have a direction

  // 0x2000 alone: checking off.
  ASSERT_EQ(SetPostProcMode(0x2000, 0, nullptr, nullptr), 0);
  EXPECT_EQ(check(kSmallA, kKan), 1);
  ASSERT_EQ(SetPostProcMode(0xA000 | 0x4000, 0x7FFF, nullptr, nullptr), -1) << "count without arrays";
  // After a refusal no pairs are held.
  EXPECT_EQ(check(kSmallA, kHe), 0);
  ASSERT_EQ(SetPostProcMode(0xA000, 2, from.data(), to.data()), 0);
  // A count of 0 with both bits set succeeds and drops the pairs.
  ASSERT_EQ(SetPostProcMode(0xA000, 0, nullptr, nullptr), 0);
  EXPECT_EQ(check(kSmallA, kHe), 0);
  EXPECT_EQ(SetPostProcMode(0xA000, -1, from.data(), to.data()), -1);
  EXPECT_EQ(CheckValidCode(nullptr, kHe), 0);
}

TEST_F(SubstitutionCheck, AllocationFailureLeavesNoPairs) {
  const std::array<std::uint16_t, 1> from = {0};
  const std::array<std::uint16_t, 1> to = {kHe};
  for (unsigned long nth : {1ul, 2ul}) {
    ASSERT_EQ(SetPostProcMode(0xA000, 1, from.data(), to.data()), 0);
    {
      quvel::alloc::FailNthAllocation fail(nth);
      EXPECT_EQ(SetPostProcMode(0xA000, 1, from.data(), to.data()), -1) << nth;
    }
    EXPECT_EQ(check(kSmallA, kHe), 0) << nth;
  }
}

}  // namespace
